#!/usr/bin/env bash
# Real keys typed into the real program become sentences; saving through the menu with the
# keyboard writes them as Shift_JIS with CR LF; closing with unsaved text asks first.
source "$(dirname "$0")/lib.sh"

start_x
install_program A B C
mkdir -p "$work/docs"
start_program "$work/docs"

xdotool type --delay 30 'ab'
xdotool key --delay 30 Return BackSpace ctrl+b Tab Left ctrl+z F5
# File > Save on an untitled document asks for a name; ".txt" is added.
xdotool key --delay 100 alt+f s
choose_file memo
wait_file "$work/docs/memo.txt"
wait_window "$work/docs/memo.txt - ヌルカ" >/dev/null
focus_main

cmp <(repeat_line 'AがAとBでC' 5) "$work/docs/memo.txt" || fail "saved bytes differ: $(od -c "$work/docs/memo.txt" | head)"

# More typing, then File > Exit: the save question comes; No ends the program unsaved.
xdotool type --delay 30 'z'
xdotool key --delay 100 alt+f x
answer_question n
wait_exit
cmp <(repeat_line 'AがAとBでC' 5) "$work/docs/memo.txt" || fail "No must not save"
echo PASS
