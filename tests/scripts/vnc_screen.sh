#!/usr/bin/env bash
# The screen run.sh gives the editor when there is no desktop: its VNC server turns away a viewer
# without the password, and its window manager hands the focus to the editor's window, so that the
# keyboard works right after start.
# Argument: the built program.
set -euo pipefail
program=$1
work=$(mktemp -d)
app_pid=
# shellcheck source=SCRIPTDIR/../../scripts/vnc-screen.sh
source "$(dirname "$0")/../../scripts/vnc-screen.sh"
finish() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  stop_vnc_screen
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_vnc_screen "$work/vnc.log" || fail "the VNC server did not start: $(cat "$work/vnc.log")"
[ -s "$vnc_password_file" ] || fail "no password file"
[ "$(stat -c %a "$vnc_password_file")" = 600 ] || fail "the password file can be read by others"

# A viewer without the password, speaking the protocol by hand: the server must offer VNC
# authentication (type 2) and nothing else, in particular not "None" (type 1), and turn away a
# wrong answer to its challenge.
exec 3<>"/dev/tcp/127.0.0.1/$vnc_port"
greeting=$(head -c 12 <&3)
[ "$greeting" = "RFB 003.008" ] || fail "the server greeted with '$greeting'"
printf 'RFB 003.008\n' >&3
count=$(head -c 1 <&3 | od -An -tu1 | tr -d ' ')
types=$(head -c "$count" <&3 | od -An -tu1 | xargs)
[ "$types" = 2 ] || fail "the server offers the security types '$types', not only VNC authentication"
printf '\002' >&3
head -c 16 <&3 >/dev/null # the challenge
head -c 16 /dev/zero >&3
result=$(head -c 4 <&3 | od -An -tu1 | xargs)
[ "$result" != "0 0 0 0" ] || fail "the server accepted a wrong password"
exec 3<&-

# A window manager runs, and the editor's window has the focus without a click: Alt+F opens the
# File menu at once.
mkdir -p "$work/app/data" "$work/home"
cp "$program" "$work/app/nuruka"
for list in who where what; do printf 'A\r\n' >"$work/app/data/$list.dat"; done
(cd "$work/home" && HOME="$work/home" exec "$work/app/nuruka") >"$work/app.log" 2>&1 &
app_pid=$!
main=
for _ in $(seq 200); do
  main=$(xdotool search --onlyvisible --name '無題 - ヌルカ' 2>/dev/null | head -n 1 || true)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || fail "the main window did not appear: $(cat "$work/app.log")"
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "no window manager runs"
for _ in $(seq 100); do
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowfocus)" = "$main" ] || fail "the focus is on $(xdotool getwindowfocus), not on the main window $main"
visible() {
  xdotool search --onlyvisible --name '' 2>/dev/null | sort
}
before=$(visible)
xdotool key alt+f
for _ in $(seq 50); do
  [ -n "$(comm -13 <(echo "$before") <(visible))" ] && break
  sleep 0.1
done
[ -n "$(comm -13 <(echo "$before") <(visible))" ] || fail "Alt+F opened no menu"
echo PASS
