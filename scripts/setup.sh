#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the run need.
# Idempotent: asks apt only for what is missing, and updates the index only then.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  protobuf-compiler libprotobuf-dev
  libboost-system-dev libboost-locale-dev libboost-date-time-dev libboost-regex-dev
  libboost-program-options-dev
  rapidjson-dev liblua5.1-0-dev libzmq3-dev cppzmq-dev libssl-dev liblog4cpp5-dev
  libcurl4-openssl-dev
  libgtk-3-dev libcairo2-dev libpango1.0-dev libgdk-pixbuf-2.0-dev libwebkit2gtk-4.1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth libxtst-dev xdotool
  poppler-utils
  fonts-noto-cjk fonts-dejavu-core tzdata
  openssl coreutils
  python3 python3-numpy python3-zmq python3-protobuf python3-cairo
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
