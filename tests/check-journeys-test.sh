#!/usr/bin/env bash
# The journey include check refuses a journey (or the harness) that includes a program header
# and passes sources that keep to the harness.
set -uo pipefail
check=${1:?check-journeys.sh}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
mkdir -p "$tmp/src/app" "$tmp/src/pos/ui" "$tmp/j"
: >"$tmp/src/app/Programa.h"
: >"$tmp/src/pos/ui/frmRecolha.h"
expect() { # want(0 pass, 1 fail) name
  local out rc
  out=$(bash "$check" "$tmp/j" "$tmp/src" 2>&1); rc=$?
  if { [ "$1" -eq 0 ] && [ "$rc" -ne 0 ]; } || { [ "$1" -ne 0 ] && [ "$rc" -eq 0 ]; }; then
    echo "FAILED: $2 (exit $rc): $out"; failed=1
  else
    echo "ok: $2: $out" | head -1
  fi
}
printf '#include "journeys/Jornada.h"\n#include <QTest>\n' >"$tmp/j/Jornada.cpp"
printf '#include "journeys/Jornada.h"\n#include <gtest/gtest.h>\n' >"$tmp/j/VendaJornada.cpp"
expect 0 sound
printf '#include "journeys/Jornada.h"\n' >"$tmp/j/PassosComuns.h"
printf '#include "journeys/Jornada.h"\n#include "journeys/PassosComuns.h"\n' >"$tmp/j/VendaJornada.cpp"
expect 0 "a journey with the shared steps"
printf '#include "journeys/Jornada.h"\n#include "pos/ui/frmRecolha.h"\n' >"$tmp/j/PassosComuns.h"
expect 1 "shared steps with a screen's header"
rm -f "$tmp/j/PassosComuns.h"
printf '#include "journeys/Jornada.h"\n#include "pos/ui/frmRecolha.h"\n' >"$tmp/j/VendaJornada.cpp"
expect 1 "a journey with a screen's header"
printf '#include "journeys/Jornada.h"\n  #  include "support/DbTest.h"\n' >"$tmp/j/VendaJornada.cpp"
expect 1 "a journey with the tests' support"
printf '#include "journeys/Jornada.h"\n#include "../../src/config/ConfigBase.h"\n' >"$tmp/j/VendaJornada.cpp"
expect 1 "a journey with a program header by a relative path"
printf '#include "journeys/Jornada.h"\n#include "Ajuda.h"\n' >"$tmp/j/VendaJornada.cpp"
expect 1 "a journey with a header of its own folder"
printf '#include "journeys/Jornada.h"\n' >"$tmp/j/Passos.h"
printf '#include "journeys/Jornada.h"\n#include "journeys/Passos.h"\n' >"$tmp/j/VendaJornada.cpp"
expect 0 "a journey with the journeys' shared steps"
printf '#include "journeys/Jornada.h"\n#include "journeys/../../src/pos/ui/frmRecolha.h"\n' >"$tmp/j/VendaJornada.cpp"
expect 1 "a journey with a program header by a path through the journeys' folder"
printf '#include "journeys/Jornada.h"\n#include "pos/ui/frmRecolha.h"\n' >"$tmp/j/Passos.h"
expect 1 "shared steps with a screen's header"
rm -f "$tmp/j/Passos.h"
printf '#include "journeys/Jornada.h"\n' >"$tmp/j/VendaJornada.cpp"
printf '#include "app/Programa.h"\n' >"$tmp/j/Jornada.cpp"
expect 1 "the harness with the program's entry"
mkdir -p "$tmp/j/gancho"
printf '#include "journeys/gancho/Fio.h"\n#include <QWidget>\n' >"$tmp/j/gancho/Gancho.cpp"
: >"$tmp/j/gancho/Fio.h"
printf '#include "journeys/Jornada.h"\n' >"$tmp/j/Jornada.cpp"
expect 0 "the hook with its wire"
printf '#include "journeys/gancho/Fio.h"\n#include "app/Programa.h"\n' >"$tmp/j/gancho/Gancho.cpp"
expect 1 "the hook with the program's entry"
rm -rf "$tmp/j/gancho"
# A subfolder holds no exemption.
mkdir -p "$tmp/j/sonda"
printf '#include "../../../src/app/Programa.h"\n' >"$tmp/j/sonda/FronteiraSonda.cpp"
expect 1 "a program header by path in a subfolder"
exit "$failed"
