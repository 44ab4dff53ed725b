#!/usr/bin/env bash
# Builds the release build with the picture benchmarks (preset "bench": the same flags as
# the build that ships), runs them pinned to one core and prints the table: medians of
# five repetitions, our time, the reference's, their ratio (below 1.0 we are faster), the
# fraction of a plain in-place pass for the point kernels, and each row's goal. Every row
# that misses its goal is marked "<<".
# Usage: scripts/bench.sh [benchmark filter regex]
# BUILD_DIR overrides the build folder of the "bench" preset (build/bench); CPU the core
# the benchmark runs on (default 2). Run it on a quiet machine: see `uptime`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --bench
build="${BUILD_DIR:-build/bench}"
filter="${1:-.}"
cpu="${CPU:-2}"
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target picture_bench -j 8
out="$build/picture_bench.json"
echo "load: $(uptime)"
taskset -c "$cpu" "$build/bench/picture_bench" --benchmark_filter="$filter" --benchmark_out="$out" \
  --benchmark_out_format=json --benchmark_counters_tabular=true >/dev/null
python3 - "$out" <<'PY'
import json, re, sys
rows = [r for r in json.load(open(sys.argv[1]))["benchmarks"]
        if r.get("run_type") != "aggregate" or r.get("aggregate_name") == "median"]
print()
print(f"{'benchmark (median of 5)':<52} {'ours ms':>9} {'ref ms':>9} {'ratio':>6} {'of pass':>8}  {'goal':<14} reference")
print("-" * 130)
missed = 0
for r in rows:
    name = re.sub(r"/(min_time:[^/]*|iterations:\d+|repeats:\d+|manual_time)", "", r["name"])
    name = re.sub(r"(/manual_time)?_median$", "", name)
    ours = r.get("ours_us", 0) / 1000
    ref = r.get("ref_us", 0) / 1000
    ratio = r.get("ratio", 0.0)
    frac = r.get("of_pass")
    goals, miss = [], False
    if "goal_ratio" in r:
        goals.append(f"x{r['goal_ratio']:g}")
        miss |= ratio > r["goal_ratio"]
    if "goal_ms" in r:
        goals.append(f"<{r['goal_ms']:g}ms")
        miss |= ours >= r["goal_ms"]
    if "goal_pass" in r:
        goals.append(f"{r['goal_pass']:.0%}pass")
        miss |= frac is None or frac < r["goal_pass"]
    missed += miss
    refs = f"{ref:>9.3f} {ratio:>6.2f}" if "ref_us" in r else f"{'':>9} {'':>6}"
    fs = f"{frac:>8.1%}" if frac is not None else f"{'':>8}"
    print(f"{name:<52} {ours:>9.3f} {refs} {fs}  {' '.join(goals):<14} {r.get('label', '')}{'  <<' if miss else ''}")
print(f"\n{len(rows)} rows, {missed} marked (missing their goal)")
PY
