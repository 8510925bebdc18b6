#!/usr/bin/env bash
# Opens a 50 MB Shift_JIS file in the real program, through the keyboard in a private X server, and
# prints the time from pressing Enter in the open dialog until the caption shows the file and the
# program has gone idle, with the program's peak resident memory; then, in the same run, the floor
# of reading and decoding the same file with glibc's iconv.
# Usage: bench/open-large.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/lib.sh"

start_x
install_program 山田さん 公園 踊った
line='佐藤さんがおばあちゃんと回転寿司で宇宙と交信した。ｶﾀｶﾅも①も混ぜておく'
awk -v line="$line" 'BEGIN { for (i = 0; i < 700000; i++) print line }' | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 > "$work/large.txt"
echo "file: $(stat -c %s "$work/large.txt") bytes"
start_program "$work"

xdotool key --delay 100 alt+f o
dialog=$(wait_dialog)
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
xdotool type --delay 20 "$work/large.txt"
start=$(date +%s%N)
xdotool key Return
until xdotool search --onlyvisible --name "large.txt - ヌルカ" >/dev/null 2>&1; do sleep 0.01; done
ticks() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
last=$(ticks) idle=0
while [ "$idle" -lt 3 ]; do
  sleep 0.02
  now=$(ticks)
  if [ "$now" = "$last" ]; then idle=$((idle + 1)); else idle=0; last=$now; fi
done
end=$(date +%s%N)
echo "open: $(( (end - start) / 1000000 - 60 )) ms, peak $(awk '/VmHWM/ {print $2}' "/proc/$app_pid/status") KiB"
start=$(date +%s%N)
iconv -f CP932 -t UTF-16LE "$work/large.txt" >/dev/null
end=$(date +%s%N)
echo "floor, iconv reading and decoding the file: $(( (end - start) / 1000000 )) ms"
