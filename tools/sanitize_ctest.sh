#!/usr/bin/env bash
# The tests under the sanitizers, from the sanitizer build folder given.
# LeakSanitizer's own tracer now and then crashes at a process's exit while it stops the
# threads Mesa keeps ("Tracer caught signal 11"), after the test itself has passed. Only
# when every failure of a run could be that, the failed tests run once more; any other
# failure, or a second one, fails the run.
set -uo pipefail
cd "$1" || exit 2
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
ctest --output-on-failure "$@" 2>&1 | tee "$log"
[ "${PIPESTATUS[0]}" -eq 0 ] && exit 0
failed=$(grep -c '\*\*\*Failed\|\*\*\*Exception\|\*\*\*Timeout\|Not Run' "$log")
tracer=$(grep -c 'Tracer caught signal' "$log")
if [ "$tracer" -eq 0 ] || [ "$tracer" -lt "$failed" ]; then exit 1; fi
echo "LeakSanitizer's tracer crashed in $tracer of $failed failed tests: running them once more"
ctest --output-on-failure --rerun-failed
