#!/usr/bin/env bash
# Our idle logic frame against the peer's still one, in alternating rounds: on a shared
# machine the load moves between runs, so each round's ratio is taken from two runs next
# to each other, and the median of the rounds is the figure.
#   bench/peers/idle_ratio.sh [ROUNDS [BENCH_BINARY]]   (defaults: 7, build/school_bench)
set -euo pipefail
rounds=${1:-7}
bin=${2:-build/school_bench}
here=$(cd "$(dirname "$0")" && pwd)
ratios=()
for ((r = 1; r <= rounds; ++r)); do
  peer=$(GODOT_STILL_ONLY=1 bash "$here/godot_idle.sh" | sed -n 's/^godot idle frame: \([0-9.]*\) us.*/\1/p')
  ours=$("$bin" --benchmark_filter='^BM_IdleSchoolLogicFrame(/|$)' --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"/ {print $3}')
  ratio=$(awk -v a="$ours" -v b="$peer" 'BEGIN {printf "%.2f", a / b}')
  ratios+=("$ratio")
  echo "round $r: ours $ours us, peer still $peer us, ratio $ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
echo "median ratio over $rounds rounds: $median"
