#!/usr/bin/env bash
# Help > About from the keyboard, over typed text: Esc leaves the box open, Enter closes it, and
# after the user has moved it, it comes back where it was left. With NURUKA_SCREENSHOT_DIR set, the
# main window with its Japanese text is also saved there as screenshot-main.png.
source "$(dirname "$0")/lib.sh"

start_x
install_program A B C
# The shipped word lists, when the build has them beside the program, make more natural sentences.
shipped=$(dirname "$program")/data
if [ -f "$shipped/who.dat" ] && [ -f "$shipped/where.dat" ] && [ -f "$shipped/what.dat" ]; then
  cp "$shipped"/who.dat "$shipped"/where.dat "$shipped"/what.dat "$work/app/data/"
fi
start_program "$work/home"

xdotool type --delay 30 'nuruka'
xdotool key --delay 30 Return space

if [ -n "${NURUKA_SCREENSHOT_DIR:-}" ]; then
  command -v import >/dev/null || fail "NURUKA_SCREENSHOT_DIR is set, but ImageMagick's import is missing"
  mkdir -p "$NURUKA_SCREENSHOT_DIR"
  settle "$main_window"
  import -window "$main_window" "$NURUKA_SCREENSHOT_DIR/screenshot-main.png"
fi

xdotool key --delay 100 alt+h a
about=$(wait_window 'バージョン情報')

# What a window manager reads to draw the box's frame (the Motif hints: flags, functions,
# decorations): a title, a border and Close, with neither minimise nor maximise.
hints=$(xprop -id "$about" _MOTIF_WM_HINTS | sed -n 's/.* = //p' | tr -d ' ')
IFS=, read -r flags functions decorations _ <<<"$hints"
[ -n "$decorations" ] || fail "the About box tells the window manager nothing of its frame: '$hints'"
(( flags & 1 && !(functions & 1) && functions & 32 && !(functions & (8 | 16)) )) ||
  fail "the About box offers the window manager's minimise or maximise, or no Close: functions $functions"
(( flags & 2 && !(decorations & 1) && decorations & 8 && !(decorations & (32 | 64)) )) ||
  fail "the About box's frame would show minimise or maximise buttons, or no title: decorations $decorations"

xdotool windowfocus --sync "$about"
xdotool key Escape
settle "$about"
xdotool search --onlyvisible --name 'バージョン情報' >/dev/null || fail "Esc closed the About box"

# No window manager runs, so this move reaches the program as the window system's, as a drag does.
xdotool windowmove --sync "$about" 40 50
xdotool key Return
wait_window_gone 'バージョン情報'
focus_main

xdotool key --delay 100 alt+h a
about=$(wait_window 'バージョン情報')
eval "$(xdotool getwindowgeometry --shell "$about")"
[ "$X,$Y" = 40,50 ] || fail "the About box came back at $X,$Y, not where it was left (40,50)"
xdotool windowfocus --sync "$about"
xdotool key Return
wait_window_gone 'バージョン情報'
echo PASS
