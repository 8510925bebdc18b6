#!/usr/bin/env bash
# scripts/run-on-vnc in a real terminal: Ctrl+C with unsaved text, and SIGTERM or SIGHUP, bring up
# the save question while the screen stays up, Cancel keeps everything running, and File > 終了 answered いいえ ends the
# editor, then its screen, leaving nothing running and nothing on disk.
# Argument: the built program.
# shellcheck source=SCRIPTDIR/../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
checkout=$(cd "$(dirname "$0")/../.." && pwd)
# A test that fails half-way may leave the editor asking its question, and run-on-vnc and the
# screen waiting for it.
screen=()
end_screen() {
  [ "${#screen[@]}" -eq 0 ] || kill -s KILL "${screen[@]}" 2>/dev/null || true
  finish
}
trap end_screen EXIT

install_program A B C
mkdir -p "$work/docs" "$work/tmp"
mkdir -m 700 "$work/runtime"
mkfifo "$work/keys"
# script gives run-on-vnc a pseudo-terminal of its own and copies what is written to its input
# there, so that Ctrl+C reaches the terminal's foreground process group as a typed one would. The
# screen's password and cookie are made under TMPDIR, where this test finds them; Qt's runtime
# folder would be made there too without XDG_RUNTIME_DIR.
(cd "$work/docs" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY TMPDIR="$work/tmp" \
  XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" script -qfec "$checkout/scripts/run-on-vnc $work/app/nuruka" /dev/null \
  <"$work/keys" >"$work/app.log" 2>&1) &
app_pid=$!
exec 4>"$work/keys"

for _ in $(seq 200); do
  grep -q '^No display' "$work/app.log" && break
  sleep 0.1
done
grep -q '^No display' "$work/app.log" || fail "run-on-vnc did not start the screen"
XAUTHORITY=$(echo "$work"/tmp/*/Xauthority)
export XAUTHORITY
# The cookie's last entry names the display the server took.
DISPLAY=:$(xauth list | tail -n 1 | awk '{ print $1 }' | sed 's/.*://')
export DISPLAY
main_window=$(wait_window '無題 - ヌルカ')
xdotool windowfocus --sync "$main_window"
xdotool type --delay 30 'k'
settle "$main_window"

# The screen's processes: the server names the cookie on its command line, the window manager and
# the editor get it in their environment.
for process in /proc/[0-9]*; do
  if grep -qaF "$XAUTHORITY" "$process/cmdline" "$process/environ" 2>/dev/null; then
    screen+=("${process#/proc/}")
  fi
done
[ "${#screen[@]}" -ge 3 ] || fail "found only the processes ${screen[*]} of the screen"
all_running() {
  kill -0 "$app_pid" "${screen[@]}" 2>/dev/null
}

# Ctrl+C typed in the terminal, then SIGTERM and SIGHUP sent to run-on-vnc itself, the child of
# script.
run_on_vnc=$(grep -lx "PPid:[[:space:]]*$app_pid" /proc/[0-9]*/status 2>/dev/null | cut -d/ -f3)
[ -n "$run_on_vnc" ] || fail "run-on-vnc is not running under script"
for signal in INT TERM HUP; do
  if [ "$signal" = INT ]; then
    printf '\003' >&4
  else
    kill -s "$signal" "$run_on_vnc"
  fi
  question=$(wait_window '警告')
  all_running || fail "after SIG$signal, some of the screen's processes ${screen[*]} are gone"
  xdotool windowfocus --sync "$question"
  xdotool key Escape
  wait_window_gone '警告'
  focus_main
  settle "$main_window"
  all_running || fail "after Cancel, some of the screen's processes ${screen[*]} are gone"
done

xdotool key --delay 100 alt+f x
answer_question n
wait_exit
for pid in "${screen[@]}"; do
  ! kill -0 "$pid" 2>/dev/null || fail "process $pid ($(cat "/proc/$pid/comm")) outlived run-on-vnc"
done
left=$(find "$work/tmp" "$work/docs" -mindepth 1)
[ -z "$left" ] || fail "left on disk: $left"
! grep -q 'X11 connection' "$work/app.log" || fail "the editor lost its display: $(cat "$work/app.log")"
echo PASS
