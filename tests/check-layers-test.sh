#!/usr/bin/env bash
# The layer check refuses a cycle between two areas, by includes and by link libraries, and an
# area missing from the layer file; it passes a tree whose uses run down the layers.
set -uo pipefail
check=${1:?check-layers.sh}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

tree() { # name -> an empty source tree with areas a (lower) and b (upper)
  rm -rf "${tmp:?}/$1"
  mkdir -p "$tmp/$1/a" "$tmp/$1/b"
  printf 'a\nb\n' >"$tmp/$1/layers.txt"
  printf '#pragma once\n' >"$tmp/$1/a/A.h"
  printf '#pragma once\n#include "a/A.h"\n' >"$tmp/$1/b/B.h"
  printf 'kravelo_area(a DEPS Qt6::Core)\nkravelo_area(b DEPS kravelo_a)\n' >"$tmp/$1/CMakeLists.txt"
}
expect() { # want(0 pass, 1 fail) name
  local out rc
  out=$(bash "$check" "$tmp/$2" 2>&1); rc=$?
  if { [ "$1" -eq 0 ] && [ "$rc" -ne 0 ]; } || { [ "$1" -ne 0 ] && [ "$rc" -eq 0 ]; }; then
    echo "FAILED: $2 (exit $rc): $out"; failed=1
  else
    echo "ok: $2: $out" | head -1
  fi
}

tree sound
expect 0 sound

tree include_cycle
printf '#pragma once\n#include "b/B.h"\n' >"$tmp/include_cycle/a/A.h"
expect 1 include_cycle

tree link_cycle
printf 'kravelo_area(a DEPS kravelo_b)\nkravelo_area(b DEPS kravelo_a)\n' >"$tmp/link_cycle/CMakeLists.txt"
expect 1 link_cycle

tree ui_link_cycle
printf 'kravelo_area(a DEPS Qt6::Core UI_DEPS kravelo_b_ui)\nkravelo_area(b DEPS kravelo_a)\n' >"$tmp/ui_link_cycle/CMakeLists.txt"
printf 'a\nb\nb/ui\na/ui\n' >"$tmp/ui_link_cycle/layers.txt"
expect 0 ui_link_cycle
printf 'a\nb\na/ui\nb/ui\n' >"$tmp/ui_link_cycle/layers.txt"
expect 1 ui_link_cycle

tree unranked
mkdir -p "$tmp/unranked/c"
printf '#include "a/A.h"\n' >"$tmp/unranked/c/C.cpp"
expect 1 unranked

exit $failed
