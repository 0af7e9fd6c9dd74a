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
the helper itself) that does one another way. What an object is, is told by its declaration (the
last one before the call, where one name is given to two objects), an auto name by what it is
given:

  - remove: QFile::remove (static and on a QFile or QTemporaryFile), QDir::remove / rmdir /
    rmpath / removeRecursively (on a QDir however it is reached: a QDir object, QDir(p),
    QFileInfo(p).dir(), an auto one), std::filesystem::remove / remove_all, std::remove and
    plain remove(), unlink / unlinkat, rmdir, QLocalServer::removeServer, QLockFile (it removes
    a lock it takes to be stale by its name);
  - rename: QFile::rename (static and on a QFile or QTemporaryFile), QDir::rename,
    std::filesystem::rename, std::rename and plain rename(), renameat, renameat2 without
    RENAME_NOREPLACE (called, or through syscall(SYS_renameat2, ...));
  - create and write: fopen / freopen with a mode that writes ("w", "a" or "+", or a mode held
    in a variable that is not known to read only), open / openat / open64 with O_TRUNC, with
    O_CREAT without O_EXCL, or for writing without O_NOFOLLOW (the flags followed to their
    assignments in the function, or in the file; flags not known there are named so), creat,
    std::ofstream / std::fstream / std::filebuf, QSaveFile, QFile::copy and resize, the open()
    of a file with WriteOnly, ReadWrite, Append or Truncate and without NewOnly (a mode held
    in a variable followed as the flags are), truncate() by path, a QImage or QPixmap saved by
    its path (on any expression of one: img.scaled(...).save(p), grab().save(p)), a
    QImageWriter given a path, a QSettings written (setValue, remove, clear, sync: it
    rewrites its file by path), sqlite3_open / sqlite3_open16 / sqlite3_open_v2 by path,
    avio_open / avio_open2 for writing and avformat_alloc_output_context2 given a file name;
  - mode: chmod / chown / lchown / fchmodat / fchownat by path, QFile::setPermissions,
    std::filesystem::permissions, and fchmod / fchown of a descriptor the function opened by
    path, unless that open made the file (O_CREAT | O_EXCL), or did not follow a link
    (O_NOFOLLOW) and opened a folder (O_DIRECTORY) or the function looks at the link count
    (st_nlink) of what it opened; a descriptor the
    function got from elsewhere is the concern of the place that opened it;
  - link: link / linkat / symlink / symlinkat, std::filesystem::copy / copy_file /
    resize_file / create_symlink / create_hard_link.
Each of these, taken as a function to call later (&::unlink, ::rename handed on, &QFile::remove),
is named too.

The shipped tools built from the sources (a test card, a packer) count as the programs do. The
tools devsim and cloudsim are left out: they are the tests' and the demo's simulated devices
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
TEST_DIR = re.compile(r'(^|/)(tests?|testing|testsrc|fuzz|bench)(/|$)')
TEST_FILE = re.compile(r'(^|/)([^/]*_test\.[^/]*|[^/]*(stub|mock|fake)[^/]*)$', re.I)
HELPER = 'platform/os/src/own_files.cpp'

ID = r'[A-Za-z_][A-Za-z0-9_]*'

FILE_TYPES = r'(?:QFile|QSaveFile|QTemporaryFile)'
DIR_TYPES = r'QDir'
# Devices whose open() writes no file.
NOT_FILES = re.compile(r'^(QBuffer|QTcpSocket|QUdpSocket|QSslSocket|QLocalSocket|QProcess|'
                       r'QSerialPort|QNetworkReply|QIODevice|AudioInfo)$')
WRITE_MODE = re.compile(r'\b(WriteOnly|ReadWrite|Append|Truncate)\b')
READ_MODE = re.compile(r'\bReadOnly\b')

# Calls by name: what each is when called as a free function (plain, "::" or "std::"), on the
# QFile or QDir class, or on std::filesystem.
FREE_NAMES = ('remove', 'rename', 'unlink', 'unlinkat', 'rmdir', 'truncate', 'creat', 'chmod', 'chown',
              'lchown', 'fchmodat', 'fchownat', 'fchmod', 'fchown', 'renameat', 'renameat2', 'fopen',
              'freopen', 'fopen64', 'open', 'openat', 'open64', 'link', 'linkat', 'symlink', 'symlinkat',
              'sqlite3_open', 'sqlite3_open16', 'sqlite3_open_v2', 'avio_open', 'avio_open2',
              'avformat_alloc_output_context2')
