#!/usr/bin/env bash
# Runs the libFuzzer harnesses of a -DKALMORA_FUZZ=ON build from their seed
# corpora, a few at a time, and prints executions and coverage per target.
#
#   scripts/fuzz.sh [-b build-dir] [-t seconds] [-j parallel] [target...]
#
# Defaults: build-fuzz, 600 s each, 4 at a time, every fuzz_* program of the
# build. New inputs go to <build>/fuzz-work/<target>/corpus (the seed corpus
# in fuzz/corpus stays as it is); a crash, leak, timeout or out-of-memory
# input lands in <build>/fuzz-work/<target>/ and makes the script fail.
# To build:  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKALMORA_FUZZ=ON
#            cmake --build build-fuzz --target fuzz_all
set -uo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
seconds=600
jobs=4
while getopts "b:t:j:" o; do
  case $o in
    b) build=$OPTARG ;;
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-b build-dir] [-t seconds] [-j parallel] [target...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/bin/fuzz_*; do [ -x "$f" ] && targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz_* programs in $build/bin (build with -DKALMORA_FUZZ=ON and clang)" >&2
  exit 2
fi

# Larger inputs for the file formats; everything else stays small.
max_len() {
  case $1 in
    mp4|record_card) echo 262144 ;;
    rtp|wire|record_stream|mp4_export|data_root) echo 65536 ;;
    main_window) echo 16384 ;;
    *) echo 8192 ;;
  esac
}

run_one() {
  local t=$1 work="$build/fuzz-work/$1"
  mkdir -p "$work/corpus"
  local seeds=fuzz/corpus/$t
  [ -d "$seeds" ] || seeds=
  # Harnesses that read files write them to a scratch folder under TMPDIR:
  # a memory file system when there is one (the staging file is fsynced).
  local scratch=${TMPDIR:-}
  [ -z "$scratch" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm
  TMPDIR=${scratch:-/tmp} \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:intercept_tls_get_addr=0 \
  LSAN_OPTIONS=suppressions="$PWD/cmake/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/bin/fuzz_$t" "$work/corpus" $seeds -max_total_time="$seconds" -max_len="$(max_len "$t")" \
      -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
      -artifact_prefix="$work/" >"$work/log" 2>&1
  local rc=$?
  local stats
  stats=$(grep -E "^(#[0-9]+.*(DONE|pulse|NEW|REDUCE)|stat::number_of_executed_units)" "$work/log" | tail -2 | tr '\n' ' ')
  local cov
  cov=$(grep -oE "cov: [0-9]+ ft: [0-9]+" "$work/log" | tail -1)
  local execs
  execs=$(grep -oE "stat::number_of_executed_units: [0-9]+" "$work/log" | grep -oE "[0-9]+$")
  if [ $rc -eq 0 ]; then
    printf '%-16s ok     executions %-10s %s\n' "$t" "${execs:-?}" "$cov"
  else
    printf '%-16s FAILED (rc %d, see %s)\n' "$t" "$rc" "$work/log"
    grep -m3 -E "ERROR|runtime error|SUMMARY" "$work/log" | sed 's/^/    /'
  fi
  return $rc
}

failed=0
pids=()
names=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=1
done
exit $failed
