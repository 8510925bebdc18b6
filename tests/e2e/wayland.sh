#!/usr/bin/env bash
# The program on Wayland: started with QT_QPA_PLATFORM=wayland on weston's headless backend, in a
# runtime folder of its own, it opens its main window with its caption, and draws it: weston's
# screenshot shows a white text area with the menu bar's captions above it. The headless
# compositor has no keyboard, so no sentence can be typed there; what typing draws is tested on X11
# and offscreen.
# Argument: the built program.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
weston_pid=
end_weston() {
  [ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null || true
  finish
}
trap end_weston EXIT

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=nuruka-test
unset DISPLAY
# The pixman renderer, as the headless backend renders nothing without one; --debug lets
# weston-screenshooter take the screen.
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 \
  --socket="$WAYLAND_DISPLAY" --idle-time=0 --debug --log="$work/weston.log" 2>/dev/null &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || fail "weston did not start: $(cat "$work/weston.log")"

install_program A B C
# WAYLAND_DEBUG logs the program's requests to the compositor, its window's caption among them.
(cd "$work/home" && HOME="$work/home" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 exec "$work/app/nuruka") \
  >"$work/app.log" 2>&1 &
app_pid=$!

# Reads a screenshot as a plain PPM and prints the rectangle of the rows that are mostly white (the
# text area: width, height, left, top) and how much of it is white, then the dark pixels in the
# strip above it, where the menu bar's captions are.
measure() {
  pngtopnm "$1" | pnmtoplainpnm >"$work/shot.ppm"
  local box
  box=$(awk 'NR <= 3 { if (NR == 2) width = $1; next }
    {
      for (i = 1; i <= NF; i++) {
        value[c++ % 3] = $i
        if (c % 3) continue
        x = p % width; y = int(p / width); p++
        if (value[0] != 255 || value[1] != 255 || value[2] != 255) continue
        row[y]++
        if (!(y in first)) first[y] = x
        last[y] = x
      }
    }
    END {
      for (y in row) {
        if (row[y] < 300) continue
        if (top == "" || y < top) top = y
        if (bottom == "" || y > bottom) bottom = y
        if (left == "" || first[y] < left) left = first[y]
        if (right == "" || last[y] > right) right = last[y]
        white += row[y]
      }
      if (top == "") { print "0 0 0 0 0"; exit }
      area = (right - left + 1) * (bottom - top + 1)
      printf "%d %d %d %d %d\n", right - left + 1, bottom - top + 1, left, top, 100 * white / area
    }' "$work/shot.ppm")
  local width height left top
  read -r width height left top _ <<<"$box"
  echo "$box" "$(awk -v left="$left" -v right="$((left + width))" -v top="$((top - 22))" \
    -v bottom="$((top - 2))" 'NR <= 3 { if (NR == 2) width = $1; next }
    {
      for (i = 1; i <= NF; i++) {
        value[c++ % 3] = $i
        if (c % 3) continue
        x = p % width; y = int(p / width); p++
        if (y >= top && y < bottom && x >= left && x < right && value[0] + value[1] + value[2] < 240)
          ink++
      }
    }
    END { print ink + 0 }' "$work/shot.ppm")"
}

mkdir -p "$work/shots"
measured=
for _ in $(seq 40); do
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
  grep -q 'xdg_toplevel@[0-9]*\.set_title("無題 - ヌルカ")' "$work/app.log" || continue
  rm -f "$work/shots"/*.png
  (cd "$work/shots" && weston-screenshooter) >/dev/null 2>&1 || continue
  measured=$(measure "$(echo "$work/shots"/*.png)")
  read -r width height _ _ filled ink <<<"$measured"
  # The text area of the window's first size, about 600 by 360 pixels, all white, and the menu
  # bar's five captions in dark ink above it.
  if [ "$width" -ge 400 ] && [ "$height" -ge 250 ] && [ "$filled" -ge 95 ] && [ "$ink" -ge 100 ]; then
    cp "$work/shots"/*.png "$work/last.png"
    kill -s TERM "$app_pid"
    wait_exit
    echo PASS
    exit 0
  fi
done
grep -q 'set_title("無題 - ヌルカ")' "$work/app.log" || fail "no window with the caption 無題 - ヌルカ appeared"
fail "the screen shows no text area under a menu bar: ${measured:-not measured} (the white rows' width, height, left, top, per cent white, dark pixels above)"
