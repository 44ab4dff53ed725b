#!/usr/bin/env bash
# Installs every build and test dependency from Debian packages by name.
# Idempotent: when everything is present it returns at once without touching apt.
# Usage: scripts/setup.sh [--bench]   (--bench adds the benchmark-only comparison library)
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libpugixml-dev libcurl4-openssl-dev libzip-dev
  libjpeg62-turbo-dev libpng-dev libpcre2-dev nettle-dev uuid-dev
  libfreetype-dev fonts-wqy-microhei
)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(libopencv-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
