#!/usr/bin/env bash
# Keeps the journeys (tests/journeys/) on their side of the screen.
#   scripts/check-journeys.sh [journeys folder] [program source root]
#     Fails when a journey source includes any header by a quoted path other than the
#     harness's or a header of the journeys' folder (journeys/<name>.h, checked as they are),
#     or one of the program's (found under src/) or of the tests' support. The
#     harness (Jornada.cpp) may include the program's entry, app/Programa.h, and nothing else
#     of src/. Every file below the folder is checked.
#   scripts/check-journeys.sh --objects <object files...>
#     Fails when a journey object uses a symbol that is neither the harness's, Qt's, the C++
#     and C runtime's, GoogleTest's nor the sanitizers': a program's routine, class or
#     variable, however its header was reached.
set -euo pipefail
if [ "${1:-}" = "--objects" ]; then
  shift
  # CTest hands a generator's list as one argument, its items split by ";".
  objs=()
  for a in "$@"; do IFS=';' read -r -a parte <<<"$a"; objs+=("${parte[@]}"); done
  set -- "${objs[@]}"
  [ "$#" -gt 0 ] || { echo "journey check: no object files"; exit 1; }
  for o in "$@"; do [ -f "$o" ] || { echo "journey check: no object $o"; exit 1; }; done
  for o in "$@"; do nm -C --undefined-only "$o" | sed -E 's/^ *U //' | sed "s|^|$o\t|"; done | python3 -c '
import re, sys
proprio = ("jornada::", "testing::", "std::", "__gnu_cxx::", "__cxxabiv1::", "operator new", "operator delete",
           "__cxa_", "__gxx_", "_Unwind_", "__asan", "__ubsan", "__sanitizer", "__lsan")
basicos = {"char", "int", "long", "short", "unsigned", "signed", "double", "float", "bool", "void", "const",
           "volatile", "wchar_t", "char8_t", "char16_t", "char32_t", "__int128", "decltype", "nullptr_t"}
def nome_ok(n):
    if n.startswith(proprio): return True
    if re.match(r"Q[A-Za-z0-9_]*(::|<|\(|$)", n): return True   # Qt classes, namespaces, templates
    if re.match(r"q[A-Za-z0-9_]*\(", n): return True            # Qt free functions
    return False
def tipos_ok(args):
    for t in re.findall(r"[A-Za-z_][A-Za-z0-9_]*(?:::[A-Za-z_][A-Za-z0-9_]*)*", args):
        if t in basicos or nome_ok(t) or t == "std": continue
        return False
    return True
def permitido(s):
    for p in ("typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ", "construction vtable for ",
              "guard variable for ", "non-virtual thunk to ", "virtual thunk to "):
        if s.startswith(p): return permitido(s[len(p):])
    if "(" not in s and "::" not in s and "<" not in s: return True     # a C function (libc, libpq, sqlite)
    if nome_ok(s): return True
    m = re.match(r"operator[^(]*\((.*)\)", s)
    return bool(m) and tipos_ok(m.group(1))
maus = []
for linha in sys.stdin:
    obj, _, s = linha.rstrip("\n").partition("\t")
    if s and not permitido(s): maus.append((obj, s))
for obj, s in maus:
    print("journey check: %s uses %s (journeys use the harness, Qt and the runtime only)" % (obj.rsplit("/", 1)[-1], s))
if not maus: print("journey check: %d objects, no symbol of the program" % len(sys.argv[1:] or [0]))
sys.exit(1 if maus else 0)
' "$@"
  exit $?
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
    [ "$name" = "Jornada.cpp" ] && [ "$inc" = '"app/Programa.h"' ] && continue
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
