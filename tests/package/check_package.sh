#!/usr/bin/env bash
# Builds the Debian package and checks what a packager and a user get from it: Debian's own checks
# (lintian, errors and warnings fail, and every pedantic and informational tag is reported), the
# files in their places, the fields, the word lists as configuration files that keep a user's
# edits through a reinstall, and the installed command reading them from another folder.
# Argument: the folder packaging/build-deb builds in.
checkout=$(cd "$(dirname "$0")/../.." && pwd)
folder=$1
# The program under test is the one the package installs; lib.sh only needs a name here.
# shellcheck source=SCRIPTDIR/../e2e/lib.sh
source "$checkout/tests/e2e/lib.sh" "$folder/root/usr/lib/nuruka/nuruka"

"$checkout/packaging/build-deb" "$folder" >"$work/build.log" 2>&1 ||
  fail "packaging/build-deb failed: $(tail -n 30 "$work/build.log")"
deb=$(tail -n 1 "$work/build.log")
[ -f "$deb" ] || fail "no package; packaging/build-deb said: $(tail -n 5 "$work/build.log")"

lintian --fail-on error,warning --pedantic --display-info --display-experimental "$deb" \
  >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
echo "lintian, pedantic, informational and experimental tags included:"
cat "$work/lintian.log"
# The tags the README's list justifies, each at its level; any other tag, of any level, fails.
accepted='I: nuruka: hardening-no-fortify-functions|X: nuruka: executable-in-usr-lib'
unexpected=$(grep -E '^[EWIPX]: ' "$work/lintian.log" | grep -vE "^($accepted) " || true)
[ -z "$unexpected" ] || fail "lintian tags that the README does not justify: $unexpected"

contents=$(dpkg-deb --contents "$deb" | awk '{ line = $1; for (i = 6; i <= NF; i++) line = line " " $i; print line }')
for expected in \
  '-rwxr-xr-x ./usr/lib/nuruka/nuruka' \
  'lrwxrwxrwx ./usr/lib/nuruka/data -> /etc/nuruka' \
  '-rw-r--r-- ./etc/nuruka/who.dat' \
  '-rw-r--r-- ./etc/nuruka/where.dat' \
  '-rw-r--r-- ./etc/nuruka/what.dat' \
  'lrwxrwxrwx ./usr/bin/nuruka -> ../lib/nuruka/nuruka' \
  '-rwxr-xr-x ./usr/bin/nuruka-edit-words' \
  '-rw-r--r-- ./usr/share/applications/nuruka.desktop' \
  '-rw-r--r-- ./usr/share/metainfo/com.example.nuruka.metainfo.xml' \
  '-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/nuruka.svg' \
  '-rw-r--r-- ./usr/share/icons/hicolor/16x16/apps/nuruka.png' \
  '-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/nuruka.png' \
  '-rw-r--r-- ./usr/share/man/man1/nuruka.1.gz' \
  '-rw-r--r-- ./usr/share/man/ja/man1/nuruka.1.gz' \
  '-rw-r--r-- ./usr/share/man/man1/nuruka-edit-words.1.gz' \
  '-rw-r--r-- ./usr/share/man/ja/man1/nuruka-edit-words.1.gz' \
  '-rw-r--r-- ./usr/share/doc/nuruka/copyright' \
  '-rw-r--r-- ./usr/share/doc/nuruka/changelog.gz'; do
  grep -qxF -- "$expected" <<<"$contents" || fail "package lacks '$expected'; it holds:
$contents"
done

field() {
  dpkg-deb --field "$deb" "$1"
}
# Maintainer and Homepage are the About box's addresses.
while IFS='|' read -r name value; do
  [ "$(field "$name")" = "$value" ] || fail "$name is '$(field "$name")', not '$value'"
done <<'FIELDS'
Package|nuruka
Maintainer|ぬめら <numera@example.com>
Homepage|http://www.example.com/nuruka/
Recommends|qt6-wayland
FIELDS
# Each entry of Depends, without its version, one per line, so that a name is matched whole.
depends=$(field Depends | tr ',' '\n' | sed -E 's/\([^)]*\)//g; s/ +/ /g; s/^ //; s/ $//')
for expected in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n \
  'fonts-ipafont-gothic | fonts-noto-cjk'; do
  grep -qxF -- "$expected" <<<"$depends" || fail "Depends lacks '$expected': $(field Depends)"
done
dpkg-deb --info "$deb" conffiles | sort >"$work/conffiles"
printf '%s\n' /etc/nuruka/what.dat /etc/nuruka/where.dat /etc/nuruka/who.dat >"$work/expected-conffiles"
cmp -s "$work/conffiles" "$work/expected-conffiles" || fail "conffiles: $(cat "$work/conffiles")"

root="$work/root"
dpkg-deb --extract "$deb" "$root"
# dpkg's own rule: each file and link its size in KiB rounded up, everything else 1 KiB.
size=$(find "$root" -printf '%y %s\n' |
  awk '{ if ($1 == "f" || $1 == "l") total += int(($2 + 1023) / 1024); else total += 1 } END { print total }')
# The package's folder holds DEBIAN too when dpkg-gencontrol measures it.
[ "$(field Installed-Size)" -eq $((size + 1)) ] ||
  fail "Installed-Size is $(field Installed-Size), the files take $((size + 1))"
