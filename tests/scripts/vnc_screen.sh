#!/usr/bin/env bash
# The screen run.sh gives the editor when there is no desktop: its VNC server turns away a viewer
# without the password and lets the owner drive the editor with it, its X display's cookie is the
# owner's alone, and its window manager hands the focus to the editor's window, so that the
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
# The password and the display's cookie are for this account alone.
[ "$(stat -c %a "$vnc_folder")" = 700 ] || fail "the folder of the password and cookie is open to others"
for secret in "$vnc_folder/passwd" "$XAUTHORITY"; do
  [ -s "$secret" ] || fail "no file $secret"
  [ "$(stat -c %a "$secret")" = 600 ] || fail "$secret can be read by others"
done
xauth -f "$XAUTHORITY" list "$DISPLAY" | grep -q MIT-MAGIC-COOKIE-1 || fail "no cookie for $DISPLAY"

# A viewer speaking the protocol by hand: the server must offer VNC authentication (type 2) and
# nothing else, in particular not "None" (type 1). vnc_log_in answers the server's challenge with
# the given password, DES-encrypted as the protocol wants (each byte of the key bit-reversed), and
# sets vnc_verdict to the server's answer, "0 0 0 0" for success, keeping the connection open on
# fd 3.
bit_reversed() {
  local byte=$1 reversed=0
  for _ in 1 2 3 4 5 6 7 8; do
    reversed=$(((reversed << 1) | (byte & 1)))
    byte=$((byte >> 1))
  done
  printf '%02x' "$reversed"
}
bytes() {
  # shellcheck disable=SC2059 # the hex digits become escapes for printf
  printf "$(sed 's/../\\x&/g' <<<"$1")"
}
vnc_log_in() {
  local password=$1 key='' character index
  exec 3<>"/dev/tcp/127.0.0.1/$vnc_port"
  greeting=$(head -c 12 <&3)
  [ "$greeting" = "RFB 003.008" ] || fail "the server greeted with '$greeting'"
  printf 'RFB 003.008\n' >&3
  count=$(head -c 1 <&3 | od -An -tu1 | tr -d ' ')
  types=$(head -c "$count" <&3 | od -An -tu1 | xargs)
  [ "$types" = 2 ] || fail "the server offers the security types '$types', not only VNC authentication"
  printf '\002' >&3
  # The key is the password padded with zero bytes to eight.
  for index in 0 1 2 3 4 5 6 7; do
    character=${password:index:1}
    key+=$(bit_reversed "$([ -z "$character" ] && echo 0 || printf '%d' "'$character")")
  done
  head -c 16 <&3 | openssl enc -des-ecb -K "$key" -nopad -provider legacy -provider default >&3
  vnc_verdict=$(head -c 4 <&3 | od -An -tu1 | xargs)
}

vnc_log_in "${vnc_password/?/-}"
[ "$vnc_verdict" != "0 0 0 0" ] || fail "the server accepted a wrong password"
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

# The owner, through VNC with the password: the server describes its screen, and Alt+F sent as the
# viewer's key events opens the File menu.
vnc_log_in "$vnc_password"
[ "$vnc_verdict" = "0 0 0 0" ] || fail "the server turned away the right password"
printf '\001' >&3 # share the screen
size=$(head -c 4 <&3 | od -An -tu1 | xargs)
[ "$size" = "4 0 3 0" ] || fail "the server describes a screen of '$size', not 1024 by 768"
head -c 16 <&3 >/dev/null # the pixel format
name_length=$(head -c 4 <&3 | od -An -tu4 --endian=big | tr -d ' ')
head -c "$name_length" <&3 >/dev/null
before=$(visible)
for event in '01 ffe9' '01 0066' '00 0066' '00 ffe9'; do
  bytes "04${event%% *}00000000${event##* }" >&3
done
for _ in $(seq 50); do
  [ -n "$(comm -13 <(echo "$before") <(visible))" ] && break
  sleep 0.1
done
[ -n "$(comm -13 <(echo "$before") <(visible))" ] || fail "Alt+F opened no menu"
echo PASS
