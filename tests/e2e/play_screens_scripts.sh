#!/usr/bin/env bash
# Every picture script in docs/screens plays to its end with the command on its first
# lines, as a reader would run it: a script that stops part way (a renamed or moved
# object, a changed way in) leaves its pictures stale. Played in a folder of its own, so
# the committed pictures are left alone.
# Usage: play_screens_scripts.sh SCHOOL_BINARY SCREENS_DIR
set -euo pipefail

school=$(realpath "$1")
screens=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/school-screens-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs/screens"
failed=0
for script in "$screens"/*.txt; do
  name=$(basename "$script")
  line=$(grep -m1 '^# (cd ' "$script" || true)
  if [[ $line != *"&& build/school "*" --script docs/screens/$name)" ]]; then
    echo "FAIL: $name: no command line of the usual shape"
    failed=1
    continue
  fi
  args=${line#*&& build/school }
  args=${args% --script docs/screens/$name)}
  data=$(mktemp -d "$work/data-XXXXXX")
  args=${args//'"$(mktemp -d)"'/$data}
  args=${args//'--photos-dir docs/screens/'/--photos-dir $work/}
  # shellcheck disable=SC2086  # the script's own arguments, split as its reader's shell splits them
  if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=0 "$school" $args --script "$script") >"$work/$name.log" 2>&1; then
    echo "FAIL: $name stops part way:"
    grep -E '^\[error\]' "$work/$name.log" | head -n 3 || tail -n 3 "$work/$name.log"
    failed=1
  else
    echo "ok: $name"
  fi
done
exit "$failed"
