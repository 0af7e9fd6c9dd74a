#!/usr/bin/env python3
"""File acts of the programs done outside the own-files helper.

A file the programs remove, rename or create by its path in a folder another program (or the
user) can act on at the same time may be the user's file and not theirs: a name looked up again
follows a link that was put there, a truncating or non-exclusive create writes over what is at
the name, a rename replaces it, a removal or a change of mode by name hits whatever is there
now. The programs do these acts through platform/os own_files (os::ownfiles: folders by
descriptor, createFree, publishNew / publishFree, actOnOwnFile with the identity from the
descriptor that made the file). This check lists every place in the programs' own sources
(client/, clipvane/, kalwatch/, libzelrtc/, platform/; their tests, fuzz and bench left out, and
the helper itself) that does one another way:

  - remove: QFile::remove (static and on a QFile), QDir::remove / rmdir / rmpath /
    removeRecursively, std::filesystem::remove / remove_all, std::remove and plain remove(),
    unlink / unlinkat, rmdir;
  - rename: QFile::rename (static and on a QFile), QDir::rename, std::filesystem::rename,
    std::rename and plain rename(), renameat, renameat2 without RENAME_NOREPLACE;
  - create: fopen / freopen with a mode that writes ("w" or "a", or a mode that is not a literal),
    open / openat / creat with O_TRUNC, or with O_CREAT without O_EXCL, std::ofstream, QSaveFile,
    QFile::copy, the open() of a file with WriteOnly, ReadWrite, Append or Truncate and without
    NewOnly, truncate() by path, a QImage or QPixmap saved by its path;
  - mode: chmod / chown / lchown / fchmodat / fchownat by path, QFile::setPermissions,
    std::filesystem::permissions.

The tools devsim and cloudsim are left out: they are the tests' and the demo's simulated devices
and cloud, never shipped to a user's machine, and write only below the folders their starter
gives them.

Each place must go through the helper or be listed in exceptions.tsv beside this script with its
reason: file, function (as the check names it), act, reason; tab separated. A listed line holds
every place of that act in that function.

    tools/fileacts/fileacts.py [--root DIR] [--list] [--exceptions FILE] [--ctags PROGRAM]

Without --list it checks: it exits 1 and names each unlisted place (file:line, function, act),
and each listed line that no longer matches a place (it is to be removed), and 0 when the list
and the sources agree. --list prints every place, listed or not. Needs universal-ctags (the
function of each place).
"""
import argparse
import os
import re
import sys

# The sources are listed and read as the unwired check lists and reads them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'unwired'))
from unwired import call_args, code_only, ctags, git_files, read_table  # noqa: E402

SRC_EXT = re.compile(r'\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inc)$')
PROGRAM_TOP = ('client/', 'clipvane/', 'kalwatch/', 'libzelrtc/', 'platform/')
TEST_DIR = re.compile(r'(^|/)(tests?|testing|testsrc|testcard|fuzz|bench)(/|$)')
TEST_FILE = re.compile(r'(^|/)(test_[^/]*|[^/]*_test\.[^/]*|[^/]*(stub|mock|fake)[^/]*)$', re.I)
HELPER = 'platform/os/src/own_files.cpp'

ID = r'[A-Za-z_][A-Za-z0-9_]*'

FILE_TYPES = r'(?:QFile|QSaveFile|QTemporaryFile)'
DIR_TYPES = r'QDir'
# Devices whose open() writes no file.
NOT_FILES = re.compile(r'^(QBuffer|QTcpSocket|QUdpSocket|QSslSocket|QLocalSocket|QProcess|'
                       r'QSerialPort|QNetworkReply|QIODevice|QTemporaryFile|AudioInfo)$')
WRITE_MODE = re.compile(r'\b(WriteOnly|ReadWrite|Append|Truncate)\b')

