#!/usr/bin/env bash
# Runs one test program for CTest:
#   cmake/test_launcher.sh <reaper> [--own-xserver] <program> [arguments...]
#
# <reaper> is the build's kalmora_test_reaper (tools/testenv/test_reaper.cpp).
# The program runs under it, in a process group of its own, and whatever it
# started and left behind (a simulator, a local cloud, a window manager, one
# that left the group with setsid) is ended when it ends: a program that
# aborts (a sanitizer report, an uncaught exception) leaves its children
# running, and they keep the output CTest reads open, so CTest would wait for
# them until the test's time-out. The reaper ends each of those by its pid
# while it is still its unreaped child, so no number the program once had can
# lead a signal to another process that got it since. Nothing here signals a
# process itself.
#
# --own-xserver: the program gets an X server of its own (Xvfb, 1920x1080x24)
# for OpenGL, screen grabs and the real mouse: on a shared one another
# program's window can open over its windows, its window manager take the
# focus or its drag move the same pointer. Xvfb picks a free display itself
# (-displayfd), so several of these may start at once. It runs in a session of
# its own, so the TERM that a stopped run passes on to the program's group
# does not take the display away while the program still shuts down; once the
# program has ended it is one of the leftovers that the reaper ends.
set -u
if [ "${2:-}" != "--in-reaper" ]; then
  reaper=${1:-}
  if [ ! -f "$reaper" ] || [ ! -x "$reaper" ]; then
    echo "test_launcher.sh: \"$reaper\" is no reaper program; usage: test_launcher.sh <reaper> [--own-xserver] <program> [arguments...]" >&2
    exit 2
  fi
  shift
  exec "$reaper" "$0" "$reaper" --in-reaper "$@"
fi
shift 2
if [ "${1:-}" = "--own-xserver" ]; then
  shift
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/kalmora-xserver.XXXXXX")
  mkfifo -m 600 "$fifo" || exit 1
  # The subshell leaves Xvfb to the reaper as its parent.
  ( setsid Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 & )
  display=""
  read -r -t 30 display <"$fifo"
  rm -f "$fifo"
  if [ -z "$display" ]; then
    echo "test_launcher.sh: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$display"
  unset XAUTHORITY
fi
exec "$@"
