#!/usr/bin/env bash
# Fails when a journey source (tests/journeys/) includes a header of the program other than
# the harness's: journeys reach the program only through its screens. The harness itself
# (Jornada.cpp) may include the program's entry, app/Programa.h, and nothing else of src/.
#   scripts/check-journeys.sh [journeys folder] [program source root]
set -euo pipefail
dir=${1:-$(cd "$(dirname "$0")/.." && pwd)/tests/journeys}
src=${2:-$(cd "$(dirname "$0")/.." && pwd)/src}
[ -d "$dir" ] || { echo "journey check: no folder $dir"; exit 1; }
bad=0
while IFS= read -r -d '' f; do
  name=${f#"$dir"/}
  while IFS= read -r line; do
    inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">].*/\1/' <<<"$line")
    [ "$inc" = "journeys/Jornada.h" ] && continue
    [ "$name" = "Jornada.cpp" ] && [ "$inc" = "app/Programa.h" ] && continue
    # A header of the program: one that exists under src/, or any support header of the tests'.
    if [ -e "$src/$inc" ] || [[ "$inc" == support/* ]] || [[ "$inc" == e2e/* ]]; then
      echo "journey check: $name includes $inc (journeys include journeys/Jornada.h only)"
      bad=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$f" || true)
done < <(find "$dir" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
if [ "$bad" -eq 0 ]; then echo "journey check: $(find "$dir" -type f \( -name '*.cpp' -o -name '*.h' \) | wc -l) files, only the harness's header"; fi
exit "$bad"
