#!/usr/bin/env bash
# Runs one program of the Windows build under 32-bit Wine: the "windows" preset's
# CMAKE_CROSSCOMPILING_EMULATOR, so ctest runs every test program through it. The
# program's exit status is this script's; its output comes when it ends.
#
#   ZV_WINEPREFIX  the Wine prefix (default ~/.cache/zvmisc/wine-i686), made on first use
#
# Wine's own diagnostics are off (WINEDEBUG=-all unless set), and no prompt for add-ons
# that a console program never needs can appear.
set -euo pipefail
export WINEARCH=win32
export WINEPREFIX="${ZV_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zvmisc/wine-i686}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
      wineboot --init >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# One server for a whole test run instead of one per program: it lingers a while after
# the last program ends.
wineserver -p30 </dev/null >/dev/null 2>&1 || true

# Wine's own background processes (device manager, services) start with a program when
# the server is fresh and keep that program's output streams open after it ends, so a
# caller reading them (ctest) would wait for the server to go. The program writes to
# files instead, which are passed on when it ends.
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
set +e
wine "$@" >"$out" 2>"$err"
status=$?
set -e
cat "$out"
cat "$err" >&2
exit "$status"
