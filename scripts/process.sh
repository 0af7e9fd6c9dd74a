# Signals by a number kept from earlier, for the scripts (sourced; bash).
#
# A pid names a process of ours only while that process is a child of ours
# not yet reaped (bash reaps its children whenever they end, and the kernel may
# then give the number to anyone's next process), or, for one that is not our
# child, while the process with that number is still the one that started at
# the time noted with it. Nothing here signals a process group.

# The fields of a process's stat after its name (the state first) into the
# array named by $2; false when there is no such process.
process_stat() {
  local line
  read -r line < "/proc/$1/stat" 2>/dev/null || return 1
  read -r -a "$2" <<< "${line##*) }"
}

# The start time of a process (clock ticks since boot, field 22 of its stat),
# or nothing when there is no such process.
process_start() {
  local fields
  process_stat "$1" fields || return 1
  echo "${fields[19]}"
}

# True while the process is a child of this shell: running, or ended and not
# reaped yet.
is_own_child() {
  local fields
  process_stat "$1" fields || return 1
  [ "${fields[1]}" = "$BASHPID" ]
}

# signal_child PID SIGNAL: only while PID is a child of this shell.
signal_child() {
  is_own_child "$1" && kill "-$2" "$1" 2>/dev/null
}

# signal_started PID START SIGNAL: only while PID is still the process that
# started at START (see process_start).
signal_started() {
  [ -n "$2" ] && [ "$(process_start "$1")" = "$2" ] && kill "-$3" "$1" 2>/dev/null
}
