#!/usr/bin/env bash
# Opens a 50 MB Shift_JIS file in the real program, through the keyboard in a private X server, and
# prints, from pressing Enter in the open dialog until the caption shows the file and the program
# has gone idle: the time, the program's processor time and its peak resident memory. Beside them,
# in the same run, the floors: glibc's iconv reading and decoding the same file (its processor
# time), and the program at rest before the Open plus the text in UTF-16 and its index of lines.
# Usage: bench/open-large.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/lib.sh"

start_x
install_program 山田さん 公園 踊った
line='佐藤さんがおばあちゃんと回転寿司で宇宙と交信した。ｶﾀｶﾅも①も混ぜておく'
lines=700000
awk -v line="$line" -v lines=$lines 'BEGIN { for (i = 0; i < lines; i++) print line }' | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 > "$work/large.txt"
echo "file: $(stat -c %s "$work/large.txt") bytes"
start_program "$work"

ticks() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
resident() { awk "/$1/ {print \$2}" "/proc/$app_pid/status"; }
# Waits until the program's processor time has stood still for three looks 20 ms apart.
wait_idle() {
  local last idle=0 now
  last=$(ticks)
  while [ "$idle" -lt 3 ]; do
    sleep 0.02
    now=$(ticks)
    if [ "$now" = "$last" ]; then idle=$((idle + 1)); else idle=0; last=$now; fi
  done
}
xdotool key --delay 100 alt+f o
dialog=$(wait_dialog)
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
xdotool type --delay 20 "$work/large.txt"
wait_idle
at_rest=$(resident VmRSS)
cpu_before=$(ticks)
start=$(date +%s%N)
xdotool key Return
until xdotool search --onlyvisible --name "large.txt - ヌルカ" >/dev/null 2>&1; do sleep 0.01; done
wait_idle
end=$(date +%s%N)
cpu=$(( ($(ticks) - cpu_before) * 1000 / $(getconf CLK_TCK) ))
peak=$(resident VmHWM)

TIMEFORMAT='%3U %3S'
iconv_cpu=$( { time iconv -f CP932 -t UTF-16LE "$work/large.txt" >/dev/null; } 2>&1 | awk '{ printf "%d", ($1 + $2) * 1000 }')
# The text area holds a line break as one unit where the file has CR LF, and 8 bytes for each
# line's start.
units=$(( $(iconv -f CP932 -t UTF-16LE "$work/large.txt" | wc -c) / 2 - lines ))
floor=$(( at_rest + (units * 2 + (lines + 1) * 8) / 1024 ))
echo "open: $(( (end - start) / 1000000 - 60 )) ms, processor $cpu ms; iconv $iconv_cpu ms" \
  "($(awk -v a=$cpu -v b="$iconv_cpu" 'BEGIN { printf "%.2f", a / b }')×)"
echo "peak $peak KiB; floor $floor KiB (at rest $at_rest KiB + the text and its index)" \
  "($(awk -v a="$peak" -v b=$floor 'BEGIN { printf "%.2f", a / b }')×)"
