#!/usr/bin/env bash
# Installs what building, running and testing Tanrok needs on Debian 12, and only
# what is missing. Run by 'make run' and 'make test'; safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libfreetype-dev libfontconfig-dev zlib1g-dev
  binutils-mingw-w64-x86-64 g++-mingw-w64-x86-64
  wine wine64 fonts-wine
  fonts-dejavu-core fonts-ipafont-gothic
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils libx11-dev imagemagick
  python3 python3-pil
  appstream desktop-file-utils man-db
)

missing=()
for p in "${packages[@]}"; do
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
