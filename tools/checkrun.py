#!/usr/bin/env python3
"""Runs a check and compares what it printed and how it ended with what is expected.

    tools/checkrun.py --expect-file FILE --expect-status N [--cwd DIR] -- COMMAND [ARG ...]

The command's whole standard output is compared byte for byte with FILE, and its exit status
with N. On a match it prints nothing and exits 0; else it prints a unified diff of the output
(expected first) and the two statuses, and exits 1. The command's standard error is passed
through as it is. A check's self-test runs through this rather than a pass pattern, which is
split at every ';' and would pass on any one piece, and which replaces the exit status.
"""
import argparse
import difflib
import subprocess
import sys


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--expect-file', '--expect-out', dest='expect_file', required=True,
                    help='the whole standard output expected')
    ap.add_argument('--expect-status', required=True, type=int, help='the exit status expected')
    ap.add_argument('--cwd', default=None, help='the folder the command runs in')
    ap.add_argument('command', nargs=argparse.REMAINDER, help='-- then the command and its arguments')
    a = ap.parse_args()
    cmd = a.command[1:] if a.command[:1] == ['--'] else a.command
    if not cmd:
        ap.error('no command given (after --)')
    with open(a.expect_file, 'rb') as fh:
        expected = fh.read()
    try:
        run = subprocess.run(cmd, cwd=a.cwd, stdout=subprocess.PIPE)
    except OSError as e:
        print('checkrun: cannot run %s: %s' % (cmd[0], e))
        return 1
    ok = True
    if run.stdout != expected:
        ok = False
        print('checkrun: the output of %s is not %s:' % (' '.join(cmd), a.expect_file))
        diff = difflib.diff_bytes(difflib.unified_diff, expected.splitlines(True), run.stdout.splitlines(True),
                                  b'expected', b'printed')
        out = b''.join(d if d.endswith(b'\n') else d + b'\n\\ No newline at end of file\n' for d in diff)
        sys.stdout.flush()
        sys.stdout.buffer.write(out)
        sys.stdout.buffer.flush()
    if run.returncode != a.expect_status:
        ok = False
        print('checkrun: %s exited with %d, expected %d' % (cmd[0], run.returncode, a.expect_status))
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
