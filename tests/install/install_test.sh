#!/usr/bin/env bash
# The game installed as `cmake --install BUILD --prefix P` installs it, then the prefix moved
# elsewhere, as a packager or a user with a tarball would:
#   install_test.sh BUILD VERSION layout     the files are where desktops look, and valid
#   install_test.sh BUILD VERSION relocated  the moved program runs from "/" on its own data
set -euo pipefail
build=$1
version=$2
mode=$3
id=io.github.tideclimb.Tideclimb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "install test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/first" >"$work/install.log" || { cat "$work/install.log"; fail "the install failed"; }
mv "$work/first" "$work/moved"
p=$work/moved
game=$p/bin/tideclimb
[ -x "$game" ] || fail "no program at bin/tideclimb"

# The game as a player starts it: from wherever, with nothing of the build tree around it.
play() {
  (cd / && env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null XDG_DATA_HOME="$work/data" \
     XDG_CONFIG_HOME="$work/config" "$game" "$@")
}

# WIDTH HEIGHT of a PNG, from its header.
png_size() {
  local b
  read -r -a b < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3])) $(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

if [ "$mode" = layout ]; then
  desktop-file-validate "$p/share/applications/$id.desktop" || fail "the desktop entry does not validate"
  grep -qx "Icon=$id" "$p/share/applications/$id.desktop" || fail "the desktop entry names another icon"
  appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" ||
    { cat "$work/appstream.log"; fail "the metainfo does not validate"; }
  grep -q "<release version=\"$version\"" "$p/share/metainfo/$id.metainfo.xml" || fail "the metainfo lacks release $version"
  for size in 16 22 24 32 48 64 128 256 512; do
    icon=$p/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || fail "no ${size} px icon"
    [ "$(png_size "$icon")" = "$size $size" ] || fail "the ${size} px icon is $(png_size "$icon")"
  done
  grep -q "<svg" "$p/share/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"
  # The window's icon comes with the data, rendered like every other drawing.
  [ "$(png_size "$p/share/tideclimb/assets/ui/AppIcon.png")" = "256 256" ] || fail "no window icon in the data"
  [ -f "$p/share/tideclimb/assets/audio/jump.wav" ] || fail "the data lacks the rendered sound clips"
  [ -z "$(find "$p/share/tideclimb/assets" -name '*.svg' -o -name CMakeLists.txt)" ] || fail "the data holds build sources"
  man=$p/share/man/man6/tideclimb.6
  groff -man -ww -z "$man" 2>"$work/man.log" && [ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "the man page has faults"; }
  grep -q "\"Tideclimb $version\"" "$man" || fail "the man page is not of version $version"
  # Every option the program lists is in the man page.
  for option in $(play --help | grep -oE '^  --[a-z-]+' | sort -u); do
    grep -qF -- "$(echo "$option" | sed 's/-/\\-/g')" "$man" || fail "the man page does not describe $option"
  done
  [ "$(play --version)" = "tideclimb $version" ] || fail "--version says '$(play --version)'"
elif [ "$mode" = relocated ]; then
  # The data checked is the installed copy, found beside the program, not the source tree.
  play --check >"$work/check.log" 2>&1 || { cat "$work/check.log"; fail "--check found problems"; }
  checked=$(sed -n 's/^checked [0-9]* files under \(.*\): [0-9]* problem.*/\1/p' "$work/check.log")
  [ -n "$checked" ] && [ "$(realpath "$checked")" = "$(realpath "$p/share/tideclimb/assets")" ] ||
    { cat "$work/check.log"; fail "the moved program did not check its own data"; }
  # Under strace, which LeakSanitizer cannot work beside (a sanitizer build leaves it out here).
  play() {
    (cd / && env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null XDG_DATA_HOME="$work/data" \
       XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS=detect_leaks=0 \
       strace -f -qq -e trace=%file -o "$work/files.log" "$game" "$@")
  }
  play --headless --level 1 --seconds 2 >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "the moved program did not run the level"; }
  # Nothing of the build or the source tree is looked at: the install stands on its own.
  source=$(cd "$(dirname "$0")/../.." && pwd)
  if grep -E "\"($(realpath "$build")|$source)/" "$work/files.log" | head -5 | grep .; then
    fail "the moved program looked into the build or source tree"
  fi
else
  fail "unknown mode $mode"
fi
echo "install test ($mode): ok"
