#!/usr/bin/env python3
"""Date and time texts made or read outside the time text helpers, and numbers with a fraction
made or read with the C library's locale.

Qt 5 formats QDate/QTime/QDateTime::toString(format) through the system locale, and reads
fromString through it too: under a locale of other digits (Arabic, Persian) a name, a key or a
field sent to a device comes out in those digits. The programs make and read every such text
through platform/os's time_text (os::timeText, os::dateFromText and the others for names, keys,
protocol fields and files read back; os::shownTime for what only the user reads). This check
lists every place in the programs' own sources (client/, clipvane/, kalwatch/, platform/,
libzelrtc/, tools/devsim/, tools/cloudsim/; tests, fuzz and bench left out) that does it
another way:

  - a toString( call whose argument holds a date or time format: a string literal of format
    letters ("yyyyMMdd", "hh:mm:ss"), or any name (a constant such as kStamp, a variable, a
    member: what it holds is a format as far as this check can tell), or one of Qt's formats
    of the system or default locale (Qt::SystemLocaleDate, Qt::LocalDate and the like);
    qualified enum values of no locale (Qt::ISODate, QUuid::WithoutBraces) are not;
  - QDate::fromString, QTime::fromString, QDateTime::fromString;
  - a QLocale's toDate(, toTime( or toDateTime( with an argument;
  - QLocale::system() (its digits are the ones to keep out of such texts);
  - a printf- or scanf-style number conversion with a fraction (%f, %e, %g, %a and their
    widths, precisions and sizes) in any string literal, be it the format of the call or a
    constant or variable one is given later: the C library writes and reads it with the
    locale's decimal point, and a host that called setlocale(LC_ALL, "") (every Qt program
    does) sends "0,50" under ru_RU or de_DE to a peer, a file or a device. QString::asprintf
    and QString::vasprintf are not: Qt formats them in the C locale;
  - strtod, strtof, strtold, atof, std::stod, std::stof, std::stold: a number read with that
    decimal point;
  - text() of a QTimeEdit, QDateEdit or QDateTimeEdit (a name declared as one in the file or in
    a header it includes, or made by new or taken by findChild as one): the edit shows its value
    through its locale, which for a language the program has no catalogue of is the system's,
    digits and all; a device, a file or a key takes the value (time(), date(), dateTime())
    through os::timeText, never the shown text.

Each place must go through the helpers or be listed in exceptions.tsv beside this script with
its reason (file, a piece of the place's text, reason; tab separated).

    tools/timetexts/timetexts.py [--root DIR] [--list] [--exceptions FILE]

Without --list it checks: it exits 1 and names each unlisted place, and each listed one that is
no longer found (its line is to be removed), and 0 when the list and the sources agree.
"""
import argparse
import os
import re
import sys

# The sources are listed and read as the unwired check lists and reads them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'unwired'))
from unwired import call_args, code_only, git_files, read_table  # noqa: E402

SRC_EXT = re.compile(r'\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inc)$')
PROGRAM_TOP = ('client/', 'libzelrtc/', 'clipvane/', 'kalwatch/', 'platform/', 'tools/devsim/',
               'tools/cloudsim/')
TEST_DIR = re.compile(r'(^|/)(tests?|testing|testsrc|fuzz|bench)(/|$)')
TEST_FILE = re.compile(r'(^|/)(test_[^/]*|[^/]*_test\.[^/]*|[^/]*(stub|mock|fake)[^/]*)$', re.I)
HELPER = 'platform/os/src/time_text.cpp'

