#!/usr/bin/env bash
# Builds and runs the whole test suite: on Linux optimised, and with AddressSanitizer and
# UndefinedBehaviorSanitizer failing on the first finding, and the tests that run threads
# and child processes once more under ThreadSanitizer; then as the 32-bit Windows DLL
# (mingw-w64, i686) with every test program run under Wine. Installs what it needs
# first. Every build runs even when an earlier one fails; the script fails when any does.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${ZV_JOBS:-$(nproc)}  # ZV_JOBS caps the parallelism on a shared machine
failed=()

# run_build <preset>: configure, build and test one build; a failing step ends that build.
run_build() {
  local preset="$1"
  echo "== $preset: configure and build"
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset" -j "$jobs"; then
    failed+=("$preset (build)")
    return
  fi
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs" || failed+=("$preset (tests)")
}

# The tests of threads and child processes under ThreadSanitizer: two programs only.
tsan_tests='^(ProcessTest|WindowStationTest|CrossProcessStationTest|VideoPlayerHostTest)\.'
run_tsan() {
  echo "== tsan: configure and build the tests of threads and processes"
  if ! cmake --preset tsan >/dev/null ||
    ! cmake --build --preset tsan -j "$jobs" --target win32_tests zvmisc_publish_tests; then
    failed+=("tsan (build)")
    return
  fi
  echo "== tsan: test"
  ctest --preset tsan -j "$jobs" -R "$tsan_tests" || failed+=("tsan (tests)")
}

if bash scripts/setup.sh; then
  run_build release
  run_build asan
  run_tsan
else
  failed+=("Linux setup")
fi

echo "== windows: toolchain, Wine and the libraries built for the target"
if bash scripts/setup.sh --windows && bash scripts/windows-deps.sh; then
  run_build windows
else
  failed+=("Windows setup")
fi

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "== failed: ${failed[*]}"
  exit 1
fi
echo "== all builds passed"
