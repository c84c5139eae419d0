#!/usr/bin/env bash
# `make install`'s step on a staging folder (DESTDIR) and a prefix of its own: the binary,
# its content, a valid desktop file and the icons land where the desktop looks for them,
# and the installed binary plays from its installed content with no environment variable.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail

build=$1
app_id=org.schoolplayset.School
prefix=/opt/school-test
stage=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/school-install-XXXXXX")")  # as the binary sees its own folder
trap 'rm -rf "$stage"' EXIT
root=$stage$prefix

fail() {
  echo "FAIL: $*"
  exit 1
}

DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$stage/install.log" ||
  fail "cmake --install failed: $(cat "$stage/install.log")"

for f in bin/school share/school/assets/scenes/Main.json share/school/assets/sprites/app_icon.svg \
  share/applications/$app_id.desktop share/icons/hicolor/scalable/apps/$app_id.svg; do
  [[ -f $root/$f ]] || fail "$prefix/$f was not installed"
done
[[ -x $root/bin/school ]] || fail "the installed binary is not executable"
compgen -G "$root/share/school/assets/sounds/*.wav" >/dev/null || fail "no sounds were installed"
if find "$root" -name '*.md' | grep -q .; then fail "the docs of the source tree were installed as content"; fi

desktop=$root/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
grep -qx 'Categories=Game;KidsGame;' "$desktop" || fail "the desktop file is not in Game and KidsGame"
grep -qx "Exec=$prefix/bin/school" "$desktop" || fail "the desktop file does not start $prefix/bin/school"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop file does not name the icon $app_id"
grep -qx "StartupWMClass=$app_id" "$desktop" || fail "the desktop file does not match the window's class"

for size in 16 24 32 48 64 128 256 512; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [[ -f $png ]] || fail "no ${size} px icon"
  got=$(identify -format '%wx%h' "$png")
  [[ $got == "${size}x${size}" ]] || fail "the ${size} px icon is $got"
done

# Away from the source tree, with no SCHOOL_ASSETS: the installed content and sounds are used.
cd "$stage"
env -u SCHOOL_ASSETS ASAN_OPTIONS=detect_leaks=0 "$root/bin/school" --headless --scene Main --frames 3 \
  --data-dir "$stage/data" --dump-state "$stage/dump.json" >"$stage/run.log" 2>&1 ||
  fail "the installed binary failed: $(cat "$stage/run.log")"
grep -qx "\[info\] content from $root/share/school/assets" "$stage/run.log" ||
  fail "the installed binary did not use its installed content: $(cat "$stage/run.log")"
if grep -q 'sounds folder .* not found\|^\[error\]' "$stage/run.log"; then fail "$(cat "$stage/run.log")"; fi
grep -q '"scene": "Main"' "$stage/dump.json" || fail "the installed game did not reach the school"
echo "PASS"
