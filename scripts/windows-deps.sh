#!/usr/bin/env bash
# Builds the third-party libraries of the Windows build (i686-w64-mingw32) from their
# Debian source packages and installs them into a cache folder, which later runs reuse.
# Prints progress only. The cache's prefix folder is what cmake/mingw-i686.cmake reads
# (it computes the same default).
#
#   ZV_WIN_DEPS_CACHE  the cache folder (default ~/.cache/zvmisc/windows-i686)
#   JOBS               parallel compile jobs (default 8)
#
# One library is one line of the table below: name, Debian source package, CMake options.
# A library is rebuilt when its line or the toolchain file changes; the others stay.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${ZV_WIN_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zvmisc/windows-i686}"
prefix="$cache/prefix"
jobs="${JOBS:-8}"
toolchain="$root/cmake/mingw-i686.cmake"

common=(-DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF)
libraries=(
  "googletest|googletest|-DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON"
  "libjpeg-turbo|libjpeg-turbo|-DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF"
  "libpng|libpng1.6|-DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF"
  "libzip|libzip|-DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF"
  "pugixml|pugixml|"
  "highway|highway|-DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_EXAMPLES=OFF -DHWY_ENABLE_CONTRIB=OFF -DHWY_ENABLE_INSTALL=ON -DHWY_WARNINGS_ARE_ERRORS=OFF"
  "freetype|freetype|-DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON"
  "curl|curl|-DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_ZLIB=ON -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DCURL_DISABLE_LDAP=ON -DHTTP_ONLY=ON -DBUILD_CURL_EXE=OFF -DENABLE_MANUAL=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none"
)

# apt-get source needs deb-src entries; a fresh machine has binary sources only, so add
# the source side of the Debian archives it already uses, in a file of our own.
ensure_deb_src() {
  if grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  local out=/etc/apt/sources.list.d/zvmisc-deb-src.sources
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [[ -f "$f" ]] || continue
      # deb822 stanzas of Debian's own archives, with Types turned to deb-src.
      awk 'BEGIN{RS=""; ORS="\n\n"} /URIs:[^\n]*debian\.(org|net)/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f"
    done
    if [[ -f /etc/apt/sources.list ]]; then
      sed -nE 's/^deb (\[[^]]*\] )?(\S*debian\.(org|net)\S*) (\S+) (.*)$/Types: deb-src\nURIs: \2\nSuites: \4\nComponents: \5\n/p' \
        /etc/apt/sources.list
    fi
  } | $sudo tee "$out" >/dev/null
  $sudo apt-get update -qq
}

# Fetches and unpacks a source package into a folder: the newest version first, then the
# older ones the archive lists (a mirror may lack the newest version's files).
fetch_source() {
  local package="$1" work="$2" version
  for version in $(apt-cache showsrc "$package" | awk '/^Version:/ {print $2}' | sort -rV | uniq); do
    if (cd "$work" && apt-get source -qq "$package=$version" >"$work/source.log" 2>&1); then return; fi
    find "$work" -mindepth 1 -maxdepth 1 ! -name source.log -exec rm -rf {} +
  done
  cat "$work/source.log" >&2
  echo "windows-deps: no source of $package could be fetched" >&2
  exit 1
}

toolchain_hash="$(sha256sum "$toolchain" | cut -c1-16)"
mkdir -p "$cache/stamps" "$prefix"
for entry in "${libraries[@]}"; do
  IFS='|' read -r name package options <<<"$entry"
  stamp="$cache/stamps/$name"
  want="$package|$options|$toolchain_hash"
  if [[ -f "$stamp" && "$(cat "$stamp")" == "$want" ]]; then continue; fi
  ensure_deb_src
  echo "windows-deps: building $name from the Debian source package $package"
  work="$cache/work/$name"
  rm -rf "$work"
  mkdir -p "$work"
  fetch_source "$package" "$work"
  src="$(find "$work" -mindepth 1 -maxdepth 1 -type d ! -name build | head -n1)"
  # shellcheck disable=SC2086
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZV_WIN_PREFIX="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR= -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${common[@]}" $options >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }
  rm -rf "$work"
  echo "$want" >"$stamp"
done
