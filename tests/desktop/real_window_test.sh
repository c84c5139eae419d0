#!/usr/bin/env bash
# The game in a real X11 window on Xvfb, played with real mouse events from xdotool:
# it starts, a drag over empty wall scrolls the row, a click on the camera button keeps
# a photo without the button, SIGTERM closes it with the row saved, and the saved row
# comes back. Leaves a screenshot of the window in OUT_DIR.
# Usage: real_window_test.sh SCHOOL_BINARY OUT_DIR
# Exit 77 (ctest: skipped) only when Xvfb cannot start; every other fault fails.
set -euo pipefail

school=$1
out=$2
app_id=org.schoolplayset.School
title=School
width=800
height=450

mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/school-window-XXXXXX")
data=$work/data
photos=$work/photos
xvfb_pid=
game_pid=

cleanup() {
  if [[ -n $game_pid ]]; then kill -KILL "$game_pid" 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then kill -TERM "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

step() { echo "== $*"; }
fail() {
  echo "FAIL: $*"
  if [[ -f $work/game.log ]]; then
    echo "--- the game's log"
    cat "$work/game.log"
  fi
  exit 1
}
game_alive() { [[ -n $game_pid ]] && kill -0 "$game_pid" 2>/dev/null; }

# wait_for SECONDS WHAT COMMAND...: until COMMAND succeeds; fails after SECONDS or when the game is gone.
wait_for() {
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit))
  until "$@"; do
    game_alive || fail "the game ended while waiting for $what"
    ((SECONDS < deadline)) || fail "no $what after $limit s"
    sleep 0.1
  done
}

for tool in xdotool import sqlite3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install_deps.sh installs it)"
done

# --- an X server of our own, on the first free display ------------------------------
step "starting Xvfb"
if ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (tools/install_deps.sh installs it)"
  exit 77
fi
Xvfb -displayfd 3 -screen 0 1024x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
deadline=$((SECONDS + 30))
until grep -q '[0-9]' "$work/display" 2>/dev/null; do
  if ! kill -0 "$xvfb_pid" 2>/dev/null || ((SECONDS >= deadline)); then
    echo "SKIPPED: Xvfb cannot start: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
    exit 77
  fi
  sleep 0.1
done
export DISPLAY=:$(tr -dc '0-9' <"$work/display")
echo "display $DISPLAY"

# --- helpers on the game ---------------------------------------------------------------
start_game() {
  # The GL driver's allocations look like leaks to a sanitizer build; our own code is checked elsewhere.
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
    "$school" --windowed --width "$width" --height "$height" --mute --data-dir "$data" --photos-dir "$photos" "$@" \
    >"$work/game.log" 2>&1 &
  game_pid=$!
}
scene_started() { grep -q "scene \"$1\" started" "$work/game.log"; }
find_window() {
  window=$(xdotool search --onlyvisible --class "$app_id" 2>/dev/null | head -n 1)
  [[ -n $window ]]
}
# The saved camera x, or nothing when the store has none yet (read while the game runs, as is safe).
saved_camera() {
  sqlite3 -readonly "$data/prefs.sqlite3" "SELECT value FROM prefs WHERE key = 'CAMERA_POSITION';" 2>/dev/null
}
camera_past() {
  local x
  x=$(saved_camera) || return 1
  [[ -n $x ]] && awk -v x="$x" -v min="$1" 'BEGIN { exit !(x + 0 > min) }'
}
# A left click at window pixels X Y.
click_at() { xdotool mousemove --window "$window" "$1" "$2" sleep 0.1 mousedown 1 sleep 0.15 mouseup 1; }
# A slow press-and-drag along row Y from X0 to X1, with pauses so that every step lands in its own frames.
drag() {
  local x0=$1 x1=$2 y=$3 steps=24 i
  local chain=(mousemove --window "$window" "$x0" "$y" sleep 0.2 mousedown 1 sleep 0.2)
  for ((i = 1; i <= steps; ++i)); do
    chain+=(mousemove --window "$window" $((x0 + (x1 - x0) * i / steps)) "$y" sleep 0.05)
  done
  chain+=(sleep 0.2 mouseup 1)
  xdotool "${chain[@]}"
}

# --- the game starts ------------------------------------------------------------------
step "starting the game"
# The way in: the splash opens the home page by itself; a click on its play button
# (320 reference px, 215 below the centre of a 1080-high canvas) leads into the school.
start_args=()
reach_main() {
  wait_for 60 'the home page' scene_started HomePage
  click_at $((width / 2)) $((height / 2 + 215 * height / 1080))
  wait_for 60 'the school after play' scene_started Main
}

