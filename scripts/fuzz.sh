#!/usr/bin/env bash
# Real fuzzing of the fuzz targets with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, preset "fuzz"). Installs what it needs first.
#
# Usage: scripts/fuzz.sh [-t SECONDS] [-j PARALLEL] [-m MEMORY_MB] [TARGET...]
#   -t  how long each target runs (default 300)
#   -j  how many targets run at once (default 8)
#   -m  memory limit of each target in MiB, for the process and for any one allocation
#       (default 2048)
#   TARGET  names of targets (the <Name> of <Name>_fuzz.cpp); default all of them.
#
# Each target starts from its seeds and past failures and grows its corpus under
# build/fuzz/run/<Name>/corpus (kept between runs). An input taking more than 10 s, or
# more memory than the limit, counts as a failure like a crash. Failures are written to
# build/fuzz/run/<Name>/ as crash-*, timeout-*, oom-* or leak-*: a failure that is fixed
# is added to the target's found/ folder, so that the test command replays it for ever.
# At the end each target's executions, peak memory and failures are printed, with the
# slowest input and the highest heap peak of its grown corpus replayed by the optimised
# build; the script exits non-zero when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=300
parallel=8
memory=2048
while getopts "t:j:m:" opt; do
  case "$opt" in
    t) seconds="$OPTARG" ;;
    j) parallel="$OPTARG" ;;
    m) memory="$OPTARG" ;;
    *) sed -n '2,20p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

bash scripts/setup.sh
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzzers
cmake --preset release >/dev/null

declare -A folder
while read -r name inputs; do folder[$name]=$inputs; done < build/fuzz/fuzz_targets.txt
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then mapfile -t targets < <(cut -d' ' -f1 build/fuzz/fuzz_targets.txt | sort); fi
replays=()
for t in "${targets[@]}"; do
  [[ -n "${folder[$t]:-}" ]] || { echo "fuzz: no target $t" >&2; exit 2; }
  replays+=("${t}_replay")
done
cmake --build --preset release -j "$jobs" --target "${replays[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run() {
  local t=$1 dir="build/fuzz/run/$1"
  mkdir -p "$dir/corpus"
  local exe
  exe=$(find build/fuzz -name "${t}_fuzzer" -type f | head -1)
  "$exe" "$dir/corpus" "${folder[$t]}/seeds" $( [[ -d "${folder[$t]}/found" ]] && echo "${folder[$t]}/found" ) \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb="$memory" -malloc_limit_mb="$memory" \
    -artifact_prefix="$dir/" -print_final_stats=1 -close_fd_mask=1 >"$dir/log.txt" 2>&1 || true
}

echo "== fuzzing ${#targets[@]} targets for ${seconds}s each, ${parallel} at a time"
running=0
for t in "${targets[@]}"; do
  rm -f build/fuzz/run/"$t"/{crash,timeout,oom,leak,slow-unit}-* 2>/dev/null || true
  run "$t" &
  running=$((running + 1))
  if [[ $running -ge $parallel ]]; then wait -n; running=$((running - 1)); fi
done
wait

status=0
printf "\n%-18s %12s %9s %10s %12s %12s\n" target executions "rss MiB" failures "slowest ms" "heap MiB"
for t in "${targets[@]}"; do
  dir="build/fuzz/run/$t"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log.txt" | grep -o '[0-9]*$' || echo "?")
  rss=$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$dir/log.txt" | grep -o '[0-9]*$' || echo "?")
  failures=$(find "$dir" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
  measured=$(find build/release -name "${t}_replay" -type f | head -1)
  report=$("$measured" --measure "$dir/corpus" 2>/dev/null || true)
  slow=$(sed -n 's/^slowest input: \([0-9.]*\) ms.*/\1/p' <<<"$report")
  heap=$(sed -n 's/^highest heap peak: \([0-9.]*\) MiB.*/\1/p' <<<"$report")
  printf "%-18s %12s %9s %10s %12s %12s\n" "$t" "$execs" "$rss" "$failures" "${slow:-?}" "${heap:-?}"
  if [[ $failures -gt 0 ]]; then status=1; fi
done
if [[ $status -ne 0 ]]; then echo "fuzz: failures found; see build/fuzz/run/<target>/ and its log.txt" >&2; fi
exit $status
