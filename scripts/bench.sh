#!/usr/bin/env bash
# Builds and runs the picture benchmarks against the comparison library and prints the
# ratio table (our time over the reference's: below 1.0 we are faster).
# Usage: scripts/bench.sh [benchmark filter regex]
# BUILD_DIR overrides the build folder of the "bench" preset (build/bench).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --bench
build="${BUILD_DIR:-build/bench}"
filter="${1:-.}"
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target picture_bench -j "$(nproc)"
out="$build/picture_bench.json"
"$build/bench/picture_bench" --benchmark_filter="$filter" --benchmark_out="$out" --benchmark_out_format=json \
  --benchmark_counters_tabular=true
python3 - "$out" <<'PY'
import json, re, sys
rows = json.load(open(sys.argv[1]))["benchmarks"]
print()
print(f"{'benchmark':<58} {'ours us':>11} {'reference us':>12} {'ratio':>7}  reference")
print("-" * 120)
for r in rows:
    name = re.sub(r"/(min_time:[^/]*|iterations:\d+|manual_time)", "", r["name"])
    ratio = r.get("ratio", 0.0)
    flag = "" if ratio <= 1.0 else "  >1"
    print(f"{name:<58} {r.get('ours_us', 0):>11.1f} {r.get('ref_us', 0):>12.1f} {ratio:>7.2f}  {r.get('label', '')}{flag}")
PY
