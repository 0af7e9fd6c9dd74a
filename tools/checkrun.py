#!/usr/bin/env python3
"""Runs a check on its self-test tree and compares what it did with what it must do.

    tools/checkrun.py --expect-out FILE --expect-status N [--cwd DIR] -- COMMAND [ARG...]

The command's whole standard output is compared with FILE byte for byte, and its exit status
with N. It exits 0 when both agree; else it prints what differs (a unified diff of the output,
and the two statuses) and exits 1. The check's standard error is passed through.

A pass pattern of ctest is no such comparison: ctest splits it into a list at every ';' and
passes when any one piece matches, and it replaces the exit status.
"""
import argparse
import difflib
import subprocess
import sys


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--expect-out', required=True, help='the file holding the whole expected output')
    ap.add_argument('--expect-status', required=True, type=int, help='the expected exit status')
    ap.add_argument('--cwd', default=None, help='the folder the command runs in')
    ap.add_argument('command', nargs=argparse.REMAINDER)
    a = ap.parse_args()
    command = a.command[1:] if a.command[:1] == ['--'] else a.command
    if not command:
        ap.error('no command given')
    with open(a.expect_out, 'rb') as fh:
        expected = fh.read()
    try:
        run = subprocess.run(command, cwd=a.cwd, stdout=subprocess.PIPE)
    except OSError as e:
        print('checkrun: %s could not be run: %s' % (command[0], e))
        return 1
    failed = False
    if run.stdout != expected:
        failed = True
        print('checkrun: the output differs from %s:' % a.expect_out)
        diff = difflib.unified_diff(expected.decode('utf-8', 'replace').splitlines(True),
                                    run.stdout.decode('utf-8', 'replace').splitlines(True),
                                    'expected', 'printed')
        for line in diff:
            sys.stdout.write(line if line.endswith('\n') else line + '\n\\ no newline at the end\n')
    if run.returncode != a.expect_status:
        failed = True
        print('checkrun: exit status %d, expected %d' % (run.returncode, a.expect_status))
    if failed:
        return 1
    print('checkrun: the output and the exit status (%d) are the expected ones' % run.returncode)
    return 0


if __name__ == '__main__':
    sys.exit(main())
