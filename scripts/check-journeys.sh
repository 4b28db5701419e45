#!/usr/bin/env bash
# Keeps the journeys (tests/journeys/) on their side of the screen.
#   scripts/check-journeys.sh [journeys folder] [program source root]
#     Fails when a journey source includes any header by a quoted path other than the
#     harness's or a header of the journeys' folder (journeys/<name>.h, checked as they are),
#     or one of the program's (found under src/) or of the tests' support. The harness, too,
#     includes nothing of src/. Every file below the folder is checked.
#   scripts/check-journeys.sh --objects <object files...>
#     Fails when a journey object uses a symbol that is neither the harness's, Qt's, the C++
#     and C runtime's, GoogleTest's nor the sanitizers' (a program's routine, class or
#     variable, however its header was reached), a C function that reaches another process or
#     code by name, runs code at the process's start or end or ends it (dlsym, dlopen, popen,
#     system, exec*, ptrace, process_vm_*, atexit, _exit...), Qt's routines run at the
#     application's start or end, or runs anything at start or exit beyond registering its
#     tests (scripts/check-journeys-objects.py).
#   scripts/check-journeys.sh --executable <journeys' executable> <program's executable>
#     Fails when the journeys' executable holds a routine of the program's (a C++ routine
#     outside Qt, the C++ runtime and GoogleTest that both define): nothing of the program is
#     there to be called.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--objects" ]; then
  shift
  # CTest hands a generator's list as one argument, its items split by ";".
  objs=()
  for a in "$@"; do IFS=';' read -r -a parte <<<"$a"; objs+=("${parte[@]}"); done
  [ "${#objs[@]}" -gt 0 ] || { echo "journey check: no object files"; exit 1; }
  for o in "${objs[@]}"; do [ -f "$o" ] || { echo "journey check: no object $o"; exit 1; }; done
  exec python3 "$here/check-journeys-objects.py" "${objs[@]}"
fi
if [ "${1:-}" = "--executable" ]; then
  exe=${2:?journeys executable}
  prog=${3:?program executable}
  for f in "$exe" "$prog"; do [ -f "$f" ] || { echo "journey check: no executable $f"; exit 1; }; done
  exec python3 "$here/check-journeys-objects.py" --executable "$exe" "$prog"
fi
dir=${1:-$(cd "$(dirname "$0")/.." && pwd)/tests/journeys}
src=${2:-$(cd "$(dirname "$0")/.." && pwd)/src}
[ -d "$dir" ] || { echo "journey check: no folder $dir"; exit 1; }
bad=0
n=0
while IFS= read -r -d '' f; do
  name=${f#"$dir"/}
  n=$((n + 1))
  while IFS= read -r line; do
    inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^">]+[">]).*/\1/' <<<"$line")
    path=${inc:1:${#inc}-2}
    [ "$inc" = '"journeys/Jornada.h"' ] && continue
    # A header of the journeys' own folder (steps and checks they share), itself checked here.
    [[ "$inc" == \"journeys/*.h\" ]] && [[ "$path" != *..* ]] && [ -f "$dir/${path#journeys/}" ] && continue
    # Quoted: a header of this tree (relative paths too). Angled: one that exists under src/,
    # or any support header of the tests'.
    if [[ "$inc" == \"* ]] || [ -e "$src/$path" ] || [[ "$path" == support/* ]] || [[ "$path" == *..* ]]; then
      echo "journey check: $name includes $path (journeys include journeys/Jornada.h and their own folder's headers only)"
      bad=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$f" || true)
done < <(find "$dir" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.inc' \) -print0)
if [ "$bad" -eq 0 ]; then echo "journey check: $n files, only the harness's header"; fi
exit "$bad"
