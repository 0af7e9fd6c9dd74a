#!/usr/bin/env python3
"""Functions the programs define and never call.

Lists every function defined in the programs' and libraries' own sources (client/, libzelrtc/,
clipvane/, kalwatch/, platform/; their tests, test support, tools, fuzz and bench left out) whose
name no code of the programs uses: only tests call it, or nothing does. Each such function must be
wired into the program, removed, or listed with its reason in exceptions.tsv beside this script.

    tools/unwired/unwired.py [--root DIR] [--list] [--exceptions FILE]

Without --list it checks: it exits 1 and names each unlisted function, and each listed one that
is no longer unwired (its line is to be removed), and 0 when the list and the sources agree.
--list prints every such function with the number of test references, listed or not.

How a use is told: the sources are read without comments; a name is used when a word of that name
stands anywhere in the programs' code or string literals (a Qt slot named in SLOT() or
invokeMethod is a use) other than on a declaration or definition line of a function of that name
or inside the body of one. Names are compared without their class, so a same-named method of
another class counts as a use: the check misses some unwired functions, it never calls a used one
unwired for that reason. Virtual functions and overrides, constructors and destructors, operators,
main, the flat C interfaces (ZELRTC_, VOVARE_), the platform layers' public headers
(platform/*/include) and slots connected by name (on_<object>_<signal>, where a .ui file or a
string in the code names the object) count as used.
It also lists the virtual hooks that are not built: a virtual function with a default body,
introduced by a class of the programs (not an override) and called by the programs' code, that no
class of the programs derived from its class overrides, whether a test's class does or no class
does. Such a default is all the program ever runs, so it must be what the program is to do: each
one is built in the program's class, made plain, or listed in hooks.tsv beside this script with
why its default is the program's own behaviour. Classes are told by name, without their scope,
and a derived class by its bases as written (through any chain of classes, test classes too).
Needs universal-ctags.
"""
import argparse
import collections
import json
import os
import re
import subprocess
import sys

SRC_EXT = re.compile(r'\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inc)$')
PROGRAM_TOP = ('client/', 'libzelrtc/', 'clipvane/', 'kalwatch/', 'platform/')
TEST_DIR = re.compile(r'(^|/)(tests?|testing|testsrc|testcard|tools|fuzz|bench)(/|$)')
TEST_FILE = re.compile(r'(^|/)(test_[^/]*|[^/]*_test\.[^/]*|[^/]*(stub|mock|fake)[^/]*)$', re.I)
PUBLIC_LAYER = re.compile(r'^platform/[^/]+/include/')
WORD = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')


def git_files(root):
    out = subprocess.run(['git', 'ls-files', '-co', '--exclude-standard'], cwd=root,
                         capture_output=True, text=True, check=True).stdout
    return [f for f in out.split('\n') if f and os.path.isfile(os.path.join(root, f))]


