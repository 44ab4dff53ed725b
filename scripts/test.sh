#!/usr/bin/env bash
# Builds and runs the whole test suite twice: optimised, and with AddressSanitizer and
# UndefinedBehaviorSanitizer failing on the first finding. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
for preset in release asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done