CALL = re.compile(r'\b(' + '|'.join(FREE_NAMES) + r'|rmpath|copy|copy_file|resize_file|create_symlink|'
                  r'create_hard_link|moveToTrash|setPermissions|resize|removeRecursively|remove_all|'
                  r'permissions|removeServer|syscall)\s*\(')
FREE_ACTS = set(FREE_NAMES) | {'syscall'}
# The number of arguments of the free acts whose names other functions also have.
ARITY = {'remove': 1, 'rename': 2, 'link': 2, 'symlink': 2, 'linkat': 5, 'symlinkat': 3}
QFILE_STATIC = {'remove', 'rename', 'copy', 'moveToTrash', 'setPermissions', 'resize'}
QDIR_STATIC = {'remove', 'rmdir', 'rmpath', 'removeRecursively', 'rename'}
FS_ACTS = {'remove', 'remove_all', 'rename', 'permissions', 'copy', 'copy_file', 'resize_file', 'create_symlink',
           'create_hard_link'}
QUALIFIER = re.compile(r'(?:(' + ID + r')\s*)?::\s*$')
# A call kept to be made later: "&::rename", "&std::remove", "&unlink", "::unlink" handed on,
# "&QFile::remove".
TAKEN_NAMES = (r'(remove|rename|unlink|unlinkat|renameat|renameat2|rmdir|chmod|chown|lchown|fchmodat|fchownat|'
               r'truncate|creat|open|openat|open64|fopen|freopen|link|linkat|symlink|symlinkat)')
TAKEN = re.compile(r'&\s*(?:::\s*|std\s*::\s*)?' + TAKEN_NAMES + r'\b(?!\s*[(\w])')
TAKEN_GLOBAL = re.compile(r'::\s*' + TAKEN_NAMES + r'\b(?!\s*[(\w])')
TAKEN_MEMBER = re.compile(r'&\s*(QFile|QDir|QSaveFile|QTemporaryFile|QLocalServer|QFileDevice)\s*::\s*'
                          r'(remove|rename|copy|setPermissions|resize|moveToTrash|removeRecursively|rmdir|'
                          r'rmpath|removeServer)\b(?!\s*\()')
STREAMS = re.compile(r'(?<![\w:])(?:std\s*::\s*)?(w?ofstream|w?fstream|basic_ofstream|basic_fstream|w?filebuf|'
                     r'basic_filebuf)\b(?!\s*[&*>])')
SAVEFILE = re.compile(r'\b(QSaveFile|QLockFile)\b(?!\s*[&*>])')
WRITERS = r'(?:QImageWriter)'
MEMBER = re.compile(r'(' + ID + r'|\))\s*(?:\.|->)\s*(remove|rename|rmdir|rmpath|open|setPermissions|'
                    r'copy|moveToTrash|resize|removeRecursively|save|setValue|clear|sync|setFileName)\s*\(')
PICTURE_TYPES = r'(?:QImage|QPixmap|QPicture)'
# Members that give a picture of a picture, and members that give a picture of anything.
PICTURE_KEEP = {'scaled', 'scaledToWidth', 'scaledToHeight', 'copy', 'convertToFormat', 'convertedTo', 'mirrored',
                'transformed', 'rgbSwapped', 'smoothScaled', 'createAlphaMask', 'createHeuristicMask'}
PICTURE_MAKE = {'toImage', 'grab', 'grabFramebuffer', 'grabWindow', 'pixmap', 'image', 'toPixmap', 'fromImage'}
# Words of a flags or mode expression that are no variable to follow.
NOT_VARIABLES = re.compile(r'^(O_\w+|S_I\w+|SQLITE_OPEN_\w+|AVIO_FLAG_\w+|QIODevice|QFile|QFileDevice|'
                           r'OpenMode|OpenModeFlag|static_cast|int|unsigned|mode_t|long|const|auto|true|false|'
                           r'std|ios|ios_base|fstream|ofstream|openmode)$')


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


