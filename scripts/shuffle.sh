#!/usr/bin/env bash
# Runs each test program whole (all its cases in one process) in shuffled
# orders, one run per seed, and prints a line per program and seed: a case
# that leaves state behind for a later one fails in some order.
#
#   scripts/shuffle.sh [-b build-dir] [-s "seed seed ..."] [-n count] [-j parallel] [-t seconds] [program...]
#
# Defaults: build, the 20 seeds 101 to 120 (-n takes that many from 101),
# 4 programs at a time, 1800 s per run, every test program CTest knows in the
# build. Each program runs as CTest runs its cases (its launcher, its
# environment: offscreen or an X server of its own). The output of a failed run
# is kept as <build>/shuffle/<program>-<seed>.log; the script fails when one
# run failed. Seeds: --gtest_random_seed, so a failing order is run again with
#   build/tests/<program> --gtest_shuffle --gtest_random_seed=<seed>
set -uo pipefail
cd "$(dirname "$0")/.."
build=build
seeds=""
count=20
jobs=4
limit=1800
while getopts "b:s:n:j:t:" o; do
  case $o in
    b) build=$OPTARG ;;
    s) seeds=$OPTARG ;;
    n) count=$OPTARG ;;
    j) jobs=$OPTARG ;;
    t) limit=$OPTARG ;;
    *) echo "usage: $0 [-b build-dir] [-s \"seeds\"] [-n count] [-j parallel] [-t seconds] [program...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ -n "$seeds" ] || seeds=$(seq 101 $((100 + count)) | tr '\n' ' ')
build=$(cd "$build" && pwd) || exit 2
out="$build/shuffle"
mkdir -p "$out"

# Each program's command (its launcher, if any) and working folder, from
# CTest's listing of its first case:
#   N: Test command: [launcher...] <program> "--gtest_filter=..." ...
#   N: Working Directory: <folder>
# Programs with an X server of their own use xcb, the others offscreen.
listing=$(cd "$build" && QT_QPA_PLATFORM=offscreen ctest -N -V 2>/dev/null)
declare -A prefix envs dirs
order=()
current=""
while IFS= read -r line; do
  case $line in
    *"Test command: "*)
      current=""
      words=()
      for w in ${line#*Test command: }; do words+=("${w//\"/}"); done
      prog=""
      for ((i = 1; i < ${#words[@]}; i++)); do
        if [[ ${words[i]} == --gtest_filter=* ]]; then prog=${words[i - 1]}; break; fi
      done
      [ -n "$prog" ] || continue
      name=$(basename "$prog")
      [ -z "${prefix[$name]+x}" ] || continue
      pre=""
      for ((j = 0; j < i - 1; j++)); do pre+="${words[j]} "; done
      prefix[$name]="$pre$prog"
      if [[ $pre == *--own-xserver* ]]; then envs[$name]="QT_QPA_PLATFORM=xcb"; else envs[$name]="QT_QPA_PLATFORM=offscreen"; fi
      dirs[$name]=$build
      order+=("$name")
      current=$name
      ;;
    *"Working Directory: "*)
      [ -n "$current" ] && dirs[$current]=${line#*Working Directory: }
      current=""
      ;;
  esac
done <<<"$listing"

programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("${order[@]}")
if [ ${#programs[@]} -eq 0 ]; then
  echo "shuffle: no test programs in $build (build them first)" >&2
  exit 2
fi

run_one() {
  local name=$1 seed=$2 log="$out/$1-$2.log"
  local start=$SECONDS
  # shellcheck disable=SC2086
  (cd "${dirs[$name]}" && env ${envs[$name]} timeout --kill-after=30 "$limit" ${prefix[$name]} --gtest_shuffle \
    --gtest_random_seed="$seed" >"$log" 2>&1 </dev/null)
  local rc=$?
  local summary
  summary=$(grep -E "^\[==========\] [0-9]+ tests? from" "$log" | tail -1 | sed 's/^\[==========\] //')
  if [ $rc -eq 0 ]; then
    printf '%-44s seed %-5s ok      %4ds  %s\n' "$name" "$seed" $((SECONDS - start)) "$summary"
    rm -f "$log"
  else
    printf '%-44s seed %-5s FAILED  %4ds  rc %d, see %s\n' "$name" "$seed" $((SECONDS - start)) "$rc" "$log"
    echo "$name $seed" >>"$out/failed"
    grep -E "^\[  FAILED  \] [A-Za-z]" "$log" | sort -u | head -5 | sed 's/^/    /'
  fi
  return $rc
}

echo "shuffle: ${#programs[@]} programs, seeds $seeds"
rm -f "$out/failed"
failed=0
for seed in $seeds; do
  for name in "${programs[@]}"; do
    if [ -z "${prefix[$name]+x}" ]; then
      echo "shuffle: $name is not a test program of $build" >&2
      failed=1
      continue
    fi
    run_one "$name" "$seed" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  done
done
wait
[ -s "$out/failed" ] && failed=1
exit $failed
