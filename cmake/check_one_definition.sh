#!/usr/bin/env bash
# Fails when a class is defined twice among the client's libraries.
#
# usage: check_one_definition.sh library.a... [--headers include-dir...]
#
# A class counts as defined in a library when that library holds a strong
# (out-of-line) member of it. Two libraries each holding members of a class
# of the same name are two different classes that the linker of one program
# would mix up (the one-definition rule), even when no symbol clashes.
# Inline members, vtables and type information of header-defined classes are
# weak and may appear everywhere; they are not counted.
#
# A class whose members are all inline (an interface) leaves no strong symbol,
# so the public headers are read too: a class or struct name defined (with a
# body or a base list) at namespace level in two headers is reported as well.
set -euo pipefail
libs=()
dirs=()
while [ "$#" -gt 0 ]; do
  if [ "$1" = "--headers" ]; then
    shift
    dirs=("$@")
    break
  fi
  libs+=("$1")
  shift
done
if [ "${#libs[@]}" -lt 1 ]; then
  echo "usage: $0 library.a... [--headers include-dir...]" >&2
  exit 2
fi
status=0
if [ "${#dirs[@]}" -gt 0 ]; then
  # Lines that open a class at the start of a line (not indented: nested
  # classes and forward declarations are left out).
  dups=$(grep -rhoE '^(class|struct) [A-Za-z_][A-Za-z0-9_]*( final)? *(:[^:]|\{)' --include='*.h' "${dirs[@]}" |
         sed -E 's/^(class|struct) ([A-Za-z0-9_]+).*/\2/' | sort | uniq -d)
  if [ -n "$dups" ]; then
    for d in $dups; do
      echo "class defined in two headers: $d:" $(grep -rlE "^(class|struct) $d( final)? *(:[^:]|\{)" --include='*.h' "${dirs[@]}")
    done
    status=1
  fi
fi
for lib in "${libs[@]}"; do
  [ -f "$lib" ] || { echo "no such library: $lib" >&2; exit 2; }
  # Strong text, data and read-only symbols; keep Class::member(...) names.
  nm -C --defined-only "$lib" | awk -v lib="$(basename "$lib")" '
    $2 ~ /^[TDBR]$/ {
      $1 = ""; $2 = ""; name = substr($0, 3)
      if (name ~ /^(std|__gnu_cxx|__cxxabiv1|testing|QtPrivate)::/) next
      if (name ~ /^(vtable|typeinfo|typeinfo name|VTT|construction vtable) for /) next
      sub(/\(.*$/, "", name)          # the arguments
      sub(/<.*$/, "", name)           # template arguments
      n = split(name, part, "::")
      if (n < 2) next
      cls = part[1]; for (i = 2; i < n; ++i) cls = cls "::" part[i]
      # A member of a class: the class has a constructor, destructor or
      # static meta-object of that name somewhere in the same library.
      print cls "\t" lib "\t" part[n]
    }'
done | awk -F'\t' '
  { key = $1 SUBSEP $2; members[key] = 1; ctor = $1; sub(/^.*::/, "", ctor)
    if ($3 == ctor || $3 == "~" ctor || $3 == "staticMetaObject") isClass[$1] = 1 }
  END {
    for (k in members) { split(k, p, SUBSEP); libs[p[1]] = libs[p[1]] " " p[2]; count[p[1]]++ }
    bad = 0
    for (c in count) if (count[c] > 1 && (c in isClass)) { print "class defined twice: " c " in" libs[c]; bad = 1 }
    if (bad) exit 1
    print "no class defined twice in the libraries"
  }' || status=1
exit "$status"
