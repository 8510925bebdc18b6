#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and
# runs each for a bounded time from its seed corpus. A crash or a broken property fails the run;
# the input that caused it is kept in the corpus folder, so it is replayed from then on.
# Usage: tests/fuzz/run-fuzzers.sh BUILD_FOLDER [SECONDS_PER_TARGET]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
out=$build/fuzz
mkdir -p "$out"

core_sources=("$root/platform/SjisCodec.cpp" "$root/platform/StringList.cpp" "$root/platform/Errors.cpp"
  "$root/document/DocumentText.cpp" "$root/document/DocumentFile.cpp" "$build/platform/Cp932Tables.cpp")
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -I "$root/platform" -I "$root/document" -I "$root/tests/support")

# The core is compiled once; each target links against it.
if [ ! -f "$out/core.a" ] || [ -n "$(find "${core_sources[@]}" -newer "$out/core.a" -print -quit)" ]; then
  rm -f "$out"/core-*.o
  for source in "${core_sources[@]}"; do
    clang++ "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" -c "$source" \
      -o "$out/core-$(basename "$source" .cpp).o"
  done
  rm -f "$out/core.a"
  ar rcs "$out/core.a" "$out"/core-*.o
fi

status=0
for target in word_list codec open_save; do
  source=$root/tests/fuzz/Fuzz$(sed -E 's/(^|_)([a-z])/\U\2/g' <<<"$target").cpp
  clang++ "${flags[@]}" "$source" "$out/core.a" -o "$out/fuzz_$target"
  corpus=$root/tests/fuzz/corpus/$target
  scratch=$(mktemp -d)
  echo "fuzzing $target for ${seconds}s"
  if ! "$out/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=0 \
      -artifact_prefix="$corpus/crash-" "$scratch" "$corpus" >"$out/fuzz_$target.log" 2>&1; then
    echo "FAIL: fuzz_$target found a fault; the reproducer is in $corpus" >&2
    tail -n 30 "$out/fuzz_$target.log" >&2
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