# Calls by name: what each is when called as a free function (plain, "::" or "std::"), on the
# QFile or QDir class, or on std::filesystem.
CALL = re.compile(r'\b(remove|rename|unlink|unlinkat|rmdir|rmpath|truncate|creat|chmod|chown|lchown|'
                  r'fchmodat|fchownat|renameat|renameat2|fopen|freopen|fopen64|open|openat|open64|'
                  r'copy|moveToTrash|setPermissions|resize|removeRecursively|remove_all|permissions|'
                  r'syscall)\s*\(')
FREE_ACTS = {'remove', 'rename', 'unlink', 'unlinkat', 'rmdir', 'truncate', 'creat', 'chmod', 'chown',
             'lchown', 'fchmodat', 'fchownat', 'renameat', 'renameat2', 'fopen', 'freopen', 'fopen64',
             'open', 'openat', 'open64', 'syscall'}
QFILE_STATIC = {'remove', 'rename', 'copy', 'moveToTrash', 'setPermissions', 'resize'}
QDIR_STATIC = {'remove', 'rmdir', 'rmpath', 'removeRecursively', 'rename'}
FS_ACTS = {'remove', 'remove_all', 'rename', 'permissions'}
QUALIFIER = re.compile(r'(?:(' + ID + r')\s*)?::\s*$')
# A call kept to be made later: "&::rename", "&std::remove", "&unlink".
TAKEN = re.compile(r'&\s*(?:::\s*|std\s*::\s*)?(remove|rename|unlink|unlinkat|renameat|rmdir|chmod|chown|'
                   r'truncate)\b(?!\s*\()')
OFSTREAM = re.compile(r'(?<![\w:])(?:std\s*::\s*)?(ofstream)\b(?!\s*[&*>])')
SAVEFILE = re.compile(r'\bQSaveFile\b(?!\s*[&*>])')
MEMBER = re.compile(r'(' + ID + r'|\))\s*(?:\.|->)\s*(remove|rename|rmdir|rmpath|open|setPermissions|'
                    r'copy|moveToTrash|resize|removeRecursively|save)\s*\(')
PICTURE_TYPES = r'(?:QImage|QPixmap|QPicture)'
PICTURE_CALL = re.compile(r'(?:\bgrab|\btoImage|\bQImage|\bQPixmap)\s*\([^()]*\)\s*$')
TEMP_OBJECT = re.compile(r'\b(QFile|QSaveFile|QTemporaryFile|QDir)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)\s*$')


def free_act(name, args):
    """What a free call of that name with args does to a file, None when nothing of this check."""
    if name in ('fopen', 'freopen', 'fopen64'):
        return fopen_act(name, args)
    if name in ('open', 'openat', 'open64'):
        return open_act(name, args)
    if name in ('renameat', 'renameat2'):
        return None if 'RENAME_NOREPLACE' in args else name
    if name == 'syscall':
        if not re.match(r'\s*SYS_renameat2?\b', args):
            return None
        return None if 'RENAME_NOREPLACE' in args else 'renameat2'
    return name


def split_args(args):
    out, depth, cur, i = [], 0, [], 0
    while i < len(args):
        c = args[i]
        if c in '"\'':
            j = i + 1
            while j < len(args) and args[j] != c:
                j += 2 if args[j] == '\\' else 1
            cur.append(args[i:j + 1])
            i = j + 1
            continue
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        if c == ',' and depth == 0:
            out.append(''.join(cur).strip())
            cur = []
        else:
            cur.append(c)
        i += 1
    out.append(''.join(cur).strip())
    return out


def fopen_act(name, args):
    parts = split_args(args)
    mode = parts[1] if len(parts) > 1 else ''
    lit = re.fullmatch(r'"([^"]*)"', mode)
    if lit and not re.search(r'[wa]', lit.group(1)):
        return None  # read only
    if lit and 'x' in lit.group(1):
        return None  # exclusive create
    return name + ' with ' + (('"' + lit.group(1) + '"') if lit else 'a mode that may write')


