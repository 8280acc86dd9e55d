#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a
# given time on one core, one after another, then prints the executions.
#
#   fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]     (default: 60, all)
#
# With GMDSS_FUZZ_RUNS=N a target also stops after N executions. With
# GMDSS_FUZZ_JOBS=J each target runs as J processes side by side on one
# corpus (one core each), sharing the N executions; the figures are summed.
# New inputs go to build-fuzz/corpus/<target>/ (the seeds in fuzz/corpus/
# are only read); findings to build-fuzz/findings/. Exits non-zero when a
# target finds something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")

build=build-fuzz
cmake --preset fuzz >/dev/null
# The list of targets is CMake's (fuzz/Targets.cmake), written at configure.
[ ${#targets[@]} -gt 0 ] || mapfile -t targets <"$build/fuzz/targets.txt"
cmake --build --preset fuzz -j 2 --target "${targets[@]/#/fuzz_}"

# Inputs past this size only slow the search down.
max_len=4096

# A small quarantine and no allocation stacks keep the runs fast; replay a
# finding with the default options for the full report.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=8:malloc_context_size=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
summary=()
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  findings="$build/findings"
  mkdir -p "$work" "$findings"
  jobs=${GMDSS_FUZZ_JOBS:-1}
  total=${GMDSS_FUZZ_RUNS:--1}
  [ "$total" -lt 0 ] && each=-1 || each=$(( (total + jobs - 1) / jobs ))
  if [ "$jobs" -gt 1 ]; then echo "== $t: $seconds s, $jobs processes"; else echo "== $t: $seconds s"; fi
  pids=()
  logs=()
  for j in $(seq 1 "$jobs"); do
    log="$build/fuzz-$t.log"
    [ "$jobs" -gt 1 ] && log="$build/fuzz-$t-$j.log"
    logs+=("$log")
    "$build/fuzz/fuzz_$t" "$work" "fuzz/corpus/$t" -dict=fuzz/bank.dict -max_len="$max_len" \
      -max_total_time="$seconds" -runs="$each" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$findings/$t-" >"$log" 2>&1 &
    pids+=($!)
  done
  rc=0
  for pid in "${pids[@]}"; do wait "$pid" || rc=$?; done
  runs=0
  rate=0
  for log in "${logs[@]}"; do
    n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
    r=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
    runs=$((runs + ${n:-0}))
    rate=$((rate + ${r:-0}))
  done
  log=${logs[0]}
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  if [ $rc -ne 0 ]; then
    status=1
    summary+=("$t: FINDING after $runs executions, see ${logs[*]} and $findings/")
  else
    summary+=("$t: $runs executions, $rate/s, coverage ${cov:-?} edges, no finding")
  fi
done
printf '%s\n' "${summary[@]}"
exit $status