def typed_names(bare, types, at=None):
    """The names the text declares of one of types (objects, pointers, references, members);
    at, when given, gets the offset of each declaration by name."""
    names = set()
    for m in re.finditer(r'\b' + types + r'\b\s*(?:<[^<>;]*>)?\s*[*&]*\s*(' + ID + r')\s*[({;=,\[)]', bare):
        names.add(m.group(1))
        if at is not None:
            at.setdefault(m.group(1), []).append(m.start(1))
    names |= new_of(bare, re.compile(types + '$'), at)
    return names


def new_of(bare, type_re, at=None):
    """The names given an object made with new of a type type_re matches."""
    out = set()
    for m in re.finditer(r'\bnew\s+(\w+)', bare):
        if type_re.match(m.group(1)):
            v = re.search(r'(' + ID + r')\s*=\s*$', bare[max(0, m.start() - 80):m.start()])
            if v:
                out.add(v.group(1))
                if at is not None:
                    at.setdefault(v.group(1), []).append(m.start())
    return out


def own_names(bare):
    """The names of the free acts (remove, rename, open, link, ...) where the text declares a
    function or an object of that name of its own (a member, a callback, a helper of its
    namespace): a plain call of it is that one."""
    own = set()
    for m in re.finditer(r'(?:[\w>&*]\s+|[>&*])(' + '|'.join(FREE_NAMES) + r')\s*(\(|;|=|\{|,|\))', bare):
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


class Source:
    """One source text as the acts are looked for in it: its bare code (no comments, no
    preprocessor lines, literals blanked), its code with literals, the bare code of the headers
    it includes, and its functions' bodies (told by their braces)."""

    def __init__(self, text, context):
        self.bare, self.code = bare_code(text)
        self._context = context
        self._ctx = None
        self._blocks = None

    def context(self):
        if self._ctx is None:
            self._ctx = self._context()
        return self._ctx

    def blocks(self):
        if self._blocks is None:
            self._blocks, stack = [], []
            for i, c in enumerate(self.bare):
                if c == '{':
                    stack.append(i)
                elif c == '}' and stack:
                    self._blocks.append((stack.pop(), i))
            self._blocks.sort()
        return self._blocks

    def function_at(self, pos):
        """The span of the function body around pos (the outermost block that follows a ")"),
        None at file scope."""
        for o, c in self.blocks():
            if o > pos:
                break
            if c < pos:
                continue
            head = self.bare[max(0, o - 300):o]
            if re.search(r'\)\s*(?:const|noexcept|override|final|mutable|volatile|&|\s)*'
                         r'(?:->\s*[\w:<>,\s*&]+)?$', head):
                return (o, c)
        return None

    def assignments(self, name, pos):
        """The values name is given before pos: in the function around pos (when it is assigned
        there), else in the file and the headers it includes. None when it is given none: a
        parameter, a member set elsewhere, a value returned by a call."""
        span = self.function_at(pos)
        found = []
        if span:
            found = assigned_in(self.bare, self.code, name, span[0], pos)
            if found or re.search(r'\b' + name + r'\b', self.bare[:span[0]][-600:]):
                return found or None  # a variable of the function, or one of its parameters
        found = assigned_in(self.bare, self.code, name, 0, len(self.bare))
        if not found:
            ctx = self.context()
            found = assigned_in(ctx, ctx, name, 0, len(ctx))
        return found or None


def assigned_in(bare, code, name, start, end):
    """The texts assigned to name between start and end: "name = v", "name |= v", "T name(v)",
    "T name{v}", "name &= ~v" (as "~v")."""
    out = []
    for m in re.finditer(r'(?<![\w.>:])' + re.escape(name) + r'\s*(\|=|&=|=(?!=)|\{|\()', bare[start:end]):
        at = start + m.end()
        if m.group(1) in ('(', '{'):
            before = bare[max(0, start + m.start() - 80):start + m.start()]
            if not re.search(r'[\w>&*]\s+$', before) or re.search(r'\b(return|else|case)\s+$', before):
                continue  # a call of that name, not a declaration
            close = matching(bare, at - 1)
            out.append(code[at:close])
            continue
        stop = statement_end(bare, at)
        out.append(code[at:stop])
    return out


