#!/usr/bin/env bash
# Installs every build and test dependency from Debian packages by name.
# Idempotent: when everything is present it returns at once without touching apt.
# Usage: scripts/setup.sh [--bench] [--windows]
#   --bench    adds the benchmark-only comparison libraries
#   --windows  the Windows build instead: the i686 mingw-w64 cross compilers, zlib for
#              them, 32-bit Wine (adding the i386 architecture) and what fetching Debian
#              source packages needs (scripts/windows-deps.sh builds the other libraries)
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libpugixml-dev libcurl4-openssl-dev libzip-dev nettle-dev
  libjpeg62-turbo-dev libpng-dev
  libfreetype-dev fonts-wqy-microhei libhwy-dev
  clang libclang-rt-14-dev llvm
)
foreign=""
case "${1:-}" in
  --bench) packages+=(libopencv-dev libturbojpeg0-dev) ;;
  --windows)
    packages=(cmake ninja-build pkg-config dpkg-dev
              gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev wine wine32:i386
              fonts-wqy-microhei)
    foreign="i386"
    ;;
esac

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
if [[ -n "$foreign" ]] && ! dpkg --print-foreign-architectures | grep -qx "$foreign"; then
  $SUDO dpkg --add-architecture "$foreign"
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