def code_only(text):
    """The text with comments blanked to spaces, so that every offset and line number still
    match; string and character literals are kept (a slot named in one is a use)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def call_args(text, start):
    """The text between the parenthesis opening at start and its match (strings kept: a
    parenthesis inside a literal does not count)."""
    depth, i, n = 0, start, len(text)
    while i < n:
        c = text[i]
        if c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            i = j + 1
            continue
        if c == '(':
            depth += 1
        elif c == ')':
            depth -= 1
            if depth == 0:
                return text[start + 1:i]
        i += 1
    return text[start + 1:]


def read_table(path, columns, usage):
    """The lines of a tab-separated list of exceptions (blank lines and '#' lines left out),
    each a tuple of exactly columns non-empty fields; none when the file is not there."""
    out = []
    if not os.path.exists(path):
        return out
    with open(path, encoding='utf-8') as fh:
        for no, line in enumerate(fh, 1):
            line = line.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            parts = line.split('\t')
            if len(parts) != columns or not all(p.strip() for p in parts):
                raise SystemExit('%s:%d: want %s' % (path, no, usage))
            out.append(tuple(parts))
    return out


def ctags(root, files, program='ctags', kinds='fp'):
    cmd = [program, '--output-format=json', '--languages=C,C++', '--language-force=C++',
           '--kinds-c++=' + kinds, '--fields=+neKSZi', '--fields-c++=+{properties}', '-f', '-', '-L', '-']
    res = subprocess.run(cmd, cwd=root, input='\n'.join(files), capture_output=True, text=True,
                         check=True)
    tags = []
    for line in res.stdout.split('\n'):
        if line.startswith('{'):
            t = json.loads(line)
            if t.get('_type') == 'tag':
                tags.append(t)
    return tags


def is_dispatched(tag):
    props = tag.get('properties', '')
    pattern = tag.get('pattern', '')
    return ('virtual' in props or 'override' in props or re.search(r'\b(virtual|override|final)\b',
                                                                      pattern) is not None)


def short_class(name):
    """A class name without its scope and template arguments."""
    name = re.sub(r'<.*>', '', name or '')
    return name.split('::')[-1].strip()


def class_bases(tags):
    """Each class or struct (by short name) with the short names of its bases."""
    bases = collections.defaultdict(set)
    for t in tags:
        if t['kind'] in ('class', 'struct') and t.get('inherits'):
            for b in t['inherits'].split(','):
                b = re.sub(r'\b(public|protected|private|virtual)\b', '', b)
                if short_class(b):
                    bases[t['name']].add(short_class(b))
    return bases


def class_members(tags):
    """Each class (by short name) with the names of the functions it declares or defines."""
    members = collections.defaultdict(set)
    for t in tags:
        if t['kind'] in ('function', 'prototype') and t.get('scopeKind') in ('class', 'struct'):
            members[short_class(t['scope'])].add(t['name'])
    return members


def introduces_hook(tag):
    """A virtual function with a body (not pure) that this class introduces (no override)."""
    if tag['kind'] not in ('function', 'prototype') or tag.get('scopeKind') not in ('class', 'struct'):
        return False
    props = tag.get('properties', '')
    if 'virtual' not in props or 'pure' in props or 'override' in props:
        return False
    if re.search(r'\b(override|final)\b', tag.get('pattern', '')):
        return False
    return not tag['name'].startswith(('~', 'operator'))


def unbuilt_hooks(program_tags, test_tags, uses):
    """The virtual hooks with a default body the programs call and no class of theirs overrides."""
    program_bases, test_bases = class_bases(program_tags), class_bases(test_tags)
    all_bases = collections.defaultdict(set)
    for graph in (program_bases, test_bases):
        for cls, bs in graph.items():
            all_bases[cls] |= bs
    program_members, test_members = class_members(program_tags), class_members(test_tags)

    def derives(cls, base):
        seen, todo = set(), [cls]
        while todo:
            for b in all_bases.get(todo.pop(), ()):
                if b == base:
                    return True
                if b not in seen:
                    seen.add(b)
                    todo.append(b)
        return False

    def overridden(graph, members, cls, name):
        return any(c != cls and name in members.get(c, ()) and derives(c, cls) for c in graph)

    found = {}
    for t in program_tags:
        if not introduces_hook(t) or not uses[t['name']]:
            continue
        cls = short_class(t['scope'])
        if overridden(program_bases, program_members, cls, t['name']):
            continue
        key = cls + '::' + t['name']
        # A declaration and its definition in the class's own file give one row: the declaration's.
        if key in found and found[key]['line'] <= t['line'] and found[key]['path'] == t['path']:
            continue
        found[key] = {'key': key, 'path': t['path'], 'line': t['line'],
                      'tests': overridden(test_bases, test_members, cls, t['name'])}
    return sorted(found.values(), key=lambda r: (r['path'], r['line']))


def candidates(root, ctags_program='ctags', hooks=None):
    files = [f for f in git_files(root) if SRC_EXT.search(f)]
    program = [f for f in files if f.startswith(PROGRAM_TOP) and not TEST_DIR.search(f)
               and not TEST_FILE.search(f)]
    program_set = set(program)
    test_side = [f for f in files if f not in program_set]
    ui_files = [f for f in git_files(root) if f.endswith('.ui') and f.startswith(PROGRAM_TOP)]

    program_tags = ctags(root, program, ctags_program, 'fpcs')
    tags = [t for t in program_tags if t['kind'] in ('function', 'prototype')
            and not t['name'].startswith('__anon')]
    by_name = collections.defaultdict(list)
    for t in tags:
        by_name[t['name']].append(t)

    # Lines that declare or define a name, and the bodies of its definitions: a word there is not
    # a use of that name.
    own = collections.defaultdict(lambda: collections.defaultdict(list))
    for t in tags:
        own[t['name']][t['path']].append((t['line'], t.get('end', t['line'])))

    uses = collections.Counter()
    for path in program:
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as fh:
            lines = code_only(fh.read()).split('\n')
        for no, line in enumerate(lines, 1):
            for w in set(WORD.findall(line)):
                if w not in by_name:
                    continue
                spans = own[w].get(path, ())
                if any(a <= no <= b for a, b in spans):
                    continue
                uses[w] += 1

    test_refs = collections.Counter()
    for path in test_side:
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as fh:
            for w in WORD.findall(code_only(fh.read())):
                if w in by_name:
                    test_refs[w] += 1

    # Objects a slot on_<object>_<signal> can be connected to by name: those a .ui file names,
    # and those the code names in a string (setObjectName, then connectSlotsByName).
    ui_slots = set()
    for path in ui_files:
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as fh:
            for obj in re.findall(r'name="([A-Za-z_][A-Za-z0-9_]*)"', fh.read()):
                ui_slots.add(obj)
    for path in program:
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as fh:
            for obj in re.findall(r'"([A-Za-z_][A-Za-z0-9_]*)"', code_only(fh.read())):
                ui_slots.add(obj)

    found = []
    for name, group in by_name.items():
        if uses[name]:
            continue
        if name == 'main' or name.startswith(('ZELRTC_', 'VOVARE_', 'operator', '~')):
            continue
        if any(is_dispatched(t) for t in group):
            continue
        if any(PUBLIC_LAYER.search(t['path']) for t in group):
            continue
        m = re.match(r'on_(.+)_[A-Za-z]+$', name)
        if m and m.group(1) in ui_slots:
            continue
        for t in group:
            if t['kind'] != 'function':
                continue
            scope = t.get('scope', '')
            if scope.split('::')[-1] == name:
                continue  # a constructor
            found.append({'key': (scope + '::' + name) if scope else name, 'path': t['path'],
                          'line': t['line'], 'tests': test_refs[name]})
    # A name defined in a header and declared elsewhere gives one row per definition.
    found.sort(key=lambda r: (r['path'], r['line']))
    if hooks is not None:
        hooks.extend(unbuilt_hooks(program_tags, ctags(root, test_side, ctags_program, 'fpcs'), uses))
    return found


def read_exceptions(path):
    rows = {}
    if not os.path.exists(path):
        return rows
    with open(path, encoding='utf-8') as fh:
        for no, line in enumerate(fh, 1):
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            parts = line.split('\t')
            if len(parts) < 3 or not parts[2].strip():
                sys.exit('%s:%d: a line is "function<TAB>file<TAB>reason"; the reason is missing'
                         % (path, no))
            rows[(parts[0], parts[1])] = parts[2]
    return rows


def against_list(found, listed):
    """The rows found that are not listed, and the listed keys no longer found."""
    keys = {(r['key'], r['path']) for r in found}
    return ([r for r in found if (r['key'], r['path']) not in listed],
            sorted(k for k in listed if k not in keys))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[1])
    ap.add_argument('--root', default=os.path.join(here, '..', '..'))
    ap.add_argument('--exceptions', default=os.path.join(here, 'exceptions.tsv'))
    ap.add_argument('--hook-exceptions', default=os.path.join(here, 'hooks.tsv'))
    ap.add_argument('--list', action='store_true')
    ap.add_argument('--ctags', default='ctags', help='the universal-ctags program')
    args = ap.parse_args()

    hooks = []
    found = candidates(args.root, args.ctags, hooks)
    listed = read_exceptions(args.exceptions)
    listed_hooks = read_exceptions(args.hook_exceptions)
    if args.list:
        for r in found:
            mark = 'listed' if (r['key'], r['path']) in listed else 'NEW'
            print('%s\t%s\t%s:%d\ttests=%d' % (mark, r['key'], r['path'], r['line'], r['tests']))
        for r in hooks:
            mark = 'listed' if (r['key'], r['path']) in listed_hooks else 'NEW'
            print('%s\thook %s\t%s:%d\toverridden by %s' % (mark, r['key'], r['path'], r['line'],
                                                          'a test class' if r['tests'] else 'no class'))
        return 0

    new, stale = against_list(found, listed)
    for r in new:
        print('unwired: %s (%s:%d) is defined and no code of the programs calls it%s: call it '
              'where its step belongs, remove it, or list it with its reason in %s'
              % (r['key'], r['path'], r['line'],
                 ' (only tests do)' if r['tests'] else '', os.path.relpath(args.exceptions)))
    for key, path in stale:
        print('unwired: %s (%s) is listed as uncalled but the programs call it now, or it is '
              'gone: remove its line from %s' % (key, path, os.path.relpath(args.exceptions)))
    new_hooks, stale_hooks = against_list(hooks, listed_hooks)
    for r in new_hooks:
        print('unwired: %s (%s:%d) is a virtual hook with a default body that the programs call, '
              'and no class of the programs overrides it (%s): build it in the program\'s class, '
              'make it plain, or list it with why its default is the program\'s own behaviour in %s'
              % (r['key'], r['path'], r['line'],
                 'only a test class does' if r['tests'] else 'no class does',
                 os.path.relpath(args.hook_exceptions)))
    for key, path in stale_hooks:
        print('unwired: %s (%s) is listed as a hook whose default stands, but a class of the '
              'programs overrides it now, the programs no longer call it, or it is gone: remove '
              'its line from %s' % (key, path, os.path.relpath(args.hook_exceptions)))
    print('unwired: %d functions no program code calls, %d of them listed with a reason; %d new, '
          '%d listed no longer uncalled' % (len(found), len(found) - len(new), len(new), len(stale)))
    print('unwired: %d virtual hooks the programs call and do not override, %d of them listed with '
          'a reason; %d new, %d listed no longer so' % (len(hooks), len(hooks) - len(new_hooks),
                                                         len(new_hooks), len(stale_hooks)))
    return 1 if new or stale or new_hooks or stale_hooks else 0


if __name__ == '__main__':
    sys.exit(main())
