#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer (DESIGN.md, section 3).
# Layers, lowest first; areas on one line are one layer and may use each other.
#   scripts/check-layers.sh [source root, default src]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}

rank_of() { # area path (first folder, or <area>/ui, <area>/schema)
  case "$1" in
    platform) echo 0 ;;
    db|*/schema) echo 1 ;;
    crypto|base) echo 2 ;;
    config) echo 3 ;;
    users) echo 4 ;;
    documents|stock|accounts) echo 5 ;;
    print|devices|listings|lists|exchange) echo 6 ;;
    pos) echo 7 ;;
    widgets) echo 8 ;;
    ui) echo 9 ;;
    */ui) echo 10 ;;
    app) echo 11 ;;
    *) echo -1 ;;
  esac
}

area_of() { # path relative to the source root -> area
  local p=$1 a b
  a=${p%%/*}
  b=${p#*/}
  b=${b%%/*}
  if [ "$p" != "$a/$b" ] && { [ "$b" = ui ] || [ "$b" = schema ]; }; then
    echo "$a/$b"
  else
    echo "$a"
  fi
}

bad=0
while IFS= read -r -d '' file; do
  rel=${file#"$root"/}
  from=$(area_of "$rel")
  rf=$(rank_of "$from")
  if [ "$rf" -lt 0 ]; then
    echo "layer check: $rel is in an area without a layer ($from)"; bad=1; continue
  fi
  while IFS= read -r inc; do
    [ -f "$root/$inc" ] || continue # system and generated headers
    to=$(area_of "$inc")
    rt=$(rank_of "$to")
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