launcher="$root/usr/share/applications/nuruka.desktop"
desktop-file-validate "$launcher" || fail "the launcher does not validate"
for entry in 'Exec=nuruka' 'Icon=nuruka' 'GenericName=Text Editor' 'StartupNotify=true'; do
  grep -qxF "$entry" "$launcher" || fail "the launcher lacks $entry"
done
metainfo="$root/usr/share/metainfo/com.example.nuruka.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" ||
  fail "the metainfo does not validate: $(cat "$work/appstream.log")"

# Anyone may share the package: the project is under the MIT licence, which Debian's machine-readable
# copyright calls Expat, with the licence's text in full.
grep -qxF '<project_license>MIT</project_license>' <(sed 's/^ *//' "$metainfo") ||
  fail "the metainfo does not name the MIT licence: $(grep project_license "$metainfo")"
copyright="$root/usr/share/doc/nuruka/copyright"
[ "$(grep -c '^License: Expat$' "$copyright")" -eq 2 ] ||
  fail "the copyright file does not give the files and the text of the Expat licence: $(cat "$copyright")"
licence_text() {
  sed 's/^ //; s/^\.$//' "$1" | sed -n '/^Permission is hereby granted/,$p' | tr -s ' \n' ' '
}
[ "$(licence_text "$copyright")" = "$(licence_text "$checkout/LICENSE")" ] ||
  fail "the copyright file's licence text is not the one in LICENSE"

# The rest installs the package into a dpkg database of its own, leaving this machine's alone, and
# runs it with that root's /etc laid over this machine's in a private mount namespace, since the
# program's data folder links to /etc/nuruka. Both need root.
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: installing into a private root and mounting its /etc need root"
  exit 77
fi
sysroot="$work/sysroot"
mkdir -p "$sysroot/var/lib/dpkg/info" "$sysroot/var/lib/dpkg/updates" "$work/overlay"
touch "$sysroot/var/lib/dpkg/status" "$sysroot/var/lib/dpkg/available"
install_package() {
  dpkg --root="$sysroot" --force-depends --force-confold -i "$deb" >>"$work/dpkg.log" 2>&1 ||
    fail "dpkg -i failed: $(cat "$work/dpkg.log")"
}
# Runs a command with the private root's /etc over this one and its nuruka first on the PATH. It
# execs all the way down, so the command keeps the script's process id.
cat >"$work/in-root" <<SCRIPT
#!/bin/bash
exec unshare --mount --propagation private bash -c '
  mount -t overlay overlay -o "lowerdir=/etc,upperdir=$sysroot/etc,workdir=$work/overlay" /etc || exit 1
  PATH=$sysroot/usr/bin:\$PATH exec "\$@"' in-root "\$@"
SCRIPT
printf '#!/bin/sh\nexec "%s" nuruka\n' "$work/in-root" >"$work/nuruka"
chmod +x "$work/in-root" "$work/nuruka"
install_package

# The installed nuruka-edit-words, started from an unrelated folder, edits the list in
# /etc/nuruka, and a reinstall keeps the edit.
cat >"$work/replace" <<'SCRIPT'
#!/bin/sh
printf '編集した人\n' >"$1"
SCRIPT
chmod +x "$work/replace"
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && EDITOR="$work/replace" "$work/in-root" nuruka-edit-words who) \
  >"$work/edit.log" 2>&1 || fail "nuruka-edit-words failed: $(cat "$work/edit.log")"
grep -qx 'Saved /etc/nuruka/who.dat' "$work/edit.log" ||
  fail "nuruka-edit-words edited another list: $(cat "$work/edit.log")"
edited=$(printf '編集した人\r\n' | iconv -f UTF-8 -t CP932 | od -An -tx1)
[ "$(od -An -tx1 "$sysroot/etc/nuruka/who.dat")" = "$edited" ] || fail "the edit did not reach /etc/nuruka/who.dat"
install_package
[ "$(od -An -tx1 "$sysroot/etc/nuruka/who.dat")" = "$edited" ] || fail "reinstalling put back the shipped who.dat"

# Started through the link from an unrelated folder, the program reads the lists of /etc/nuruka:
# a typed key adds one sentence of the edited people and the shipped places and actions.
alternatives() {
  iconv -f CP932 -t UTF-8 "$root/etc/nuruka/$1.dat" | tr -d '\r' | grep -v '^$' |
    sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -s -d '|'
}
sentence="^編集した人が編集した人と($(alternatives where))で($(alternatives what))$"
start_x
start_program "$work/elsewhere" "$work/nuruka"
xdotool type --delay 30 'a'
xdotool key --delay 100 alt+f s
choose_file memo
wait_file "$work/elsewhere/memo.txt"
wait_window "$work/elsewhere/memo.txt - ヌルカ" >/dev/null
focus_main

saved=$(iconv -f CP932 -t UTF-8 "$work/elsewhere/memo.txt") || fail "the saved text is not Shift_JIS"
[ "$(wc -l <"$work/elsewhere/memo.txt")" -eq 1 ] || fail "one key must give one line: $saved"
grep -qE "$sentence" <<<"${saved%$'\r'}" || fail "'$saved' is not made of the installed lists"

xdotool key --delay 100 alt+f x
wait_exit
echo PASS
