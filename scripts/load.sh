#!/usr/bin/env bash
# Runs a command beside busy loops, as a loaded machine runs it: N loops per
# core (default 2) spin while the command runs, and end with it (on its exit,
# on Ctrl-C, on a kill of this script). -r runs the command that many times in
# a row and prints a line per run and the passes; the script fails when one
# run failed.
#
#   scripts/load.sh [-n loops-per-core] [-r runs] [-k] command [args...]
#
#   scripts/load.sh -r 20 build/tests/client_mainwindow_tests --gtest_shuffle
#   scripts/load.sh -n 1 sh -c 'scripts/test.sh & scripts/test.sh; wait'
#
# -k keeps going after a failed run (the default stops at the first).
set -uo pipefail
perCore=2
runs=1
keepGoing=0
while getopts "n:r:k" o; do
  case $o in
    n) perCore=$OPTARG ;;
    r) runs=$OPTARG ;;
    k) keepGoing=1 ;;
    *) echo "usage: $0 [-n loops-per-core] [-r runs] [-k] command [args...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  echo "usage: $0 [-n loops-per-core] [-r runs] [-k] command [args...]" >&2
  exit 2
fi
case $perCore in '' | *[!0-9]*) echo "$0: -n takes a count of loops per core" >&2; exit 2 ;; esac
case $runs in '' | *[!0-9]* | 0) echo "$0: -r takes a count of runs (1 or more)" >&2; exit 2 ;; esac

loops=()
stopLoops() {
  local p
  for p in "${loops[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${loops[@]}"; do wait "$p" 2>/dev/null; done
  loops=()
}
trap stopLoops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

n=$(($(nproc) * perCore))
for _ in $(seq "$n"); do
  (while :; do :; done) &
  loops+=("$!")
done
echo "load: $n busy loops ($perCore per core)" >&2

passed=0
failed=0
for i in $(seq "$runs"); do
  "$@"
  rc=$?
  if [ "$rc" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
  [ "$runs" -gt 1 ] && echo "load: run $i of $runs: exit $rc" >&2
  [ "$rc" -ne 0 ] && [ "$keepGoing" -eq 0 ] && [ "$runs" -gt 1 ] && break
done
[ "$runs" -eq 1 ] && exit "$rc"
echo "load: $passed passed, $failed failed of $((passed + failed)) runs" >&2
[ "$failed" -eq 0 ]
