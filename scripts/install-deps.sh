#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Gyrolla needs.
# Runs apt through sudo when not root; does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libepoxy-dev libopenal-dev libstb-dev libglm-dev nlohmann-json3-dev
  libpng-dev libjpeg-dev libfreetype-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libcurl4-openssl-dev libvorbis-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev llvm
  fonts-dejavu-core libgl1-mesa-dri libegl-mesa0 libegl1 libgles2 xvfb xauth python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
