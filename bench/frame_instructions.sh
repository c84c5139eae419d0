#!/bin/bash
# Instructions per measured logic frame, counted by callgrind: steady where timings on a
# shared machine are not, so two builds can be compared exactly.
#   bench/frame_instructions.sh [BENCH_BINARY [BENCHMARK]]
#   (defaults: build/school_bench, BM_IdleSchoolLogicFrame; also BM_MainFrameTenFingersDragging)
set -euo pipefail
# Not part of the game or its tests: valgrind is installed when missing (the Debian
# package, with sudo unless run as root).
if ! command -v valgrind >/dev/null 2>&1; then
  echo "installing valgrind" >&2
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q valgrind >&2
  else
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q valgrind >&2
  fi
fi
bin=${1:-build/school_bench}
name=${2:-BM_IdleSchoolLogicFrame}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*MeasuredFrame*' \
  "$bin" --benchmark_filter="^${name}(/|$)" --benchmark_min_time=0.3 >/dev/null 2>&1
python3 - "$out" "$name" <<'PY'
import re, sys
lines = open(sys.argv[1]).read().split('\n')
ids, total, frames = set(), 0, 0
for l in lines:
    m = re.match(r'c?fn=\((\d+)\) (.*)$', l)
    if m and 'MeasuredFrame' in m.group(2): ids.add(m.group(1))
    if l.startswith(('summary:', 'totals:')): total = int(l.split()[1])
for i, l in enumerate(lines[:-1]):
    m = re.match(r'cfn=\((\d+)\)', l)
    if m and m.group(1) in ids and lines[i + 1].startswith('calls='): frames += int(lines[i + 1][6:].split()[0])
print(f"{sys.argv[2]}: {total // max(frames, 1)} instructions per frame ({frames} frames)")
PY
