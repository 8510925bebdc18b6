#!/usr/bin/env bash
# What the desktop gets from the program: without any display, one line saying what is missing and
# exit status 1, rather than Qt's abort; with one, the program's icon on every window it opens.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"

install_program A B C
# The environment | how the program must end. Platforms that need no desktop, such as offscreen,
# are left to Qt: the program starts there and is stopped after a while.
while IFS='|' read -r environment outcome; do
  status=0
  # shellcheck disable=SC2086 # the variables are words
  env -i HOME="$work/home" PATH="$PATH" $environment timeout 5 "$work/app/nuruka" >"$work/out" 2>&1 ||
    status=$?
  case $outcome in
    refused)
      [ "$status" -eq 1 ] || fail "with '$environment' the status was $status: $(cat "$work/out")"
      [ "$(cat "$work/out")" = "nuruka needs a graphical desktop (X11 or Wayland), but neither DISPLAY nor WAYLAND_DISPLAY is set." ] ||
        fail "with '$environment' the program said: $(cat "$work/out")"
      ;;
    started)
      [ "$status" -eq 124 ] || fail "with '$environment' the program ended with $status: $(cat "$work/out")"
      ;;
  esac
done <<'CASES'
LANG=C|refused
QT_QPA_PLATFORM=xcb|refused
QT_QPA_PLATFORM=wayland;xcb|refused
QT_QPA_PLATFORM=offscreen|started
QT_QPA_PLATFORM=xcb;offscreen|started
CASES

# _NET_WM_ICON holds width, height and pixels for each size; the small sizes must be there.
icon_sizes() {
  xprop -id "$1" -notype 32c _NET_WM_ICON | tr -d ' ' | cut -d= -f2 | tr ',' '\n' |
    awk '{ if (skip > 0) { skip--; next } width = $1; getline height;
      print width "x" height; skip = width * height }'
}
start_x
start_program "$work/home"
xdotool key --delay 100 alt+h a
about=$(wait_window 'バージョン情報')
for window in "$main_window" "$about"; do
  sizes=$(icon_sizes "$window" | paste -s -d ' ')
  for size in 16x16 32x32 64x64; do
    grep -qw "$size" <<<"$sizes" || fail "window $window has no $size icon; it has: ${sizes:-none}"
  done
done
xdotool windowfocus --sync "$about"
xdotool key Return
wait_window_gone 'バージョン情報'
focus_main
xdotool key --delay 100 alt+f x
wait_exit
echo PASS
