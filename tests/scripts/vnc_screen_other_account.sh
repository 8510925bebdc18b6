#!/usr/bin/env bash
# Another account on the machine cannot reach the X display behind the VNC screen by any route:
# its socket file, an abstract socket or TCP. Each route is tried by speaking the start of the X
# protocol by hand without the cookie, as that account and as the owner. The owner showing the
# cookie is let in through the socket file, so a probe that could never succeed does not pass for
# a locked door.
# Needs root, to act as another account; the screen is made by scripts/vnc-screen.sh.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: acting as another account with setpriv needs root"
  exit 77
fi
other=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --inh-caps=-all
  env -i PATH=/usr/bin:/bin)
work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/../../scripts/vnc-screen.sh
source "$(dirname "$0")/../../scripts/vnc-screen.sh"
finish() {
  stop_vnc_screen
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_vnc_screen "$work/vnc.log" || fail "the VNC server did not start: $(cat "$work/vnc.log")"
number=${DISPLAY#:}
cookie=$(xauth -f "$XAUTHORITY" list "$DISPLAY" | awk '{ print $3 }')
[ -n "$cookie" ] || fail "no cookie for $DISPLAY"

# Sends the X connection setup over the given socat address, with the cookie when one is given,
# and prints the first byte of the server's reply: 1 is success, 0 refusal; nothing if the route
# does not connect. The rest of the arguments are the command it runs as (empty for this account).
x_setup_reply() {
  local address=$1 cookie=$2
  shift 2
  # Little-endian, protocol 11.0, then the lengths of the authorization's name and data.
  local request="6c000b000000"
  if [ -n "$cookie" ]; then
    # "MIT-MAGIC-COOKIE-1" is 18 bytes, padded to 20; the cookie is 16.
    request+="120010000000""4d49542d4d414749432d434f4f4b49452d310000$cookie"
  else
    request+="000000000000"
  fi
  # shellcheck disable=SC2059 # the hex digits become escapes for printf
  printf "$(sed 's/../\\x&/g' <<<"$request")" |
    "$@" socat -t 2 - "$address" 2>/dev/null | head -c 1 | od -An -tu1 | tr -d ' ' || true
}

routes=("UNIX-CONNECT:/tmp/.X11-unix/X$number" "ABSTRACT-CONNECT:/tmp/.X11-unix/X$number"
  "TCP:127.0.0.1:$((6000 + number))" "TCP6:[::1]:$((6000 + number))")
[ "$(x_setup_reply "${routes[0]}" "$cookie")" = 1 ] ||
  fail "the owner with the cookie is not let in by ${routes[0]}"
for route in "${routes[@]}"; do
  reply=$(x_setup_reply "$route" "" "${other[@]}")
  [ "$reply" != 1 ] || fail "another account is let in by $route without a cookie"
  reply=$(x_setup_reply "$route" "")
  [ "$reply" != 1 ] || fail "this account is let in by $route without the cookie"
done

# Nor can it borrow the cookie, or reach the display with the usual tools.
if "${other[@]}" cat "$XAUTHORITY" >/dev/null 2>&1; then
  fail "another account can read the cookie $XAUTHORITY"
fi
if "${other[@]}" DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" xdpyinfo >/dev/null 2>&1; then
  fail "another account reaches $DISPLAY with xdpyinfo"
fi
xdpyinfo >/dev/null || fail "the owner does not reach $DISPLAY with xdpyinfo"
echo PASS
