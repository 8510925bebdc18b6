#!/usr/bin/env bash
# The word lists are found beside the program's real file even when its folder's name is no UTF-8
# (a folder named in Shift_JIS), and never in the working folder's data/.
source "$(dirname "$0")/lib.sh"

start_x
install_program A B C
folder="$work/$(printf '\x83\x81\x83\x82')"   # メモ in Shift_JIS
mkdir -p "$folder"
mv "$work/app" "$folder/app"
mkdir -p "$work/docs/data"
for list in who where what; do printf 'X\r\n' > "$work/docs/data/$list.dat"; done
start_program "$work/docs" "$folder/app/nuruka"

xdotool type --delay 30 'k'
xdotool key --delay 100 alt+f s
choose_file memo
wait_file "$work/docs/memo.txt"
cmp <(repeat_line 'AがAとBでC' 1) "$work/docs/memo.txt" || fail "the sentence must come from the lists beside the program: $(od -c "$work/docs/memo.txt" | head -n 3)"
echo PASS
