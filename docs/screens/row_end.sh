#!/bin/sh
# The right end of the row at 16:9, 4:3 and 20:9, the camera as far right as it goes:
#   docs/screens/row_end.sh [GAME [NAME]]
# from the top of the checkout. GAME is the game binary (default build/school); NAME names
# the pictures docs/screens/NAME_16x9.png, NAME_4x3.png and NAME_20x9.png (default row_end).
# Each run plays in a fresh data folder, never in the player's saved world.
set -eu
game=${1:-build/school}
name=${2:-row_end}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for screen in 1280x720:16x9 1024x768:4x3 1600x720:20x9; do
  size=${screen%%:*}
  aspect=${screen#*:}
  printf 'frames 3\ncamera 1000\nframes 3\nscreenshot %s\n' "docs/screens/${name}_${aspect}.png" >"$dir/play.txt"
  "$game" --headless --scene Main --width "${size%x*}" --height "${size#*x}" --data-dir "$dir/$aspect" \
    --script "$dir/play.txt"
done