def open_act(name, args):
    if 'O_TRUNC' in args:
        return name + ' with O_TRUNC'
    if re.search(r'\bO_CREAT\b', args) and not re.search(r'\bO_EXCL\b', args):
        return name + ' with O_CREAT without O_EXCL'
    return None


STRING_LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'')


def blank_strings(code):
    """The code with the inside of each string and character literal blanked (lengths kept)."""
    return STRING_LITERAL.sub(lambda m: m.group(0)[0] + ' ' * (len(m.group(0)) - 2) + m.group(0)[-1], code)


def blank_preprocessor(text):
    return re.sub(r'(?m)^[ \t]*#.*$', lambda m: ' ' * len(m.group(0)), text)


def bare_code(text):
    """The code without comments, preprocessor lines and the inside of literals; and the code
    with its literals (both of the text's length)."""
    code = blank_preprocessor(code_only(text))
    return blank_strings(code), code


def typed_names(bare, types):
    """The names the text declares of one of types (objects, pointers, references, members)."""
    names = set()
    for m in re.finditer(r'\b' + types + r'\b\s*(?:<[^<>;]*>)?\s*[*&]*\s*(' + ID + r')\s*[({;=,\[)]', bare):
        names.add(m.group(1))
    names |= new_of(bare, re.compile(types + '$'))
    return names


def new_of(bare, type_re):
    """The names given an object made with new of a type type_re matches."""
    out = set()
    for m in re.finditer(r'\bnew\s+(\w+)', bare):
        if type_re.match(m.group(1)):
            v = re.search(r'(' + ID + r')\s*=\s*$', bare[max(0, m.start() - 80):m.start()])
            if v:
                out.add(v.group(1))
    return out


def own_names(bare):
    """remove and rename where the text declares a function or an object of that name of its own
    (a member, a callback): a plain call of it is that one."""
    own = set()
    for m in re.finditer(r'(?:[\w>&*]\s+|[>&*])(remove|rename)\s*(\(|;|=|\{)', bare):
        head = bare[bare.rfind('\n', 0, m.start()) + 1:m.start(1)]
        if re.search(r'\b(return|else|case|throw|new|delete|co_return)\s*$', head):
            continue
        if m.group(2) == '(' and not declares(head):
            continue
        own.add(m.group(1))
    return own


def declares(before):
    """Whether what stands before a name makes it a declaration ("bool remove(", "T* rename(")."""
    b = before.rstrip()
    if b.endswith(('&&', '||')):
        return False
    m = re.search(r'([A-Za-z_]\w*|>|\*|&)$', b)
    if not m:
        return False
    return m.group(1) not in ('return', 'else', 'case', 'throw', 'co_return', 'do', 'and', 'or', 'not')


def receiver_kind(bare, pos, name, file_names, dir_names):
    """What the object before a member call is: 'file', 'dir', or None (something else)."""
    if name == ')':
        t = TEMP_OBJECT.search(bare[:pos + 1])
        if not t:
            return None
        return 'dir' if t.group(1) == 'QDir' else 'file'
    if name in dir_names:
        return 'dir'
    if name in file_names:
        return 'file'
    return None