# A literal made of date/time format letters and separators, with at least one field of them.
FORMAT_LITERAL = re.compile(r'^[yMdHhmszapAPt:.,/ _\-T]*$')
FORMAT_FIELD = re.compile(r'yy|MM|dd|HH|hh|mm|ss|zzz|\bh:m|\bH:m|\bd\.M|\bM/d')
FORMAT_NAME = re.compile(r'format|pattern|fmt', re.I)
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
PARSE = re.compile(r'\b(QDate|QTime|QDateTime)\s*::\s*fromString\s*\(')
LOCALE_READ = re.compile(r'\.\s*(toDate|toTime|toDateTime)\s*\(\s*[^)\s]')
SYSTEM_LOCALE = re.compile(r'\bQLocale\s*::\s*system\s*\(')
TO_STRING = re.compile(r'\btoString\s*\(')
# Qt's formats that follow the system's or the default locale.
LOCALE_DATE_FORMAT = re.compile(r'\bQt\s*::\s*(System|Default)?Locale\w*Date\b|\bQt\s*::\s*LocalDate\b')
QUALIFIED = re.compile(r'\b[A-Za-z_]\w*(\s*::\s*[A-Za-z_]\w*)+')
# A printf/scanf conversion of a number with a fraction.
FLOAT_CONVERSION = re.compile(r'%([-+ #0\'I]*)(\*|\d+)?(\.(\*|\d*))?(hh|h|ll|l|L|q|j|z|t)?([fFeEgGaA])')
# Qt's printf (QString::asprintf, and the message logger's qDebug/qCWarning
# family, which formats through it) writes numbers in the C locale.
QT_PRINTF = re.compile(r'\bQString\s*::\s*v?asprintf\s*\(|\bq(C?(Debug|Info|Warning|Critical)|Fatal)\s*\(')
# A literal that is Qt's text with %1-style places (QStringLiteral("mvc_%1A.png").arg(n)).
QT_ARG_AFTER = re.compile(r'\s*\)?\s*\.\s*arg\s*\(')
# A name that holds a time or date edit: declared as one (a member, a variable, a parameter,
# pointer or reference), or made by new or found by findChild as one.
EDIT_TYPE = r'\bQ(?:Time|Date|DateTime)Edit\b'
EDIT_DECLARED = re.compile(EDIT_TYPE + r'\s*(?:const\s*)?[*&]*\s*(?:const\s*)?[*&]*\s*([A-Za-z_]\w*)\s*(?=[;,=)\[{:]|$)',
                           re.M)
EDIT_MADE = re.compile(r'\b([A-Za-z_]\w*)\s*=\s*(?:new\s+Q(?:Time|Date|DateTime)Edit\b|'
                       r'[^;]*?\bfindChild\s*<\s*Q(?:Time|Date|DateTime)Edit\s*\*\s*>)')
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
LOCALE_READ_NUMBER = re.compile(r'(?<![\w:.>])(?:std\s*::\s*)?(strtod|strtof|strtold|atof|stod|stof|stold)\s*\(')


def is_format(args):
    """A date or time format in a toString's arguments: a literal of format letters, a
    format of the system's or the default locale, or any name (a constant, a variable, a
    member) that may hold one. Qualified enum values (Qt::ISODate, QUuid::WithoutBraces) and
    literals of other text are not."""
    for lit in STRING.findall(args):
        if lit and FORMAT_LITERAL.match(lit) and FORMAT_FIELD.search(lit):
            return True
    bare = STRING.sub('""', args)
    if LOCALE_DATE_FORMAT.search(bare):
        return True
    bare = QUALIFIED.sub(' ', bare)
    return re.search(r'[A-Za-z_]', bare) is not None


def float_conversions(text):
    """Offsets of string literals holding a printf/scanf conversion of a number with a
    fraction, outside the arguments of Qt's own printf (which formats in the C locale)."""
    qt = []
    for m in QT_PRINTF.finditer(text):
        args = call_args(text, m.end() - 1)
        qt.append((m.end(), m.end() + len(args)))
    hits = []
    for m in STRING.finditer(text):
        if not any(has_point(c) for c in FLOAT_CONVERSION.finditer(m.group(1).replace('%%', ''))):
            continue
        if any(a <= m.start() < b for a, b in qt) or QT_ARG_AFTER.match(text, m.end()):
            continue
        hits.append(m.start())
    return hits


def has_point(conversion):
    """Whether the conversion can write a decimal point: %.0f and %.0e write none (without
    the # flag)."""
    flags, precision, kind = conversion.group(1), conversion.group(4), conversion.group(6)
    return not (precision in ('0', '') and conversion.group(3) and kind in 'fFeE' and '#' not in flags)


def edit_names(text):
    """The names a text declares or makes as time or date edits."""
    names = set(m.group(1) for m in EDIT_DECLARED.finditer(text))
    names.update(m.group(1) for m in EDIT_MADE.finditer(text))
    return names - {'const'}


