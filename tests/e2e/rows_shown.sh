#!/usr/bin/env bash
# What the user sees: after 30 keys every row of the text area, down to the last, shows its
# sentence, read back from the window's picture; again after the window grows and 30 more keys, and
# with word wrap on. Arguments: the program and the row reader.
source "$(dirname "$0")/lib.sh"
row_reader=$2

start_x
install_program 佐藤さん 屋上 踊った
start_program "$work/home"

# Reads the rows the main window shows; the picture is kept beside the test's log on a failure.
check_rows() {
  settle "$main_window"
  QT_QPA_PLATFORM=xcb "$row_reader" "$main_window" "$work/$1.png" ||
    fail "$1: not every row of the text area shows its sentence" \
      "(picture: $(cp "$work/$1.png" "${TMPDIR:-/tmp}/nuruka-rows-$1.png" && echo "${TMPDIR:-/tmp}/nuruka-rows-$1.png"))"
}

xdotool type --delay 20 'abcdefghijklmnopqrstuvwxyzabcd'
check_rows start-size

xdotool windowsize --sync "$main_window" 700 600
xdotool type --delay 20 'abcdefghijklmnopqrstuvwxyzabcd'
check_rows after-resize

xdotool key --delay 100 alt+o w
check_rows wrapped
echo PASS