def acts_of(text, context=lambda: ''):
    """Each act of one source text: (offset, act). context: the bare code of the headers it
    includes (the types of its members), asked for only where a call needs it."""
    bare, code = bare_code(text)
    if not CALL.search(bare) and not MEMBER.search(bare) and not OFSTREAM.search(bare) and not SAVEFILE.search(bare):
        return []
    decls = bare + '\n' + context()
    own = own_names(decls)
    hits = []
    for m in CALL.finditer(bare):
        name = m.group(1)
        before = bare[max(0, m.start() - 200):m.start()]
        args = call_args(code, m.end() - 1)
        if re.search(r'(\.|->)\s*$', before):
            continue  # a member call: below
        q = QUALIFIER.search(before)
        scope = q.group(1) if q else None
        if q and scope == 'QFile':
            if name in QFILE_STATIC:
                hits.append((m.start(), 'QFile::' + name))
            continue
        if q and scope == 'QDir':
            if name in QDIR_STATIC:
                hits.append((m.start(), 'QDir::' + name))
            continue
        if q and scope in ('filesystem', 'fs'):
            if name in FS_ACTS:
                hits.append((m.start(), 'std::filesystem::' + name))
            continue
        if q and scope not in (None, 'std'):
            continue  # a function of another namespace or class
        if name not in FREE_ACTS:
            continue
        if not q and declares(before):
            continue  # a declaration or definition of a function of that name
        if name in ('remove', 'rename'):
            if not q and name in own:
                continue
            if len([a for a in split_args(args) if a]) != (1 if name == 'remove' else 2):
                continue
        what = free_act(name, args)
        if what:
            hits.append((m.start(), what))
    for m in TAKEN.finditer(bare):
        hits.append((m.start(), m.group(1) + ' (taken as a function to call)'))
    for m in OFSTREAM.finditer(bare):
        hits.append((m.start(), 'std::ofstream'))
    for m in SAVEFILE.finditer(bare):
        if re.search(r'\b(class|struct)\s*$', bare[:m.start()]):
            continue
        hits.append((m.start(), 'QSaveFile'))

    file_names = typed_names(decls, FILE_TYPES)
    dir_names = typed_names(decls, DIR_TYPES)
    other = set()
    for m in re.finditer(r'\b(Q[A-Za-z]+|AudioInfo)\s*(?:<[^<>;]*>)?\s*[*&]*\s*(' + ID + r')\s*[({;=,\[)]', decls):
        if NOT_FILES.match(m.group(1)):
            other.add(m.group(2))
    other |= new_of(decls, NOT_FILES)
    file_names -= other
    picture_names = typed_names(decls, PICTURE_TYPES)
    for m in MEMBER.finditer(bare):
        name, member = m.group(1), m.group(2)
        kind = receiver_kind(bare, m.start(1), name, file_names, dir_names)
        args = call_args(code, m.end() - 1)
        if member == 'save':
            # A picture saved by its path (QImage::save opens the path WriteOnly|Truncate);
            # saved into a device (&buffer) it writes no file.
            picture = name in picture_names if name != ')' else bool(PICTURE_CALL.search(bare[:m.start(1) + 1]))
            if picture and not args.lstrip().startswith('&'):
                hits.append((m.start(2), 'QImage::save by path'))
            continue
        if member == 'removeRecursively':
            hits.append((m.start(2), 'QDir::removeRecursively'))
        elif member == 'open':
            # A file open for writing: on a QFile, or on an object whose type the code does not
            # show, opened with QIODevice's modes; never a buffer, socket or process.
            if name in other or kind == 'dir' or not WRITE_MODE.search(args) or 'NewOnly' in args:
                continue
            parts = split_args(args)
            if len(parts) >= 2 and not WRITE_MODE.search(parts[0]) and not re.search(r'::|Only|Append', parts[0]):
                continue  # open(fd, mode): a file already made, by its descriptor
            if kind != 'file' and not re.search(r'\b(QIODevice|QFile|QFileDevice)\s*::', args):
                continue
            hits.append((m.start(2), 'QFile::open for writing without NewOnly'))
        elif kind == 'file' and member in QFILE_STATIC:
            hits.append((m.start(2), 'QFile::' + member))
        elif kind == 'dir' and member in QDIR_STATIC:
            hits.append((m.start(2), 'QDir::' + member))
    return sorted(set(hits))


def line_text(text, pos):
    a = text.rfind('\n', 0, pos) + 1
    b = text.find('\n', pos)
    return text[a:] if b < 0 else text[a:b]


def in_scope(path):
    return (SRC_EXT.search(path) and path.startswith(PROGRAM_TOP) and not TEST_DIR.search(path)
            and not TEST_FILE.search(path) and path != HELPER)


