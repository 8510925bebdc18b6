# Shared steps of the end-to-end tests: a private X server, a copy of the built program in a
# folder of its own with the word lists the test chooses, and waiting for its windows.
# Sourced by each test; the program under test is the first argument of the test.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/x-server.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x-server.sh"

program=$1
work=$(mktemp -d)
xvfb_pid=
app_pid=

finish() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || stop_x_server
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/app.log" ]; then
    echo "--- the program's output:" >&2
    tail -n 40 "$work/app.log" >&2
  fi
  exit 1
}

# -noreset: an X server resets when its last client leaves, and refuses whoever connects meanwhile;
# each xdotool call that finds no program yet would leave a window for the program to be refused in.
start_x() {
  start_x_server Xvfb -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null ||
    fail "Xvfb did not start"
  xvfb_pid=$x_server_pid
}

# Installs the program in $work/app with the given word lists (UTF-8 text, one entry per line),
# written as Shift_JIS with CR LF, as users keep them.
install_program() {
  mkdir -p "$work/app/data" "$work/home"
  cp "$program" "$work/app/nuruka"
  write_list who "$1"
  write_list where "$2"
  write_list what "$3"
}

write_list() {
  printf '%s\n' "$2" | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 > "$work/app/data/$1.dat"
}

# Starts the program (the installed copy unless another is named) from the given working folder and
# waits for its main window.
start_program() {
  local folder=$1 executable=${2:-$work/app/nuruka}
  mkdir -p "$work/home"
  (cd "$folder" && HOME="$work/home" exec "$executable") >"$work/app.log" 2>&1 &
  app_pid=$!
  main_window=$(wait_window '無題 - ヌルカ')
  xdotool windowfocus --sync "$main_window"
}

# Prints the id of the visible window whose title matches, waiting up to twenty seconds for it, as
# a loaded machine may be slow to start the program.
wait_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window named '$1' appeared"
}

# Prints the id of a visible top-level window other than the main window (a dialog), waiting for it.
wait_dialog() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -v -x "$main_window" | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no dialog appeared"
}

# Qt stamps a window's _NET_WM_USER_TIME as it reads each key press from the X server.
user_time() {
  { xprop -id "$1" _NET_WM_USER_TIME 2>/dev/null || true; } | sed -n 's/.* = //p'
}

# Presses Shift, which types nothing, into the focused window and waits for Qt to stamp it.
stamp() {
  local window=$1 before
  before=$(user_time "$window")
  xdotool key shift
  for _ in $(seq 100); do
    [ "$(user_time "$window")" != "$before" ] && return 0
    sleep 0.05
  done
  fail "window $window took no key within five seconds; has it closed?"
}

# Waits until the program has handled everything it was sent before, its windows' changes drawn.
# Qt reads the X events of one round of its event loop, sends its own requests, then handles what
# it read. The first stamp shows that a round read the earlier keys; the second comes from a later
# round, which starts only once the earlier one has handled them, and Qt's requests reach the X
# server in order.
settle() {
  stamp "$1"
  stamp "$1"
}

# Types a name into the file dialog that has just been asked for, over what it shows, and
# confirms it. The dialog settles first, so that no key reaches it before its name box has the
# focus.
choose_file() {
  local dialog
  dialog=$(wait_dialog)
  xdotool windowfocus --sync "$dialog"
  settle "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 30 "$1"
  xdotool key Return
}

# Answers the question box with the access key of a button: y, n, or Escape for Cancel.
answer_question() {
  local question
  question=$(wait_window '警告')
  xdotool windowfocus --sync "$question"
  xdotool key "$1"
  wait_window_gone '警告'
}

# Without a window manager nobody hands the focus back when a dialog closes.
focus_main() {
  xdotool windowfocus --sync "$main_window"
}

wait_window_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window '$1' did not close"
}

wait_file() {
  for _ in $(seq 100); do
    [ -f "$1" ] && return 0
    sleep 0.1
  done
  fail "file $1 was not written"
}

# Waits up to ten seconds for a file to hold exactly the given bytes.
wait_bytes() {
  local expected=$1 file=$2
  for _ in $(seq 100); do
    cmp -s "$expected" "$file" && return 0
    sleep 0.1
  done
  fail "$file holds $(od -c "$file" | head -n 4), not $(od -c "$expected" | head -n 4);" \
    "$(cmp -l "$expected" "$file" 2>&1 | head -n 3)"
}

# Waits for the program to end by itself and fails unless it ended cleanly; under the sanitizers a
# leak or an error found at exit makes the exit status non-zero.
wait_exit() {
  for _ in $(seq 100); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      local status=0
      wait "$app_pid" || status=$?
      app_pid=
      [ "$status" -eq 0 ] || fail "the program ended with status $status: $(tail -n 40 "$work/app.log")"
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end"
}

# The expected bytes of N sentences, each followed by CR LF, in Shift_JIS.
repeat_line() {
  local line=$1 count=$2
  for _ in $(seq "$count"); do printf '%s\r\n' "$line"; done | iconv -f UTF-8 -t CP932
}
