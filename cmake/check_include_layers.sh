#!/usr/bin/env bash
# Fails when the client's areas include each other in a loop.
#
# usage: check_include_layers.sh CLIENT_DIR [--print]
#
# An area is a folder of CLIENT_DIR (client/core, client/liveview, ...). Area A
# includes area B when a file of A outside its tests includes a header that
# B's include folder holds ("B's-prefix/..."). The areas must stand in layers:
# an area includes only areas below it, so no chain of includes leads back to
# where it started. A header that two areas both need (an interface that a
# page implements and the main window calls, say) belongs in an area below
# both of them.
#
# With --print the arrows and the order of the areas (bottom first) are
# written to standard output as well.
set -euo pipefail
if [ "$#" -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 CLIENT_DIR [--print]" >&2
  exit 2
fi
client=$1
print=${2:-}

# Include prefix -> area (client/<area>/include/<prefix>/).
declare -A area_of
for d in "$client"/*/include/*/; do
  [ -d "$d" ] || continue
  prefix=$(basename "$d")
  area=$(basename "$(dirname "$(dirname "$d")")")
  area_of[$prefix]=$area
done

# One line per include that crosses areas: "from to file".
crossings=$(
  for dir in "$client"/*/; do
    from=$(basename "$dir")
    (grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' \
         --include='*.h' --include='*.hpp' --include='*.cpp' --exclude-dir=tests "$dir" 2>/dev/null || true) |
      while IFS= read -r hit; do
        file=${hit%%:*}
        prefix=${hit#*\"}
        prefix=${prefix%/}
        to=${area_of[$prefix]:-}
        if [ -n "$to" ] && [ "$to" != "$from" ]; then
          echo "$from $to ${file#"$client"/}"
        fi
      done
  done
)
if [ -z "$crossings" ]; then
  # Nothing to order means the layout read above is not the client's.
  echo "no include between the areas of $client: no client/<area>/include/<prefix>/ headers found" >&2
  exit 2
fi
pairs=$(printf '%s\n' "$crossings" | awk 'NF { print $1, $2 }' | sort | uniq -c | awk '{ print $2, $3, $1 }')

if [ "$print" = "--print" ]; then
  printf '%s\n' "$pairs" | awk 'NF { printf "%s -> %s (%d includes)\n", $1, $2, $3 }'
fi

# tsort orders the arrows and names the areas of a loop when there is one.
err=$(mktemp)
trap 'rm -f "$err"' EXIT
if order=$(printf '%s\n' "$pairs" | awk 'NF { print $1, $2 }' | tsort 2>"$err"); then
  if [ "$print" = "--print" ]; then
    echo "areas, top first: $(echo $order)"
  fi
  exit 0
fi
loop=$(sed -n 's/^tsort: \([A-Za-z0-9_]*\)$/\1/p' "$err" | sort -u)
if [ -z "$loop" ]; then
  cat "$err" >&2
  exit 2
fi
echo "the client's areas include each other in a loop:" $loop
# The includes between the areas of the loop, to see which one points the wrong way.
printf '%s\n' "$crossings" | while read -r from to file; do
  case " $(echo $loop) " in *" $from "*) ;; *) continue ;; esac
  case " $(echo $loop) " in *" $to "*) ;; *) continue ;; esac
  echo "  $from -> $to: $file"
done | sort | uniq -c | sed 's/^ *\([0-9]*\) \(.*\)/\2 (\1)/'
exit 1
