#!/usr/bin/env bash
# A Shift_JIS file with LF-only line breaks and a NUL byte, opened with the keyboard, gets a
# sentence and is saved with File > Save: CR LF line breaks, the NUL kept, the sentence at the
# end. Closing with unsaved text and answering Yes saves it again before the program ends.
source "$(dirname "$0")/lib.sh"

start_x
install_program A B C
mkdir -p "$work/docs"
file="$work/docs/prepared.txt"
printf '一行目\nヌル\0の後\n最後' | iconv -f UTF-8 -t CP932 > "$file"
start_program "$work/docs"

# File > Open, the path typed into the name box.
xdotool key --delay 100 alt+f o
choose_file "$file"
wait_window "$file - ヌルカ" >/dev/null
focus_main

# One key appends one sentence after a line break of its own; File > Save writes without asking.
xdotool type --delay 30 'k'
xdotool key --delay 100 alt+f s
printf '一行目\r\nヌル\0の後\r\n最後\r\nAがAとBでC' | iconv -f UTF-8 -t CP932 > "$work/saved"
wait_bytes "$work/saved" "$file"
wait_window "$file - ヌルカ" >/dev/null

# Another sentence, then File > Exit: the save question names the file, and Yes saves it there.
xdotool type --delay 30 'k'
xdotool key --delay 100 alt+f x
answer_question y
wait_exit
printf '一行目\r\nヌル\0の後\r\n最後\r\nAがAとBでC\r\nAがAとBでC' | iconv -f UTF-8 -t CP932 > "$work/closed"
wait_bytes "$work/closed" "$file"
[ -z "$(find "$work/docs" -mindepth 1 ! -name prepared.txt)" ] || fail "stray files: $(ls -A "$work/docs")"
echo PASS
