#!/usr/bin/env bash
# Start-up of the editor against a bare Qt window, in one private X server: the wall time from
# launch until the process has gone idle with its window mapped, the processor time it used by
# then, and its peak resident memory, each measured by bench/startup_probe to the millisecond.
# The two programs are launched in turns, so that a change in the machine's speed during the run
# falls on both. Prints the median of the runs for each program, and the median of the editor's
# ratios to the bare window's launched just before it.
# Usage: bench/startup.sh BUILD_FOLDER [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-60}

source "$(dirname "$0")/../scripts/x-server.sh"
start_x_server Xvfb -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null
trap stop_x_server EXIT

probe() { "$build/bench/startup_probe" "$@" 2>/dev/null; }

# Warms the file cache, then prints "program idle_ms cpu_ms peak_kib" for every launch.
launches() {
  probe "$build/bench/bare_window" >/dev/null
  probe "$build/nuruka" >/dev/null
  for _ in $(seq "$runs"); do
    read -r _ idle cpu peak < <(probe "$build/bench/bare_window")
    echo "bare $idle $cpu $peak"
    read -r _ idle cpu peak < <(probe "$build/nuruka")
    echo "nuruka $idle $cpu $peak"
  done
}

results=$(launches)
# The median of one column for one program.
median() {
  awk -v program="$1" -v column="$2" '$1 == program { print $column }' <<<"$results" |
    sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

printf '%-16s %9s %9s %12s\n' "" "idle, ms" "CPU, ms" "peak, KiB"
for program in bare nuruka; do
  printf '%-16s %9s %9s %12s\n' "$program" "$(median "$program" 2)" "$(median "$program" 3)" \
    "$(median "$program" 4)"
done
# Each launch of the editor over the bare window's just before it, so that a change in the
# machine's speed cancels out; the median of each column.
pair_ratio() {
  awk -v column="$1" '$1 == "bare" { floor = $column } $1 == "nuruka" { print $column / floor }' \
    <<<"$results" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}
printf '%-16s %8.2f× %8.2f× %11.2f×\n' "ratio" "$(pair_ratio 2)" "$(pair_ratio 3)" "$(pair_ratio 4)"
