#!/usr/bin/env bash
# run.sh installs what the package depends on and recommends, so that the editor started from a
# checkout has what an installed one has: the platform plugins, Qt's Japanese translations, a
# Japanese font and the Wayland plugin. Of alternatives, one must be installed.
# Argument: the checkout.
set -euo pipefail
checkout=$1
# shellcheck source=SCRIPTDIR/../../scripts/packages.sh
source "$checkout/scripts/packages.sh"

# The named field of the binary package's paragraph, its continuation lines joined.
field() {
  awk -v name="$1" '
    /^Package:/ { binary = 1 }
    binary && $0 ~ "^" name ":" { sub("^" name ": *", ""); value = $0; reading = 1; next }
    reading && /^ / { value = value $0; next }
    { reading = 0 }
    END { print value }' "$checkout/packaging/control"
}

status=0
while read -r entry; do
  [ -n "$entry" ] && [[ "$entry" != '${'* ]] || continue
  found=
  for alternative in ${entry//|/ }; do
    printf '%s\n' "${build_packages[@]}" | grep -qxF "$alternative" && found=1
  done
  if [ -z "$found" ]; then
    echo "FAIL: the package needs '$entry', which run.sh does not install" >&2
    status=1
  fi
done < <({ field Depends; field Recommends; } | tr ',' '\n' | sed -E 's/\([^)]*\)//g; s/^ +| +$//g')
[ "$status" -ne 0 ] || echo PASS
exit "$status"
