#!/usr/bin/env bash
# The sudden-end runs of the real programs, each kind of work in a process
# of its own, all at once. Usage: killtest.sh BUILD_FOLDER RUNS SEED
# Prints how many sudden ends each kind had, and every failing moment with
# its seed; exit 1 when one failed.
set -u
build="$1"
runs="$2"
seed="$3"
tests="$build/bin/plovex_tests"
suite="Runs/SuddenEndOfTheProgram.LosesNothing"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for name in $("$tests" --gtest_list_tests --gtest_filter="$suite/*" | sed -n 's/^  LosesNothing\/\([A-Za-z]*\).*/\1/p'); do
  PLOVEX_KILL_RUNS="$runs" PLOVEX_KILL_SEED="$seed" \
    "$tests" --gtest_filter="$suite/$name" >"$logs/$name.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
cat "$logs"/*.log | grep -E "sudden ends|Failure|killed|replay" || true
[ $status -eq 0 ] && echo "killtest: every sudden end lost nothing (seed $seed)"
exit $status
