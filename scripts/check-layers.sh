#!/usr/bin/env bash
# Fails when an area of src/ includes a header of, or links the library of, an area that is
# not below it in the layer file (src/layers.txt, lowest first, one area a line). Every area
# has a rank of its own, so any cycle between areas fails too.
#   scripts/check-layers.sh [source root, default src] [layer file, default <root>/layers.txt]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
layers=${2:-$root/layers.txt}
[ -f "$layers" ] || { echo "layer check: no layer file $layers"; exit 1; }

declare -A rank=()
n=0
while IFS= read -r line; do
  line=${line%%#*}
  line=${line//[[:space:]]/}
  [ -n "$line" ] || continue
  if [ -n "${rank[$line]:-}" ]; then echo "layer check: $line is listed twice in $layers"; exit 1; fi
  rank[$line]=$n
  n=$((n + 1))
done <"$layers"

area_of() { # path relative to the source root -> area
  local p=$1 a b
  a=${p%%/*}
  b=${p#*/}
  b=${b%%/*}
  if [ "$p" != "$a/$b" ] && [ "$b" = ui ]; then
    area=$a/ui
  elif [[ "$p" == "$a"/*/ui/* ]]; then # a subfolder's screens (print/report/ui) are the area's screens
    area=$a/ui
  elif [ "$p" != "$a/$b" ] && [ "$b" = schema ]; then
    area=schema
  else
    area=$a
  fi
}

bad=0
below() { # from to what -> fails unless 'to' is the same area or below 'from'
  local rf=${rank[$1]:-} rt=${rank[$2]:-}
  if [ -z "$rf" ]; then echo "layer check: $3: area $1 is not in $layers"; bad=1; return; fi
  if [ -z "$rt" ]; then echo "layer check: $3: area $2 is not in $layers"; bad=1; return; fi
  if [ "$rt" -gt "$rf" ]; then echo "layer check: $3: $1 uses $2, which is not below it"; bad=1; fi
}

# Includes.
while IFS= read -r -d '' file; do
  rel=${file#"$root"/}
  area_of "$rel"
  from=$area
  while IFS= read -r inc; do
    [ -f "$root/$inc" ] || continue # system and generated headers
    area_of "$inc"
    [ "$area" = "$from" ] || below "$from" "$area" "$rel includes $inc"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

# Link libraries: the DEPS and UI_DEPS of each kravelo_area() call in the area list.
lib_area() { # kravelo_<name> -> area, or nothing for libraries that are not areas
  local l=${1#kravelo_}
  area=
  [ "$l" != "$1" ] || return 0
  case "$l" in
    pch*) return 0 ;;
    *_ui) area=${l%_ui}/ui ;;
    *) area=$l ;;
  esac
}
cmakelists=$root/CMakeLists.txt
if [ -f "$cmakelists" ]; then
  # One kravelo_area(...) call a line, comments dropped.
  while read -r -a words; do
    a=${words[0]}
    uidep=
    for w in "${words[@]:1}"; do
      case "$w" in
        DEPS) uidep= ; continue ;;
        UI_DEPS) uidep=1; continue ;;
      esac
      lib_area "$w"
      [ -n "$area" ] || continue
      from=$a
      [ -n "$uidep" ] && from=$a/ui
      [ "$area" = "$from" ] || below "$from" "$area" "library of $from links kravelo_${w#kravelo_}"
    done
  done < <(sed 's/#.*//' "$cmakelists" | tr '\n' ' ' | grep -o 'kravelo_area([^)]*)' | sed 's/^kravelo_area(//; s/)$//; s/\${[^}]*}//g')
fi

if [ "$bad" -ne 0 ]; then
  echo "layer check failed: an area uses only itself and the areas below it in $layers"
  exit 1
fi
echo "layer check: every include and link runs down the layers of $layers"
