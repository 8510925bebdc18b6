#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite, then the whole suite
# again built with AddressSanitizer and UndefinedBehaviorSanitizer (but for the soak test and the
# Debian package's tests), then each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/install-deps "${build_packages[@]}" "${test_packages[@]}"
jobs=$(nproc)

# ctest counts a skipped case apart from the passed ones but does not say why it was skipped;
# this prints each one with the reason it gave.
report_skips() {
  awk '/^[0-9]+\/[0-9]+ Test: / { name = $3; reason = "" }
    /: Skipped$/ { getline; reason = $0 }
    /^SKIPPED: / { reason = substr($0, 10) }
    /^Skip regular expression found/ { print "skipped: " name ": " reason }' \
    "$1/Testing/Temporary/LastTest.log"
}

cmake --preset normal >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
report_skips build

cmake --preset sanitizer >/dev/null
cmake --build build-sanitize -j"$jobs"
# The soak test would take too long there, and the package tests check a build of their own.
(source tests/sanitizers/env.sh &&
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -LE 'soak|package')
report_skips build-sanitize

# The fuzz targets, built with clang in a build of their own, where the code they reach is
# instrumented for libFuzzer and checked by the same sanitizers.
cmake --preset fuzz >/dev/null
cmake --build build-fuzz --target fuzzers -j"$jobs"
tests/fuzz/run-fuzzers.sh build-fuzz "${NURUKA_FUZZ_SECONDS:-60}"
