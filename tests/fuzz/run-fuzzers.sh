#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time from its seed corpus. A crash or a broken property
# fails the run; the input that caused it is kept in the corpus folder, so it is replayed from then
# on. The targets come from a build configured with clang and -DNURUKA_FUZZERS=ON (see test.sh).
# Usage: tests/fuzz/run-fuzzers.sh FUZZ_BUILD_FOLDER [SECONDS_PER_TARGET]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
out=$build/tests/fuzz

status=0
for target in word_list codec open_save; do
  fuzzer=$out/fuzz_$target
  if [ ! -x "$fuzzer" ]; then
    echo "FAIL: $fuzzer is missing; build the target fuzzers in a build configured for fuzzing" >&2
    status=1
    continue
  fi
  corpus=$root/tests/fuzz/corpus/$target
  scratch=$(mktemp -d)
  echo "fuzzing $target for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -max_len=4096 -print_final_stats=0 \
      -artifact_prefix="$corpus/crash-" "$scratch" "$corpus" >"$out/fuzz_$target.log" 2>&1; then
    echo "FAIL: fuzz_$target found a fault; the reproducer is in $corpus" >&2
    tail -n 30 "$out/fuzz_$target.log" >&2
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
