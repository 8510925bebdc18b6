#!/usr/bin/env bash
# Start-up of the editor against a bare Qt window, side by side in one private X server: the time
# from launch until the window is mapped and the process has gone idle (no CPU used for 60 ms),
# and the peak resident memory by then. Prints the median of the runs for each program, and the
# editor's as a ratio to the bare window's.
# Usage: bench/startup.sh BUILD_FOLDER [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-15}

source "$(dirname "$0")/../scripts/x-server.sh"
start_x_server Xvfb -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null
trap stop_x_server EXIT

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Prints "milliseconds peak-KiB" for one launch.
measure() {
  local program=$1 title=$2 start pid mapped_ms ticks idle=0 now
  start=$(date +%s%N)
  "$program" >/dev/null 2>&1 &
  pid=$!
  until timeout 2 xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do sleep 0.005; done
  ticks=$(cpu_ticks "$pid")
  while [ "$idle" -lt 3 ]; do
    sleep 0.02
    now=$(cpu_ticks "$pid")
    if [ "$now" = "$ticks" ]; then idle=$((idle + 1)); else idle=0; ticks=$now; fi
  done
  now=$(date +%s%N)
  local peak
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$(( (now - start) / 1000000 - 60 )) $peak"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# Prints the median time and peak memory of the runs of one program: "milliseconds KiB".
medians() {
  local program=$1 title=$2 results
  measure "$program" "$title" >/dev/null # warm the file cache
  results=$(for _ in $(seq "$runs"); do measure "$program" "$title"; done)
  echo "$(cut -d' ' -f1 <<<"$results" | median) $(cut -d' ' -f2 <<<"$results" | median)"
}

read -r floor_ms floor_kib < <(medians "$build/bench/bare_window" "bare Qt window")
read -r ms kib < <(medians "$build/nuruka" "無題 - ヌルカ")
printf '%-16s %6s ms %8s KiB peak\n' "bare Qt window" "$floor_ms" "$floor_kib" nuruka "$ms" "$kib"
awk -v a="$ms" -v b="$floor_ms" -v c="$kib" -v d="$floor_kib" \
  'BEGIN { printf "ratio            %6.2f×    %8.2f×\n", a / b, c / d }'