def included(text, path, by_name):
    """The files of the tree a source's quoted includes name: the one beside it, else each
    whose path ends with the included one."""
    out = []
    for m in QUOTED_INCLUDE.finditer(text):
        inc = m.group(1)
        beside = os.path.normpath(os.path.join(os.path.dirname(path), inc))
        hits = [beside] if beside in by_name.get(os.path.basename(inc), ()) else \
            [f for f in by_name.get(os.path.basename(inc), ()) if f == inc or f.endswith('/' + inc)]
        out.extend(hits)
    return out


def edit_texts(text, names):
    """Offsets of text() calls on the names."""
    if not names:
        return []
    call = re.compile(r'\b(' + '|'.join(sorted(re.escape(n) for n in names)) +
                      r')\s*\)?\s*(?:->|\.)\s*text\s*\(\s*\)')
    return [m.start() for m in call.finditer(text)]


def line_text(text, pos):
    a = text.rfind('\n', 0, pos) + 1
    b = text.find('\n', pos)
    return text[a:] if b < 0 else text[a:b]


def places(root):
    found = []
    files = sorted(git_files(root))
    by_name = {}
    for f in files:
        if SRC_EXT.search(f):
            by_name.setdefault(os.path.basename(f), []).append(f)
    texts = {}

    def read(path):
        if path not in texts:
            with open(os.path.join(root, path), encoding='utf-8', errors='replace') as fh:
                texts[path] = code_only(fh.read())
        return texts[path]

    for path in files:
        if (not SRC_EXT.search(path) or not path.startswith(PROGRAM_TOP) or TEST_DIR.search(path)
                or TEST_FILE.search(path) or path == HELPER):
            continue
        text = read(path)
        hits = []
        edits = edit_names(text)
        for inc in included(text, path, by_name):
            edits |= edit_names(read(inc))
        for pos in edit_texts(text, edits):
            hits.append((pos, 'text() of a time or date edit, its value as shown'))
        for m in TO_STRING.finditer(text):
            if is_format(call_args(text, m.end() - 1)):
                hits.append((m.start(), 'toString with a date or time format'))
        for m in PARSE.finditer(text):
            hits.append((m.start(), m.group(1) + '::fromString'))
        for m in LOCALE_READ.finditer(text):
            hits.append((m.start(), 'QLocale::' + m.group(1)))
        for m in SYSTEM_LOCALE.finditer(text):
            hits.append((m.start(), 'QLocale::system()'))
        for pos in float_conversions(text):
            hits.append((pos, 'printf-style %f/%e/%g number with the C library\'s decimal point'))
        for m in LOCALE_READ_NUMBER.finditer(text):
            hits.append((m.start(), m.group(1) + ' reading a number with the C library\'s decimal point'))
        for pos, what in sorted(hits):
            no = text.count('\n', 0, pos) + 1
            found.append((path, no, what, line_text(text, pos).strip()))
    return found


def read_exceptions(path):
    return read_table(path, 3, 'file<TAB>piece of the line<TAB>reason')


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument('--root', default=os.path.dirname(os.path.dirname(here)))
    ap.add_argument('--exceptions', default=os.path.join(here, 'exceptions.tsv'))
    ap.add_argument('--list', action='store_true')
    a = ap.parse_args()
    found = places(a.root)
    if a.list:
        for path, no, what, line in found:
            print('%s:%d: %s: %s' % (path, no, what, line))
        return 0
    listed = read_exceptions(a.exceptions)
    used = set()
    bad = []
    for path, no, what, line in found:
        hit = [i for i, (f, piece, _) in enumerate(listed) if f == path and piece in line]
        if hit:
            used.update(hit)
        else:
            bad.append('%s:%d: %s, not listed: %s' % (path, no, what, line))
    for i, (f, piece, _) in enumerate(listed):
        if i not in used:
            bad.append('%s: listed in %s but no longer found: %s'
                       % (f, os.path.basename(a.exceptions), piece))
    for b in bad:
        print(b)
    if bad:
        print('%d place(s): make or read a date or time through platform/os time_text.h and a '
              'number with a fraction without the locale (std::to_chars, std::from_chars), or list '
              'the place with its reason' % len(bad))
        return 1
    print('every date and time text of the programs goes through the time text helpers, and '
          'no number is made or read with the locale (%d listed exceptions)' % len(listed))
    return 0


if __name__ == '__main__':
    sys.exit(main())
