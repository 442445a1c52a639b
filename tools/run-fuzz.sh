#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while and says how many
# inputs each tried. Usage: run-fuzz.sh BUILD_FOLDER SECONDS
# New inputs go to BUILD_FOLDER/corpus/<target>, the seeds of tests/fuzz are
# only read, and an input that finds something is kept in
# BUILD_FOLDER/findings/. Exit 1 when a target found something.
set -u
build="$1"
seconds="$2"
seeds="$(dirname "$0")/../tests/fuzz"
status=0
mkdir -p "$build/findings"
for target in "$build"/bin/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  mkdir -p "$build/corpus/$name"
  log="$build/findings/$name.log"
  if "$target" -max_total_time="$seconds" -print_final_stats=1 -detect_leaks=0 \
      -artifact_prefix="$build/findings/$name-" "$build/corpus/$name" "$seeds/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "$name: ${runs:-?} executions in $seconds s"
  else
    echo "$name: FOUND SOMETHING, see $log"
    status=1
  fi
done
exit $status
