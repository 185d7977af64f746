#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: does nothing (and says nothing) when everything is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang-format ccache
  # tests and benchmarks; clang and its runtime for the fuzz targets
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # engine libraries
  nlohmann-json3-dev libsdl2-dev libepoxy-dev libbullet-dev libsqlite3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libpng-dev libstb-dev libvorbis-dev
  libmeshoptimizer-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  # headless rendering for tests and screenshots
  xvfb xauth libgl1-mesa-dri libegl-mesa0
  # fonts the UI draws with
  fonts-play fonts-dseg fonts-dejavu-core
  # sound checks and asset preparation
  sox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "bootstrap: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
