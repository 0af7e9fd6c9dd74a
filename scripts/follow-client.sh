#!/usr/bin/env bash
# Runs the client and follows it through its own restarts; returns when the
# client of the data root (KALMORA_HOME) has ended for good.
#
#   scripts/follow-client.sh PROGRAM [arguments]
#
# A client that restarts itself (a local Log Out, a language change) ends
# with status 9 (its result 777 cut to eight bits) after starting the same
# program again, detached and in a session of its own. That new process is
# not our child: it is found as the process running PROGRAM with this data
# root in its environment and followed until it ends; when it ends, a client
# it started in turn is followed the same way. INT or TERM end the client
# being followed. The status is the first client's, or 0 once a restarted one
# ended (its status is not ours to read). With FOLLOW_CLIENT_PID_FILE set,
# the follower writes its PID and start time there (for a caller that runs it
# under xvfb-run and must signal the follower itself, only while that number
# is still the follower's). A client is signalled only while its number still
# names the process that started when it was found (scripts/process.sh).
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/process.sh"
[ -z "${FOLLOW_CLIENT_PID_FILE:-}" ] || echo "$$ $(process_start $$)" > "$FOLLOW_CLIENT_PID_FILE"

program=$(readlink -f "$1")
shift
home=${KALMORA_HOME:?KALMORA_HOME names the data root of the client to follow}

current=""
current_start=""
# Ends the client being followed and waits (at most 10 s) until it has gone.
stop_current() {
  if [ -n "$current" ] && signal_started "$current" "$current_start" TERM; then
    for _ in $(seq 1 100); do
      alive "$current" "$current_start" || break
      sleep 0.1
    done
  fi
  exit 143
}
trap stop_current INT TERM

# True while the process runs (a zombie has ended), and, with a start time,
# while it is still the process that started then. Builtins only but for the
# start time: the scans below run on machines with thousands of processes and
# a heavy load.
alive() {
  local key value
  [ -r "/proc/$1/status" ] || return 1
  [ -z "${2:-}" ] || [ "$(process_start "$1")" = "$2" ] || return 1
  while read -r key value; do
    if [ "$key" = "State:" ]; then
      [ "${value:0:1}" != "Z" ] && [ "${value:0:1}" != "X" ]
      return
    fi
  done < "/proc/$1/status" 2>/dev/null
  return 1
}

# "PID START" of a running client of this data root other than the one
# named, or nothing. The start time is read before the checks and must hold
# after them, so the pair names the process that was checked.
find_client() {
  local skip=$1 dir pid start
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [ "$pid" != "$skip" ] || continue
    # -ef compares the files the exe link and the program name.
    [ "$dir/exe" -ef "$program" ] 2>/dev/null || continue
    start=$(process_start "$pid") || continue
    tr '\0' '\n' < "$dir/environ" 2>/dev/null | grep -qxF "KALMORA_HOME=$home" || continue
    alive "$pid" "$start" && { echo "$pid $start"; return 0; }
  done
  return 1
}

# Polls for the client a restart started, for at most the given seconds.
wait_for_client() {
  local skip=$1 end=$((SECONDS + $2)) found
  while :; do
    found=$(find_client "$skip") && { echo "$found"; return 0; }
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

"$program" "$@" &
current=$!
current_start=$(process_start "$current")
status=0
wait "$current" || status=$?
[ "$status" -eq 9 ] || exit "$status"
ended=$current
# The restart starts the new process before the old one ends, so it is there
# at once; the time is for a machine under load.
if ! found=$(wait_for_client "$ended" 20); then
  echo "follow-client: the client ended to restart itself (status 9), but no new client of $home came within 20 s" >&2
  exit 9
fi
while :; do
  read -r current current_start <<< "$found"
  echo "follow-client: the client restarted itself (now pid $current); the devices and the cloud stay"
  while alive "$current" "$current_start"; do sleep 0.5; done
  ended=$current
  # A restarted client that restarts in turn has started its successor already.
  found=$(wait_for_client "$ended" 2) || exit 0
done
