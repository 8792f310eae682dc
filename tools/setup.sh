#!/usr/bin/env bash
# Installs what Tanrok needs on Debian 12, and only what is missing; safe to run
# again. One or more lists by name:
#   run      building and playing the game ('make run')
#   windows  cross-compiling tanrok.exe ('make windows')
#   web      building the page with emscripten ('make web')
#   test     the tests, the benchmarks, the fuzz and sanitizer builds, the Windows
#            build played under Wine and the page in headless Chromium ('make
#            test'); holds the other three
set -euo pipefail

# The compiler and build tools; SDL2 and libX11 (the SDL host calls libX11 itself)
# for the window, zlib for its icon's PNG; FreeType and fontconfig for the text,
# with the faces the boxes and the name dialog ask for; windres, which compiles the
# resource script.
run=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev
  fonts-dejavu-core fonts-ipafont-gothic
  zlib1g-dev
  binutils-mingw-w64-x86-64
)
windows=(
  build-essential cmake ninja-build
  binutils-mingw-w64-x86-64 g++-mingw-w64-x86-64
)
# emscripten (with its clang, binaryen and Node.js); windres for the resources.
web=(
  cmake ninja-build
  binutils-mingw-w64-x86-64
  emscripten
)
# GoogleTest and Google Benchmark; libpng for the tests that read screenshots; zlib
# for the headless host's screenshots; clang for the fuzz targets; an X server, a
# window manager (openbox) for the decorations, xdotool, xwininfo, ImageMagick and
# Python with PIL for the tests of the real window; Wine for tanrok.exe; Chromium
# for the page; the validators of the desktop entry and the AppStream file, and man.
test=(
  "${run[@]}" "${windows[@]}" "${web[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  zlib1g-dev
  clang libclang-rt-14-dev
  xvfb openbox xdotool x11-utils imagemagick
  python3 python3-pil
  wine wine64 fonts-wine
  chromium
  appstream desktop-file-utils man-db
)
# The web tests' driver comes from npm with Node.js; a Node.js from elsewhere that
# brings its own npm is left as it is.
if ! command -v npm >/dev/null 2>&1; then
  test+=(nodejs npm)
fi

if (($# == 0)); then
  echo "usage: tools/setup.sh run|windows|web|test..." >&2
  exit 2
fi
packages=()
for list in "$@"; do
  case $list in
    run) packages+=("${run[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    web) packages+=("${web[@]}") ;;
    test) packages+=("${test[@]}") ;;
    *) echo "setup: no package list '$list' (run, windows, web or test)" >&2; exit 2 ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