def matching(text, open_at):
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] in '([{':
            depth += 1
        elif text[i] in ')]}':
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def statement_end(text, at):
    depth = 0
    for i in range(at, len(text)):
        c = text[i]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            if depth == 0:
                return i
            depth -= 1
        elif c in ';,' and depth == 0:
            return i
    return len(text)


def resolved(src, expr, pos, depth=0):
    """The expression with the variables in it followed to what they are given: (text, known).
    known is False when a variable of it is given nothing the check can see."""
    expr = re.sub(r'[\w.>!=<&\s-]*\?', ' ', expr)  # cond ? a : b -> a : b (the condition no flag)
    known = True
    parts = [expr]
    for word in sorted(set(re.findall(ID, blank_strings(expr)))):
        if NOT_VARIABLES.match(word) or re.match(r'^[A-Z][A-Za-z]+$', word) and word in ('ReadOnly', 'WriteOnly'):
            continue
        if re.match(r'^(ReadOnly|WriteOnly|ReadWrite|Append|Truncate|Text|Unbuffered|NewOnly|ExistingOnly|'
                    r'in|out|trunc|app|ate|binary)$', word):
            continue
        values = src.assignments(word, pos) if depth < 4 else None
        if values is None:
            known = False
            continue
        for v in values:
            text, ok = resolved(src, v, pos, depth + 1)
            parts.append(text)
            known = known and ok
    return ' | '.join(parts), known


def free_act(src, name, args, pos):
    """What a free call of that name with args does to a file, None when nothing of this check."""
    if name in ('fopen', 'freopen', 'fopen64'):
        return fopen_act(src, name, args, pos)
    if name in ('open', 'openat', 'open64'):
        return open_act(src, name, args, pos)
    if name in ('renameat', 'renameat2'):
        return None if 'RENAME_NOREPLACE' in resolved(src, args, pos)[0] else name + (
            ' without RENAME_NOREPLACE' if name == 'renameat2' else '')
    if name in ('fchmod', 'fchown'):
        return descriptor_act(src, name, args, pos)
    if name in ('sqlite3_open', 'sqlite3_open16', 'sqlite3_open_v2'):
        parts = split_args(args)
        if parts and re.fullmatch(r'"(:memory:)?"', parts[0]):
            return None  # a database in memory
        return name + ' by path'
    if name in ('avio_open', 'avio_open2'):
        parts = split_args(args)
        flags, known = resolved(src, parts[2] if len(parts) > 2 else '', pos)
        if known and not re.search(r'AVIO_FLAG_(WRITE|READ_WRITE)', flags):
            return None
        return name + ' for writing by path'
    if name == 'avformat_alloc_output_context2':
        parts = split_args(args)
        if len(parts) < 4 or re.fullmatch(r'(nullptr|NULL|0)', parts[3]):
            return None  # no file: the caller gives its own I/O
        return name + ' given a file name'
    if name == 'syscall':
        m = re.match(r'\s*(?:SYS_|__NR_)(\w+)\s*(?:,|$)', args)
        if not m or m.group(1) not in FREE_ACTS or m.group(1) == 'syscall':
            return None
        what = free_act(src, m.group(1), args[m.end():], pos)
        return (what + ' (by syscall)') if what else None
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


def fopen_act(src, name, args, pos):
    parts = split_args(args)
    mode = parts[1] if len(parts) > 1 else ''
    lit = re.fullmatch(r'"([^"]*)"', mode)
    if not lit and re.fullmatch(ID, mode):
        values = src.assignments(mode, pos)
        lits = [re.fullmatch(r'\s*"([^"]*)"\s*', v) for v in values or ()]
        if values and all(lits):
            modes = [x.group(1) for x in lits]
            if not any(re.search(r'[wa+]', x) and 'x' not in x for x in modes):
                return None
            lit = next(x for x in lits if re.search(r'[wa+]', x.group(1)) and 'x' not in x.group(1))
    if lit and not re.search(r'[wa+]', lit.group(1)):
        return None  # read only
    if lit and 'x' in lit.group(1):
        return None  # exclusive create
    return name + ' with ' + (('"' + lit.group(1) + '"') if lit else 'a mode that may write')


