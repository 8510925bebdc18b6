#!/usr/bin/env bash
# A file of every two-byte sequence that starts with a lead byte (all 9,795 valid codes of code
# page 932, its 398 duplicate codes among them, and the invalid pairs), every single byte and a
# lead byte cut off at the end, opened and saved unchanged with File > Save, comes back byte for
# byte. Its name holds "[*]", which the caption shows as written.
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"

every_code() {
  local lead trail byte code
  for lead in {129..159} {224..252}; do
    for trail in {64..252}; do
      printf -v code '\\x%02x\\x%02x\\r\\n' "$lead" "$trail"
      printf '%b' "$code"
    done
  done
  for byte in {0..255}; do
    ((byte == 10 || byte == 13)) && continue
    printf -v code '\\x%02x\\r\\n' "$byte"
    printf '%b' "$code"
  done
  printf '\x81'
}

start_x
install_program A B C
mkdir -p "$work/docs"
file="$work/docs/every[*]code.txt"
every_code > "$work/expected"
cp "$work/expected" "$file"
start_program "$work/docs"

xdotool key --delay 100 alt+f o
choose_file "$file"
wait_window "$(printf '%s' "$file - ヌルカ" | sed 's/[][\.*^$+?(){}|]/\\&/g')" >/dev/null
focus_main

# Save writes even an unchanged text; emptying the file first shows that it did.
: > "$file"
xdotool key --delay 100 alt+f s
wait_bytes "$work/expected" "$file"
xdotool key --delay 100 alt+f x
wait_exit
echo PASS
