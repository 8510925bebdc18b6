#!/usr/bin/env bash
# The manual pages render without a warning from groff, and the Japanese one without a space after
# 。 or 、 where its source breaks a line: Japanese puts no space between words, but roff turns
# every line break of the source into one. It is rendered both plainly and with groff's Japanese
# line breaking (-mja), as manual viewers do either.
# Argument: the folder of the manual pages.
set -euo pipefail
pages=$1
status=0

render() {
  groff -k -ww -Tutf8 -man "$@" 2>&1 | sed 's/\x1b\[[0-9;]*m//g; s/.\x08//g'
}

for page in "$pages/nuruka.1" "$pages/ja/nuruka.1"; do
  warnings=$(groff -k -ww -z -Tutf8 -man "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "FAIL: $page: $warnings" >&2
    status=1
  fi
done
for options in "" -mja; do
  # shellcheck disable=SC2086 # no option, or one
  spaced=$(render $options "$pages/ja/nuruka.1" | grep -E '[。、] ' || true)
  if [ -n "$spaced" ]; then
    echo "FAIL: spaces after 。 or 、 in the Japanese page rendered with '$options':" >&2
    echo "$spaced" >&2
    status=1
  fi
done
[ "$status" -ne 0 ] || echo PASS
exit "$status"
