#!/usr/bin/env bash
# Start-up of the editor against a bare Qt window, in one private X server: the wall time from
# launch until the process has gone idle with its window mapped, the processor time it used by
# then, and its peak resident memory, each measured by bench/startup_probe to the millisecond.
# The two programs are launched in turns, so that a change in the machine's speed during the run
# falls on both. Prints the median of the runs for each program, and the editor's as a ratio to
# the bare window's.
# Usage: bench/startup.sh BUILD_FOLDER [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-40}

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
awk -v a="$(median nuruka 2)" -v b="$(median bare 2)" -v c="$(median nuruka 3)" \
  -v d="$(median bare 3)" -v e="$(median nuruka 4)" -v f="$(median bare 4)" \
  'BEGIN { printf "%-16s %8.2f× %8.2f× %11.2f×\n", "ratio", a / b, c / d, e / f }'
