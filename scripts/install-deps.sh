#!/usr/bin/env bash
# Installs every Debian package the project needs to build, play and test.
# Safe to run again: when everything is already present it does nothing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config make
  # engine libraries
  libsdl2-dev libbullet-dev libopenal-dev libsqlite3-dev nlohmann-json3-dev
  libstb-dev libglm-dev libgles-dev libegl-dev
  # icons drawn as SVG, rendered to PNG at build time
  librsvg2-bin
  # links open in the desktop's browser
  xdg-utils
  # tests and benchmarks; strace shows what files a copy of the game moved out of the tree opens
  libgtest-dev libgmock-dev libbenchmark-dev strace
  # the man page checked for faults
  groff-base
  # fuzz targets: clang and its libFuzzer and sanitizer runtimes; llvm-symbolizer, so that
  # sanitizer and fuzzer reports name functions and lines
  clang libclang-rt-14-dev llvm-14
  # the install's desktop entry and AppStream metainfo, checked by the tests
  desktop-file-utils appstream
  # rendering tests in a virtual X display, and real key presses faked in it (XTest)
  xvfb xauth libgl1-mesa-dri mesa-utils libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
