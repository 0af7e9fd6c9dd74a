#!/usr/bin/env bash
# Runs one test program for CTest:
#   cmake/test_launcher.sh [--own-xserver] <program> [arguments...]
#
# The program runs in a process group of its own, and whatever it started
# there and left behind (a simulator, a local cloud, a window manager) is
# ended when it ends: a program that aborts (a sanitizer report, an uncaught
# exception) leaves its children running, and they keep the output CTest
# reads open, so CTest would wait for them until the test's time-out.
#
# --own-xserver: the program gets an X server of its own (Xvfb, 1920x1080x24)
# for OpenGL, screen grabs and the real mouse: on a shared one another
# program's window can open over its windows, its window manager take the
# focus or its drag move the same pointer. Xvfb picks a free display itself
# (-displayfd), so several of these may start at once.
set -u
xserver=""
if [ "${1:-}" = "--own-xserver" ]; then
  shift
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/kalmora-xserver.XXXXXX")
  mkfifo -m 600 "$fifo" || exit 1
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xserver=$!
  display=""
  read -r -t 30 display <"$fifo"
  rm -f "$fifo"
  if [ -z "$display" ]; then
    echo "test_launcher.sh: Xvfb did not start" >&2
    kill "$xserver" 2>/dev/null
    exit 1
  fi
  export DISPLAY=":$display"
  unset XAUTHORITY
fi

# With job control the program leads a process group of its own.
set -m
"$@" &
program=$!
trap 'kill -TERM -- "-$program" 2>/dev/null' TERM INT HUP
wait "$program"
rc=$?
# What it left behind in its group.
if kill -TERM -- "-$program" 2>/dev/null; then
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 -- "-$program" 2>/dev/null || break
    sleep 0.2
  done
  kill -KILL -- "-$program" 2>/dev/null
fi
if [ -n "$xserver" ]; then
  kill "$xserver" 2>/dev/null
  wait "$xserver" 2>/dev/null
fi
exit "$rc"
