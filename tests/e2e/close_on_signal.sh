#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT close the main window as its close box does: unsaved text gets the
# save question, and Cancel keeps the program running. A second signal of the same kind while the
# question is open ends the program at once; answered No, the program ends by itself.
source "$(dirname "$0")/lib.sh"

# Waits for the program to be ended by the given signal.
wait_killed_by() {
  local number=$1 status=0
  for _ in $(seq 100); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid" || status=$?
      app_pid=
      [ "$status" -eq $((128 + number)) ] || fail "the program ended with status $status, not by signal $number"
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end"
}

start_x
install_program A B C
mkdir -p "$work/docs"
start_program "$work/docs"
xdotool type --delay 30 'k'
settle "$main_window"

for signal in TERM HUP INT; do
  kill -s "$signal" "$app_pid"
  answer_question Escape
  focus_main
  settle "$main_window"
  kill -0 "$app_pid" 2>/dev/null || fail "Cancel after SIG$signal must keep the program running"
done

kill -s TERM "$app_pid"
wait_window '警告' >/dev/null
kill -s TERM "$app_pid"
wait_killed_by 15

start_program "$work/docs"
xdotool type --delay 30 'k'
settle "$main_window"
kill -s HUP "$app_pid"
answer_question n
wait_exit
[ -z "$(ls -A "$work/docs")" ] || fail "No must not save: $(ls -A "$work/docs")"
echo PASS