def open_flags(name, args):
    parts = split_args(args)
    at = 2 if name == 'openat' else 1
    return parts[at] if len(parts) > at else ''


def open_act(src, name, args, pos):
    flags, known = resolved(src, open_flags(name, args), pos)
    if 'O_TRUNC' in flags:
        return name + ' with O_TRUNC'
    if re.search(r'\bO_CREAT\b', flags) and not re.search(r'(?<!~)\bO_EXCL\b', flags):
        return name + ' with O_CREAT without O_EXCL'
    if not known:
        return name + ' with flags not known here'
    if re.search(r'\bO_(WRONLY|RDWR)\b', flags) and not re.search(r'\bO_(NOFOLLOW|EXCL)\b', flags):
        return name + ' for writing without O_NOFOLLOW'
    return None


def descriptor_act(src, name, args, pos):
    """fchmod / fchown: named when the function opened the descriptor by path and that open
    may have reached a link or a file of other names."""
    parts = split_args(args)
    fd = parts[0] if parts else ''
    var = re.fullmatch(r'(' + ID + r')(?:\s*\.\s*get\s*\(\s*\))?', fd)
    if not var:
        return None
    values = src.assignments(var.group(1), pos) or ()
    for v in values:
        m = re.search(r'\b(open|openat|open64)\s*\(', v)
        if m:
            flags, _ = resolved(src, open_flags(m.group(1), call_args(v, m.end() - 1)), pos)
            if re.search(r'\bO_CREAT\b', flags) and re.search(r'\bO_EXCL\b', flags):
                return None  # a file it made
            if not re.search(r'\bO_NOFOLLOW\b', flags):
                return name + ' of a descriptor opened by path without O_NOFOLLOW'
            if re.search(r'\bO_DIRECTORY\b', flags) and not re.search(r'\bO_DIRECTORY\s*:', flags):
                return None  # a folder: no other names
            span = src.function_at(pos)
            body = src.bare[span[0]:span[1]] if span else src.bare
            if 'st_nlink' not in body:
                return name + ' of a descriptor opened by path without a look at its link count'
            return None
        if re.search(r'\bfileno\s*\(', v):
            return name + ' of a descriptor opened by path without O_NOFOLLOW'
    return None


def chain_before(bare, end):
    """The expression that ends at end, as its root and the members called on it, in order:
    "QFileInfo(p).dir()" gives ("QFileInfo()", ["dir"]); "img.scaled(2, 2)" gives ("img",
    ["scaled"])."""
    members = []
    i = end
    while True:
        j = i
        while j > 0 and bare[j - 1].isspace():
            j -= 1
        if j > 0 and bare[j - 1] == ')':
            depth, o = 0, j - 1
            while o >= 0:
                if bare[o] == ')':
                    depth += 1
                elif bare[o] == '(':
                    depth -= 1
                    if depth == 0:
                        break
                o -= 1
            nm = re.search(ID + r'\s*(?:<[^<>()]*>)?\s*$', bare[:o])
            if not nm:
                return ('(', members)
            name = re.match(ID, nm.group(0)).group(0)
            start = nm.start()
        else:
            nm = re.search(ID + r'$', bare[:j])
            if not nm:
                return ('', members)
            name, start = nm.group(0), nm.start()
            o = None
        k = start
        while k > 0 and bare[k - 1].isspace():
            k -= 1
        if k > 0 and bare[k - 1] == '.':
            members.insert(0, name)
            i = k - 1
            continue
        if k > 1 and bare[k - 2:k] == '->':
            members.insert(0, name)
            i = k - 2
            continue
        q = re.search(r'(' + ID + r')\s*::\s*$', bare[:start])
        root = ((q.group(1) + '::') if q else '') + name
        return (root + '()' if o is not None else root, members)


