#!/usr/bin/env bash
# Two builds of the package from one source give the same bytes: one in the checkout's build-deb/,
# the other later from a copy of the sources in another folder, with other file times, built into
# a folder outside it. On a difference it names the archive members and files that differ.
# Argument: the checkout.
set -euo pipefail
checkout=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$checkout/packaging/build-deb" >"$work/first.log" 2>&1 || fail "the first build failed: $(tail -n 20 "$work/first.log")"
first=$(tail -n 1 "$work/first.log")

mkdir -p "$work/elsewhere/sources"
tar -C "$checkout" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/elsewhere/sources" -xf -
find "$work/elsewhere/sources" -exec touch --no-dereference --date='2031-02-03 04:05:06' {} +
"$work/elsewhere/sources/packaging/build-deb" "$work/second-build" >"$work/second.log" 2>&1 ||
  fail "the second build failed: $(tail -n 20 "$work/second.log")"
second=$(tail -n 1 "$work/second.log")

cmp -s "$first" "$second" && { echo PASS; exit 0; }
for deb in "$first" "$second"; do
  folder=$work/unpacked-$([ "$deb" = "$first" ] && echo first || echo second)
  mkdir -p "$folder/files"
  ar tv "$deb" >"$folder/members"
  dpkg-deb --contents "$deb" >"$folder/contents"
  dpkg-deb --raw-extract "$deb" "$folder/files"
done
fail "the two builds differ:
$(diff "$work/unpacked-first/members" "$work/unpacked-second/members")
$(diff "$work/unpacked-first/contents" "$work/unpacked-second/contents")
$(diff -r --no-dereference "$work/unpacked-first/files" "$work/unpacked-second/files")"
