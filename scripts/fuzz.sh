#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (the fuzz preset: clang-14, ASan + UBSan) and runs
# each one from its seed corpus, one after another on one core.
#
#   scripts/fuzz.sh [--short | --long] [--runs N] [--seconds S] [TARGET...]
#
# --short        (default) a few seconds per target: part of scripts/test.sh
# --long         at least a million executions per target (--runs to change the count)
# --runs N       executions per target
# --seconds S    time per target
# TARGET         only these (names as in build/fuzz/fuzz-targets.txt)
#
# Prints executions, coverage and crashes per target and writes the same table to
# build/fuzz/fuzz-summary.md. Exit status 1 when any target found a crash, a leak or a time-out;
# the input that did it is kept in build/fuzz/artifacts/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=short
runs=""
seconds=""
targets=()
while (($#)); do
  case "$1" in
    --short) mode=short ;;
    --long) mode=long ;;
    --runs) runs="$2"; shift ;;
    --seconds) seconds="$2"; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
if [[ -z "$runs" && -z "$seconds" ]]; then
  if [[ $mode == long ]]; then runs=1000000; else seconds=4; fi
fi

build=build/fuzz
cmake --preset fuzz >/dev/null
mapfile -t all < <(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[a-z_]*\):.*/\1/p')
cmake --build "$build" -j "$(nproc)" --target "${all[@]}"
if ((${#targets[@]} == 0)); then mapfile -t targets < "$build/fuzz-targets.txt"; fi

summary="$build/fuzz-summary.md"
{
  echo "| target | executions | coverage (edges) | features | corpus | crashes | seconds |"
  echo "|---|---:|---:|---:|---:|---:|---:|"
} > "$summary"
failed=0
for target in "${targets[@]}"; do
  [[ -n "$target" ]] || continue
  work="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  log="$build/logs/$target.log"
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  limit=()
  [[ -n "$runs" ]] && limit+=("-runs=$runs")
  [[ -n "$seconds" ]] && limit+=("-max_total_time=$seconds")
  echo "=== fuzz $target (${limit[*]}) ==="
  start=$(date +%s)
  status=0
  # In this process, one job at a time (no -jobs, whose workers would write fuzz-N.log into the
  # current folder): the machine's other work keeps its cores.
  "$build/tests/fuzz/fuzz_$target" "$work" "tests/fuzz/corpus/$target" "${limit[@]}" \
    -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" > "$log" 2>&1 || status=$?
  elapsed=$(($(date +%s) - start))
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  crashes=$(find "$artifacts" -type f -newermt "@$start" | wc -l)
  if ((status != 0)) && ((crashes == 0)); then crashes=1; fi
  echo "| $target | ${executions:-?} | ${cov:-?} | ${ft:-?} | ${corp:-?} | $crashes | $elapsed |" >> "$summary"
  if ((crashes > 0)); then
    failed=1
    echo "fuzz_$target failed (status $status); log: $log" >&2
    grep -E 'rule broken|ERROR: |SUMMARY: ' "$log" | head -5 >&2 || true
  fi
done
cat "$summary"
exit $failed
