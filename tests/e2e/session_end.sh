#!/usr/bin/env bash
# Logging out with unsaved text: the session manager lets the program ask the save question.
# Cancel calls the logout off; Yes saves first; No lets the session end, and the end that follows
# closes the program without asking again. The second argument is the session manager to run.
source "$(dirname "$0")/lib.sh"
session_manager=$2

coproc manager { exec "$session_manager"; }

# Reads the session manager's next report, waiting up to ten seconds.
next_report() {
  local line
  read -t 10 -r line <&"${manager[0]}" || fail "the session manager reported nothing"
  echo "$line"
}

# Waits for the program to finish its part in a logout and prints the outcome: "called off" when
# it cancelled the shutdown, otherwise "agreed" or "failed" as it reported.
logout_outcome() {
  local line cancelled=
  while line=$(next_report); do
    case $line in
      "interact-done cancel") cancelled=1 ;;
      interact-request | "interact-done continue") ;;
      "save-yourself-done success") [ -n "$cancelled" ] && echo "called off" || echo agreed; return ;;
      "save-yourself-done failure") [ -n "$cancelled" ] && echo "called off" || echo failed; return ;;
      *) fail "unexpected report '$line'" ;;
    esac
  done
}

ask() {
  echo "$1" >&"${manager[1]}"
}

line=$(next_report)
export "${line?}"
[ -n "${SESSION_MANAGER:-}" ] || fail "no session manager address: $line"

start_x
install_program A B C
mkdir -p "$work/docs"
start_program "$work/docs"
[ "$(next_report)" = registered ] || fail "the program did not register with the session manager"

# Cancel: the program calls the logout off and keeps its text.
xdotool type --delay 30 'k'
ask logout
answer_question Escape
[ "$(logout_outcome)" = "called off" ] || fail "Cancel must call the logout off"
xdotool search --onlyvisible --name '無題 - ヌルカ' >/dev/null || fail "the window must stay"

# Yes: the save dialog comes, the file is written, and the program agrees to end. Another program
# then calls the logout off.
focus_main
ask logout
answer_question y
choose_file memo
[ "$(logout_outcome)" = agreed ] || fail "after Yes the program must agree to end"
ask cancel
wait_file "$work/docs/memo.txt"
cmp <(repeat_line 'AがAとBでC' 1) "$work/docs/memo.txt" || fail "Yes must save the text"
wait_window "$work/docs/memo.txt - ヌルカ" >/dev/null

# No: the program agrees to end unsaved, and ends when told to without a second question.
focus_main
xdotool type --delay 30 'k'
ask logout
answer_question n
[ "$(logout_outcome)" = agreed ] || fail "after No the program must agree to end"
ask die
wait_exit
cmp <(repeat_line 'AがAとBでC' 1) "$work/docs/memo.txt" || fail "No must not save"
echo PASS
