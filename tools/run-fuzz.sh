#!/bin/sh
# Runs each fuzz target of the fuzz build for SECONDS seconds on its corpus (seeded by
# fuzz_seeds). Prints one line per target; on a crash, the end of its log and the
# input that crashed (kept under build/fuzz/artifacts/). Usage: run-fuzz.sh DIR SECONDS
set -eu
dir=$1
seconds=$2
mkdir -p "$dir/corpus/save" "$dir/corpus/thumb" "$dir/artifacts" "$dir/logs"
"$dir/fuzz/fuzz_seeds" "$dir/seeds"
status=0
for target in save thumb; do
  log="$dir/logs/$target.log"
  if "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=8192 \
       -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target-" \
       "$dir/corpus/$target" "$dir/seeds/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$target: ${runs:-?} runs in ${seconds}s, no crash"
  else
    echo "fuzz_$target: FAILED (log: $log)"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
