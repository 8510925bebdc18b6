#!/usr/bin/env bash
# scripts/edit-words, run in a checkout of its own with editors that change the text as a user
# would: what it writes, what it refuses, and which list a name picks.
# Argument: scripts/edit-words of the source folder.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Only these commands are on the PATH, so no nuruka installed on this machine is ever found.
mkdir -p "$work/tools"
for tool in bash sh dirname basename readlink mktemp iconv sed tail cksum id chmod chown mv rm; do
  ln -s "$(type -P "$tool")" "$work/tools/$tool"
done
cat >"$work/tools/append" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$1" >>"$2"
SCRIPT
chmod +x "$work/tools/append"
# Appends its first argument the first time and applies the sed script of its second argument every
# later time, as a user who mends the line the script named.
cat >"$work/tools/append-then-mend" <<SCRIPT
#!/bin/sh
if [ -e "$work/edited" ]; then sed -i "\$2" "\$3"; else printf '%s\\n' "\$1" >>"\$3" && : >"$work/edited"; fi
SCRIPT
chmod +x "$work/tools/append-then-mend"

# Writes UTF-8 lines as a list: Shift_JIS with CR LF.
write_list() {
  local file=$1
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$@" | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"$file"
}

# Lays out a program with its lists in a prefix, and its nuruka command.
install_in() {
  local prefix=$1
  write_list "$prefix/lib/nuruka/data/who.dat" "$2"
  printf '#!/bin/sh\n' >"$prefix/lib/nuruka/nuruka"
  chmod +x "$prefix/lib/nuruka/nuruka"
  mkdir -p "$prefix/bin"
  ln -s ../lib/nuruka/nuruka "$prefix/bin/nuruka"
}

# A fresh checkout with the script and the lists of the given places: source, build, installed (a
# nuruka on the PATH), and own, a program installed with the script as nuruka-edit-words, which is
# then the command run.
checkout() {
  rm -rf "$work/checkout" "$work/prefix" "$work/own"
  mkdir -p "$work/checkout/scripts"
  cp "$1" "$work/checkout/scripts/edit-words"
  command=$work/checkout/scripts/edit-words
  shift
  for place in "$@"; do
    case $place in
      own)
        install_in "$work/own" 'own'
        cp "$command" "$work/own/bin/nuruka-edit-words"
        command=$work/own/bin/nuruka-edit-words
        ;;
      source) write_list "$work/checkout/data/who.dat" 'source' ;;
      build) write_list "$work/checkout/build/data/who.dat" 'build' ;;
      installed) install_in "$work/prefix" 'installed' ;;
    esac
  done
}

edit_words() {
  PATH="$work/prefix/bin:$work/tools" "$command" "$@"
}

script=$1

# Edits of a list named by its path: editor | the answers typed | exit status | what it says | the
# list afterwards, as UTF-8 lines. Refused edits leave the list as it was.
while IFS='|' read -r editor answers status message expected; do
  checkout "$script"
  list="$work/checkout/lists/mine.dat"
  write_list "$list" '宇宙人' '猫'
  chmod 640 "$list"
  result=0
  printf '%b' "$answers" | EDITOR=$editor edit_words "$list" >"$work/out" 2>&1 || result=$?
  rm -f "$work/edited"
  case $status in
    ok) [ "$result" -eq 0 ] || fail "$editor: failed: $(cat "$work/out")" ;;
    refused) [ "$result" -ne 0 ] || fail "$editor: was not refused" ;;
  esac
  [ -z "$message" ] || grep -qF "$message" "$work/out" || fail "$editor: no '$message' in: $(cat "$work/out")"
  expected_lines=()
  eval "expected_lines=($expected)"
  write_list "$work/expected.dat" "${expected_lines[@]}"
  cmp -s "$work/expected.dat" "$list" ||
    fail "$editor: the list holds $(od -c "$list" | head -n 5), expected $(od -c "$work/expected.dat" | head -n 5)"
  [ "$(stat -c %a "$list")" = 640 ] || fail "$editor: the list's mode became $(stat -c %a "$list")"
  [ "$(ls -A "$work/checkout/lists")" = mine.dat ] || fail "$editor: left files behind: $(ls -A "$work/checkout/lists")"
done <<'CASES'
append 'ロボット～①'||ok||'宇宙人' '猫' 'ロボット～①'
true||ok|No change|'宇宙人' '猫'
false||refused|editor failed|'宇宙人' '猫'
append '寿司🍣'|q\n|refused|line 3 cannot be written in Shift_JIS: 寿司🍣|'宇宙人' '猫'
append '寿司🍣'||refused|line 3 cannot be written in Shift_JIS: 寿司🍣|'宇宙人' '猫'
append-then-mend '寿司🍣' s/🍣/鮨/|e\n|ok|line 3 cannot be written in Shift_JIS: 寿司🍣|'宇宙人' '猫' '寿司鮨'
append-then-mend '寿司🍣' s/🍣/😀/|\n\nq\n|refused|line 3 cannot be written in Shift_JIS: 寿司😀|'宇宙人' '猫'
append-then-mend '寿司🍣' '/寿司/d'|e\n|ok|No change|'宇宙人' '猫'
CASES

# A name picks the list of the program installed with the command first, then that of the nuruka
# on the PATH, then the build folder's, then the source's.
while IFS='|' read -r places chosen; do
  # shellcheck disable=SC2086 # the places are words
  checkout "$script" $places
  EDITOR="append added" edit_words who >"$work/out" 2>&1 || fail "$places: $(cat "$work/out")"
  for place in $places; do
    case $place in
      source) file="$work/checkout/data/who.dat" ;;
      build) file="$work/checkout/build/data/who.dat" ;;
      installed) file="$work/prefix/lib/nuruka/data/who.dat" ;;
      own) file="$work/own/lib/nuruka/data/who.dat" ;;
    esac
    if [ "$place" = "$chosen" ]; then
      write_list "$work/expected.dat" "$place" added
    else
      write_list "$work/expected.dat" "$place"
    fi
    cmp -s "$work/expected.dat" "$file" || fail "with $places, the $place list was $([ "$place" = "$chosen" ] && echo not) edited"
  done
done <<'CASES'
own installed build source|own
installed build source|installed
build source|build
source|source
CASES
echo PASS