start_game "${start_args[@]}"
wait_for 60 "a visible window of class $app_id" find_window
name=$(xdotool getwindowname "$window")
[[ $name == "$title" ]] || fail "the window is called \"$name\", not \"$title\""
xdotool search --classname "$app_id" >/dev/null || fail "the window's WM_CLASS name is not $app_id"
reach_main

# --- a drag over empty wall scrolls the row ----------------------------------------------
# The wall above the first room's windows is bare at this size: nothing there takes a finger.
step "dragging over the wall"
before=$(saved_camera || true)
drag 660 260 130
# A frame that stalls for the whole drag would see a tap; a second drag tells that from a fault.
if ! (wait_for 15 'a saved camera' camera_past 2.0) >/dev/null; then
  echo "the first drag did not scroll (saved camera \"$(saved_camera || true)\"); dragging again"
  drag 660 260 130
  wait_for 30 "a saved camera past 2 units after the drag (it was \"$before\")" camera_past 2.0
fi
echo "saved camera x: \"$before\" before, $(saved_camera) after"

step "screenshot of the window"
import -window "$window" "$out/real_window.png"
colours=$(identify -format '%k' "$out/real_window.png")
((colours > 200)) || fail "the window's picture has only $colours colours: nothing was drawn"
echo "screenshot $out/real_window.png ($colours colours)"

# --- the camera button keeps a photo from the window's own frame ---------------------------
# The button sits at the top left: its purple ring at (62, 30) on a 1280 x 720 screen.
step "a photo"
click_at $((62 * height / 720)) $((57 * height / 720))
photo_kept() { compgen -G "$photos/school-*.png" >/dev/null; }
wait_for 30 'a photo in the photos folder' photo_kept
sleep 0.5  # written whole under its name, by the writer thread
photo=$(compgen -G "$photos/school-*.png" | head -n 1)
size=$(identify -format '%wx%h' "$photo") || fail "the photo $photo is not a picture"
[[ $size == "${width}x${height}" ]] || fail "the photo is $size, not the window's ${width}x${height}"
ring=$(convert "$photo" -format '%[fx:int(255*p{'$((62 * height / 720))','$((30 * height / 720))'}.r)] %[fx:int(255*p{'$((62 * height / 720))','$((30 * height / 720))'}.g)] %[fx:int(255*p{'$((62 * height / 720))','$((30 * height / 720))'}.b)]' info:)
read -r r g b <<<"$ring"
if ((r > 150 && g < 160 && b > 170)); then fail "the camera button is in the photo (purple $ring where its ring is)"; fi
echo "photo $photo ($size; $ring where the button's ring is on the screen)"

# --- SIGTERM closes the game with the row saved ------------------------------------------
step "SIGTERM"
shown=$(saved_camera)
kill -TERM "$game_pid"
deadline=$((SECONDS + 30))
while kill -0 "$game_pid" 2>/dev/null; do
  ((SECONDS < deadline)) || fail "the game did not end within 30 s of SIGTERM"
  sleep 0.1
done
code=0
wait "$game_pid" || code=$?
game_pid=
((code == 0)) || fail "the game ended with code $code after SIGTERM"
[[ $(sqlite3 "$data/prefs.sqlite3" "PRAGMA integrity_check;") == ok ]] || fail "the store is damaged"
[[ ! -s $data/prefs.sqlite3-wal ]] || fail "the store's WAL was left behind: the game did not close it"
camera_past 2.0 || fail "the saved camera x \"$(saved_camera)\" does not keep the scroll"
if grep -q '^\[error\]' "$work/game.log"; then fail "the game logged errors"; fi

# --- the saved row comes back ----------------------------------------------------------
step "the next start"
ASAN_OPTIONS=detect_leaks=0 "$school" --headless --scene Main --frames 2 --data-dir "$data" \
  --dump-state "$work/next.json" >"$work/next.log" 2>&1 || fail "the next start failed: $(cat "$work/next.log")"
next_x=$(awk '/"camera"/ { getline; gsub(/[^-0-9.eE+]/, ""); print; exit }' "$work/next.json")
awk -v a="$next_x" -v b="$shown" 'BEGIN { d = a - b; exit !(d < 0.01 && d > -0.01) }' ||
  fail "the next start puts the camera at x \"$next_x\", not at the saved $shown"
echo "the next start shows x $next_x"
echo "PASS"