class Names:
    """The names of a source's objects, by what they are."""

    KINDS = ('temp', 'file', 'dir', 'info', 'picture', 'settings', 'writer')

    def __init__(self, decls):
        # Where each name is declared as what: a name of two objects (a QFile and a QSettings
        # both called "copy") is the one declared last before the place it is used.
        self.at = {}
        types = {'temp': r'QTemporaryFile', 'file': r'(?:QFile|QSaveFile)', 'dir': DIR_TYPES, 'info': r'QFileInfo',
                 'picture': PICTURE_TYPES, 'settings': r'QSettings', 'writer': WRITERS}
        for kind in self.KINDS:
            found = {}
            setattr(self, kind, typed_names(decls, types[kind], found))
            for name, offsets in found.items():
                self.at.setdefault(name, []).extend((o, kind) for o in offsets)
        self.file |= self.temp
        self.other = set()
        for m in re.finditer(r'\b(Q[A-Za-z]+|AudioInfo)\s*(?:<[^<>;]*>)?\s*[*&]*\s*(' + ID + r')\s*[({;=,\[)]',
                             decls):
            if NOT_FILES.match(m.group(1)):
                self.other.add(m.group(2))
                self.at.setdefault(m.group(2), []).append((m.start(2), 'other'))
        found = {}
        self.other |= new_of(decls, NOT_FILES, found)
        for name, offsets in found.items():
            self.at.setdefault(name, []).extend((o, 'other') for o in offsets)
        self.file -= self.other
        # auto names: what the expression they are given is.
        for m in re.finditer(r'\bauto\s*[&*]*\s*(' + ID + r')\s*=', decls):
            stop = statement_end(decls, m.end())
            kind = self.kind(decls, stop, m.start())
            if kind:
                getattr(self, kind).add(m.group(1))
                self.at.setdefault(m.group(1), []).append((m.start(1), kind))

    def of(self, name, pos=None):
        """What name is where it is used at pos: the kind of its last declaration before pos
        (or, declared only after it or in a header, of its first)."""
        decls = sorted(self.at.get(name, ()))
        if not decls:
            return None
        before = [d for d in decls if pos is None or d[0] <= pos]
        kind = (before[-1] if before else decls[0])[1]
        return None if kind == 'other' else kind

    def kind(self, bare, end, pos=None):
        """What the expression that ends at end is: 'file', 'temp', 'dir', 'info', 'picture',
        'settings', 'writer', or None (something else, or not known)."""
        root, members = chain_before(bare, end)
        base = re.sub(r'(::\w+)?\(\)$', '', root)
        kinds = {'QFile': 'file', 'QSaveFile': 'file', 'QTemporaryFile': 'temp', 'QDir': 'dir',
                 'QFileInfo': 'info', 'QImage': 'picture', 'QPixmap': 'picture', 'QSettings': 'settings',
                 'QImageWriter': 'writer'}
        if root.endswith('()'):
            kind = kinds.get(base)
            if kind is None and base in PICTURE_MAKE:
                kind = 'picture'
        else:
            kind = self.of(root, end if pos is None else pos)
        for member in members:
            if member in ('dir', 'absoluteDir') and kind == 'info':
                kind = 'dir'
            elif member in PICTURE_MAKE:
                kind = 'picture'
            elif member in PICTURE_KEEP and kind == 'picture':
                pass
            else:
                kind = None
        return kind


