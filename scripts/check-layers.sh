#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer (DESIGN.md, section 3).
# Layers, lowest first; areas on one line are one layer and may use each other.
#   scripts/check-layers.sh [source root, default src]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}

# Both set a variable instead of printing: a subshell per include made this check slow.
rank_of() { # area path (first folder, or <area>/ui, <area>/schema) -> rank
  case "$1" in
    platform) rank=0 ;;
    db|*/schema) rank=1 ;;
    crypto|base) rank=2 ;;
    config) rank=3 ;;
    users) rank=4 ;;
    documents|stock|accounts) rank=5 ;;
    print|devices|listings|lists|exchange) rank=6 ;;
    pos) rank=7 ;;
    widgets) rank=8 ;;
    ui) rank=9 ;;
    */ui) rank=10 ;;
    app) rank=11 ;;
    *) rank=-1 ;;
  esac
}

area_of() { # path relative to the source root -> area
  local p=$1 a b
  a=${p%%/*}
  b=${p#*/}
  b=${b%%/*}
  if [ "$p" != "$a/$b" ] && { [ "$b" = ui ] || [ "$b" = schema ]; }; then
    area=$a/$b
  else
    area=$a
  fi
}

bad=0
while IFS= read -r -d '' file; do
  rel=${file#"$root"/}
  area_of "$rel"
  from=$area
  rank_of "$from"
  rf=$rank
  if [ "$rf" -lt 0 ]; then
    echo "layer check: $rel is in an area without a layer ($from)"; bad=1; continue
  fi
  while IFS= read -r inc; do
    [ -f "$root/$inc" ] || continue # system and generated headers
    area_of "$inc"
    to=$area
    rank_of "$to"
    rt=$rank
    if [ "$rt" -gt "$rf" ]; then
      echo "layer check: $rel ($from) includes $inc ($to), a higher layer"
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

if [ "$bad" -ne 0 ]; then
  echo "layer check failed: a layer includes only its own and lower layers (DESIGN.md, section 3)"
  exit 1
fi
echo "layer check: every include runs down the layers"
