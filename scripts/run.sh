#!/usr/bin/env bash
# The main job: builds the module and the command-line host, then runs the host's
# scenario against the stand-in host. Arguments are passed to zvhost.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target zvhost ZVMisc
exec build/release/tools/zvhost "$@"