def acts_of(text, context=lambda: ''):
    """Each act of one source text: (offset, act). context: the bare code of the headers it
    includes (the types of its members), asked for only where a call needs it."""
    src = Source(text, context)
    bare, code = src.bare, src.code
    if (not CALL.search(bare) and not MEMBER.search(bare) and not STREAMS.search(bare) and not SAVEFILE.search(bare)
            and not re.search(r'\b' + WRITERS + r'\b', bare) and not TAKEN_GLOBAL.search(bare)
            and not TAKEN.search(bare) and not TAKEN_MEMBER.search(bare)):
        return []
    decls = bare + '\n' + src.context()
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
        if q and scope in ('QFile', 'QTemporaryFile', 'QSaveFile', 'QFileDevice'):
            if name in QFILE_STATIC:
                hits.append((m.start(), 'QFile::' + name))
            continue
        if q and scope == 'QDir':
            if name in QDIR_STATIC:
                hits.append((m.start(), 'QDir::' + name))
            continue
        if q and scope == 'QLocalServer':
            if name == 'removeServer':
                hits.append((m.start(), 'QLocalServer::removeServer'))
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
        if not q and name in own:
            continue
        if name in ARITY and len([a for a in split_args(args) if a]) != ARITY[name]:
            continue  # another function of that name (a member set in a constructor: "link(l)")
        what = free_act(src, name, args, m.start())
        if what:
            hits.append((m.start(), what))
    for m in TAKEN.finditer(bare):
        if m.group(1) in own and not re.match(r'&\s*(::|std)', m.group(0)):
            continue
        if not re.search(r'(^|[(,={}?:;!]|\breturn)\s*$', bare[max(0, m.start() - 40):m.start()]):
            continue  # a reference declared ("bool& open"), not an address taken
        hits.append((m.start(), m.group(1) + ' (taken as a function to call)'))
    for m in TAKEN_GLOBAL.finditer(bare):
        k = m.start()
        while k > 0 and bare[k - 1].isspace():
            k -= 1
        if k > 0 and (bare[k - 1] == '&' or bare[k - 1].isalnum() or bare[k - 1] in '_>:'):
            continue  # taken with & (above), or a name of a class or namespace
        hits.append((m.start(), m.group(1) + ' (taken as a function to call)'))
    for m in TAKEN_MEMBER.finditer(bare):
        hits.append((m.start(), '%s::%s (taken as a function to call)' % (m.group(1), m.group(2))))
    for m in STREAMS.finditer(bare):
        kind = m.group(1)
        act = 'std::filebuf' if 'filebuf' in kind else 'std::ofstream' if 'ofstream' in kind else 'std::fstream'
        hits.append((m.start(), act))
    for m in SAVEFILE.finditer(bare):
        if re.search(r'\b(class|struct)\s*$', bare[:m.start()]):
            continue
        hits.append((m.start(), m.group(1)))
    for m in re.finditer(r'\b' + WRITERS + r'\b(?!\s*[&*>])\s*(?:' + ID + r')?\s*([({])', bare):
        if re.search(r'\b(class|struct)\s*$', bare[:m.start()]):
            continue
        parts = split_args(call_args(code, m.end() - 1))
        if not parts[0] or parts[0].startswith('&') or parts[0] in Names(decls).other:
            continue  # no file given, or a device
        hits.append((m.start(), 'QImageWriter by path'))

    names = Names(decls)
    for m in MEMBER.finditer(bare):
        name, member = m.group(1), m.group(2)
        kind = names.kind(bare, m.end(1))
        args = call_args(code, m.end() - 1)
        if member == 'save':
            # A picture saved by its path (QImage::save opens the path WriteOnly|Truncate);
            # saved into a device (&buffer, a buffer by its name) it writes no file.
            first = split_args(args)[0]
            if kind == 'picture' and not first.startswith('&') and first not in names.other:
                hits.append((m.start(2), 'QImage::save by path'))
            continue
        if member in ('setValue', 'clear', 'sync') or (member == 'remove' and kind == 'settings'):
            if kind == 'settings':
                hits.append((m.start(2), 'QSettings written by path'))
            continue
        if member == 'setFileName':
            if kind == 'writer':
                hits.append((m.start(2), 'QImageWriter by path'))
            continue
        if member == 'removeRecursively':
            hits.append((m.start(2), 'QDir::removeRecursively'))
        elif member == 'open':
            # A file open for writing: on a QFile, or on an object whose type the code does not
            # show, opened with QIODevice's modes; never a buffer, socket or process, never a
            # QTemporaryFile (it makes a new file of its own).
            if kind in ('dir', 'temp') or (kind is None and name in names.other):
                continue
            parts = split_args(args)
            if len(parts) >= 2 and not WRITE_MODE.search(parts[0]) and not re.search(r'::|Only|Append', parts[0]):
                continue  # open(fd, mode): a file already made, by its descriptor
            mode, known = resolved(src, parts[0], m.start())
            if kind != 'file' and not re.search(r'\b(QIODevice|QFile|QFileDevice)\s*::', mode):
                continue
            if 'NewOnly' in mode or (known and not WRITE_MODE.search(mode)):
                continue
            hits.append((m.start(2), 'QFile::open for writing without NewOnly' if WRITE_MODE.search(mode)
                         else 'QFile::open with a mode not known here'))
        elif kind in ('file', 'temp') and member in QFILE_STATIC:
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
