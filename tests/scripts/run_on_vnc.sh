#!/usr/bin/env bash
# scripts/run-on-vnc in a real terminal. With unsaved text, Ctrl+C, SIGTERM and SIGHUP bring up the
# save question while the screen stays up, and Cancel keeps everything running; File > 終了
# answered いいえ then ends the editor and its screen. In a second run, Ctrl+C twice ends the editor
# at once, and the screen with it. Either way nothing is left running or on disk.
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
mkdir -m 700 "$work/runtime"
mkfifo "$work/keys"

# Starts run-on-vnc and types a key into the editor. script gives run-on-vnc a pseudo-terminal of
# its own and copies what is written to its input there, so that Ctrl+C reaches the terminal's
# foreground process group as a typed one would. script runs the command through $SHELL: bash
# replaces itself with run-on-vnc, as a terminal's own shell would run it, where sh (taken when
# SHELL is unset, as under CI) would stay as a parent that Ctrl+C ends. The screen's password and cookie are made under
# TMPDIR, where this finds them; Qt's runtime folder would be made there too without
# XDG_RUNTIME_DIR. Sets app_pid (script), run_on_vnc, DISPLAY, XAUTHORITY and screen: the server,
# which names the cookie on its command line, and the window manager and the editor, which get it
# in their environment.
start() {
  rm -rf "$work/docs" "$work/tmp"
  mkdir -p "$work/docs" "$work/tmp"
  (cd "$work/docs" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY SHELL=/bin/bash TMPDIR="$work/tmp" \
    XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" \
    script -qfec "$checkout/scripts/run-on-vnc $work/app/nuruka" /dev/null \
    <"$work/keys" >"$work/app.log" 2>&1) &
  app_pid=$!
  exec 4>"$work/keys"
  for _ in $(seq 200); do
    grep -q '^No display' "$work/app.log" && break
    sleep 0.1
  done
  grep -q '^No display' "$work/app.log" || fail "run-on-vnc did not start the screen"
  run_on_vnc=$(grep -lx "PPid:[[:space:]]*$app_pid" /proc/[0-9]*/status 2>/dev/null | cut -d/ -f3)
  [ -n "$run_on_vnc" ] || fail "run-on-vnc is not running under script"
  XAUTHORITY=$(echo "$work"/tmp/*/Xauthority)
  export XAUTHORITY
  # The cookie's last entry names the display the server took.
  DISPLAY=:$(xauth list | tail -n 1 | awk '{ print $1 }' | sed 's/.*://')
  export DISPLAY
  main_window=$(wait_window '無題 - ヌルカ')
  xdotool windowfocus --sync "$main_window"
  xdotool type --delay 30 'k'
  settle "$main_window"
  screen=()
  for process in /proc/[0-9]*; do
    if grep -qaF "$XAUTHORITY" "$process/cmdline" "$process/environ" 2>/dev/null; then
      screen+=("${process#/proc/}")
    fi
  done
  [ "${#screen[@]}" -ge 3 ] || fail "found only the processes ${screen[*]} of the screen"
}

all_running() {
  kill -0 "$app_pid" "${screen[@]}" 2>/dev/null
}

# Sends the signal as a person or the system would: Ctrl+C typed in the terminal, SIGTERM and
# SIGHUP to run-on-vnc itself.
send() {
  if [ "$1" = INT ]; then
    printf '\003' >&4
  else
    kill -s "$1" "$run_on_vnc"
  fi
}

# Waits for run-on-vnc to end with the given status and checks that nothing of it is left.
ends_with() {
  local expected=$1 status=0
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$app_pid" || status=$?
  app_pid=
  exec 4>&-
  [ "$status" -eq "$expected" ] || fail "run-on-vnc ended with status $status, not $expected"
  for pid in "${screen[@]}"; do
    ! kill -0 "$pid" 2>/dev/null || fail "process $pid ($(cat "/proc/$pid/comm")) outlived run-on-vnc"
  done
  screen=()
  local left
  left=$(find "$work/tmp" "$work/docs" -mindepth 1)
  [ -z "$left" ] || fail "left on disk: $left"
  ! grep -q 'X11 connection' "$work/app.log" || fail "the editor lost its display: $(cat "$work/app.log")"
}

start
for signal in INT TERM HUP; do
  send "$signal"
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
ends_with 0

# The editor ended by the second SIGINT: the shell's status for that signal, 128 + 2.
start
send INT
wait_window '警告' >/dev/null
send INT
ends_with 130
echo PASS
