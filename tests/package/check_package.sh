#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what a user gets from it: the files
# in their places, the dependencies that are only found at run time, a launcher desktops accept,
# and the installed command finding its word lists when started from another folder.
# Arguments: the build folder, the built program, the project's version.
build=$1
version=$3
# shellcheck source=SCRIPTDIR/../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$2"

# cpack's own folders go to the throw-away folder too, so the build folder is left as it was.
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
deb="$work/out/nuruka_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$work/out")"

contents=$(dpkg-deb --contents "$deb" | awk '{ line = $1; for (i = 6; i <= NF; i++) line = line " " $i; print line }')
for expected in \
  '-rwxr-xr-x ./usr/lib/nuruka/nuruka' \
  '-rw-r--r-- ./usr/lib/nuruka/data/who.dat' \
  '-rw-r--r-- ./usr/lib/nuruka/data/where.dat' \
  '-rw-r--r-- ./usr/lib/nuruka/data/what.dat' \
  'lrwxrwxrwx ./usr/bin/nuruka -> ../lib/nuruka/nuruka' \
  '-rw-r--r-- ./usr/share/applications/nuruka.desktop' \
  '-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/nuruka.svg'; do
  grep -qxF -- "$expected" <<<"$contents" || fail "package lacks '$expected'; it holds:
$contents"
done

field() {
  dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = nuruka ] || fail "package name is '$(field Package)'"
[ "$(field Maintainer)" = 'nuruka developers <nuruka@example.com>' ] || fail "maintainer is '$(field Maintainer)'"
# Each entry of Depends, without its version, one per line, so that a name is matched whole.
depends=$(field Depends | tr ',' '\n' | sed -E 's/\([^)]*\)//g; s/ +/ /g; s/^ //; s/ $//')
for expected in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n \
  'fonts-ipafont-gothic | fonts-noto-cjk'; do
  grep -qxF -- "$expected" <<<"$depends" || fail "Depends lacks '$expected': $(field Depends)"
done

root="$work/root"
dpkg-deb --extract "$deb" "$root"
launcher="$root/usr/share/applications/nuruka.desktop"
command -v desktop-file-validate >/dev/null ||
  fail "desktop-file-validate is missing: install desktop-file-utils (./test.sh does)"
desktop-file-validate "$launcher" || fail "the launcher does not validate"
# The launcher names the command and the icon; both must be what the package installs.
grep -qx 'Exec=nuruka' "$launcher" || fail "the launcher does not start the nuruka command"
grep -qx 'Icon=nuruka' "$launcher" || fail "the launcher does not use the nuruka icon"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/nuruka.svg" || fail "the icon is no SVG"

# Started through the link from an unrelated folder, the program must read the lists it was
# installed with: a typed key adds one sentence made of their words, saved through the menu.
alternatives() {
  iconv -f CP932 -t UTF-8 "$root/usr/lib/nuruka/data/$1.dat" | tr -d '\r' | grep -v '^$' |
    sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -s -d '|'
}
sentence="^($(alternatives who))が($(alternatives who))と($(alternatives where))で($(alternatives what))$"

start_x
mkdir -p "$work/elsewhere"
start_program "$work/elsewhere" "$root/usr/bin/nuruka"
xdotool type --delay 30 'a'
xdotool key --delay 100 alt+f s
choose_file memo
wait_file "$work/elsewhere/memo.txt"
wait_window "$work/elsewhere/memo.txt - ヌルカ" >/dev/null
focus_main

saved=$(iconv -f CP932 -t UTF-8 "$work/elsewhere/memo.txt") || fail "the saved text is not Shift_JIS"
[ "$(wc -l <"$work/elsewhere/memo.txt")" -eq 1 ] || fail "one key must give one line: $saved"
grep -qE "$sentence" <<<"${saved%$'\r'}" || fail "'$saved' is not made of the installed lists; log: $(cat "$work/app.log")"

xdotool key --delay 100 alt+f x
wait_exit
echo PASS
