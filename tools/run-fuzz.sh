#!/bin/sh
# Runs every fuzz target of the fuzz build (each program fuzz/fuzz_NAME but fuzz_seeds)
# for SECONDS seconds on its corpus, seeded by fuzz_seeds (seeds/NAME) and by the seed
# files kept in the source tree (fuzz/seeds/NAME), the targets side by side. Prints one
# line per target; on a crash, the end of its log and the input that crashed (kept
# under DIR/artifacts/). Usage: run-fuzz.sh DIR SECONDS
set -eu
dir=$1
seconds=$2
kept_seeds=$(cd "$(dirname "$0")/.." && pwd)/fuzz/seeds
mkdir -p "$dir/artifacts" "$dir/logs" "$dir/seeds"
"$dir/fuzz/fuzz_seeds" "$dir/seeds"

targets=""
for program in "$dir"/fuzz/fuzz_*; do
  name=${program##*/fuzz_}
  [ "$name" = seeds ] && continue
  [ -x "$program" ] && [ -f "$program" ] || continue
  targets="$targets $name"
done

# Each target in the background; the results are collected in the order started.
for name in $targets; do
  mkdir -p "$dir/corpus/$name" "$dir/seeds/$name"
  if [ -d "$kept_seeds/$name" ]; then cp "$kept_seeds/$name"/* "$dir/seeds/$name"/; fi
  (
    if "$dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=8192 \
         -print_final_stats=1 -artifact_prefix="$dir/artifacts/$name-" \
         "$dir/corpus/$name" "$dir/seeds/$name" >"$dir/logs/$name.log" 2>&1; then
      echo ok >"$dir/logs/$name.result"
    else
      echo failed >"$dir/logs/$name.result"
    fi
  ) &
done
wait

status=0
for name in $targets; do
  log="$dir/logs/$name.log"
  if [ "$(cat "$dir/logs/$name.result")" = ok ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$name: ${runs:-?} runs in ${seconds}s, no crash"
  else
    echo "fuzz_$name: FAILED (log: $log)"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