def function_spans(root, files, ctags_program):
    """Each file's functions: (first line, last line, name with its class)."""
    spans = {}
    for t in ctags(root, files, ctags_program, 'f'):
        if t['kind'] != 'function':
            continue
        scope = re.sub(r'(^|::)__anon[0-9a-f]+', '', t.get('scope', '')).strip(':')
        if t['name'].startswith('__anon'):
            continue  # a lambda: the function around it
        name = (scope + '::' + t['name']) if scope else t['name']
        spans.setdefault(t['path'], []).append((t['line'], t.get('end', t['line']), name))
    return spans


_BARE = {}


def bare_of(root, path):
    if path not in _BARE:
        try:
            with open(os.path.join(root, path), encoding='utf-8', errors='replace') as fh:
                _BARE[path] = bare_code(fh.read())[0]
        except OSError:
            _BARE[path] = ''
    return _BARE[path]


def included(root, path, text, by_suffix):
    """The bare code of the headers of the sources that a source includes with quotes."""
    out = []
    for inc in re.findall(r'(?m)^\s*#\s*include\s*"([^"]+)"', text):
        for p in by_suffix.get(os.path.basename(inc), ()):
            if p.endswith('/' + inc) or p == inc or os.path.dirname(p) == os.path.dirname(path):
                out.append(bare_of(root, p))
    return '\n'.join(out)


def places(root, ctags_program='ctags'):
    files = [p for p in sorted(git_files(root)) if in_scope(p)]
    found = []
    texts = {}
    for path in files:
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as fh:
            texts[path] = fh.read()
    by_suffix = {}
    for p in git_files(root):
        if SRC_EXT.search(p):
            by_suffix.setdefault(os.path.basename(p), []).append(p)
    acts = {p: acts_of(t, lambda p=p, t=t: included(root, p, t, by_suffix)) for p, t in texts.items()}
    spans = function_spans(root, [p for p in files if acts[p]], ctags_program)
    for path in files:
        text = texts[path]
        for pos, what in acts[path]:
            no = text.count('\n', 0, pos) + 1
            inner = [s for s in spans.get(path, ()) if s[0] <= no <= s[1]]
            func = min(inner, key=lambda s: s[1] - s[0])[2] if inner else '(file scope)'
            found.append((path, no, func, what, line_text(text, pos).strip()))
    return found


def read_exceptions(path):
    return read_table(path, 4, 'file<TAB>function<TAB>act<TAB>reason')


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument('--root', default=os.path.dirname(os.path.dirname(here)))
    ap.add_argument('--exceptions', default=os.path.join(here, 'exceptions.tsv'))
    ap.add_argument('--ctags', default='ctags', help='the universal-ctags program')
    ap.add_argument('--list', action='store_true')
    a = ap.parse_args()
    found = places(a.root, a.ctags)
    listed = read_exceptions(a.exceptions)

    def listed_as(path, func, what):
        return [i for i, (f, fn, act, _) in enumerate(listed) if f == path and fn == func and act == what]

    if a.list:
        for path, no, func, what, line in found:
            mark = 'listed' if listed_as(path, func, what) else 'NEW'
            print('%s\t%s:%d\t%s\t%s\t%s' % (mark, path, no, func, what, line))
        return 0
    used, bad = set(), []
    for path, no, func, what, line in found:
        hit = listed_as(path, func, what)
        if hit:
            used.update(hit)
        else:
            bad.append('fileacts: %s:%d: %s: %s not through os::ownfiles and not listed: %s'
                       % (path, no, func, what, line))
    for i, (f, fn, what, _) in enumerate(listed):
        if i not in used:
            bad.append('fileacts: %s: %s: %s listed in %s but no longer found: remove its line'
                       % (f, fn, what, os.path.basename(a.exceptions)))
    for b in bad:
        print(b)
    print('fileacts: %d file acts outside os::ownfiles, %d of them listed with a reason; %d to go '
          'through the helper or be listed' % (len(found), len(found) - sum(1 for b in bad if 'not listed' in b),
                                               sum(1 for b in bad if 'not listed' in b)))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
