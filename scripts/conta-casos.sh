#!/usr/bin/env bash
# The test command's last check: the run's summary in cases, counted from CTest's log of the run
# (Testing/Temporary/LastTest.log), which must hold the very groups CTest said it ran (its
# console output): another ctest in the same build folder rewrites that log, and a log of
# other groups, or of none, counts nothing of this run. Each CTest test runs one suite on one
# engine (tests/support/main.cpp: a failed case fails its group).
#   scripts/conta-casos.sh <LastTest.log> <ctest's console output>
# Exits 1 when a case failed, a group failed before its cases were summed up (a crash, a
# sanitizer, a script), or the cases cannot be counted (saying why).
set -uo pipefail
log=${1:?LastTest.log}
consola=${2:?ctest console output}

# The groups by their CTest number: "3/6 Test  #25: name ... Passed" on the console,
# "25/234 Testing: name" in the log.
# (A group CTest could not start, "Not Run", or left out, "Disabled", is in neither: CTest fails
# the run for the first itself.)
corridos=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+:' "$consola" 2>/dev/null | grep -vE 'Not Run|Disabled' \
  | grep -oE '^ *[0-9]+/[0-9]+ Test +#[0-9]+:' | grep -oE '#[0-9]+' | tr -d '#' | sort -n | uniq)
n=$(printf '%s' "$corridos" | grep -c . || true)
# No group run (ctest -N, or a pattern that names none): no case to count, whatever log is there.
if [ "$n" -eq 0 ]; then
  echo "Test cases: none (CTest ran no group)"
  exit 0
fi
if [ ! -s "$log" ]; then
  echo "Test cases: not counted: CTest's log of the run ($log) is missing or empty, and this run ran $n groups"
  exit 1
fi
registados=$(grep -oE '^[0-9]+/[0-9]+ Testing: ' "$log" | cut -d/ -f1 | sort -n | uniq)
m=$(printf '%s' "$registados" | grep -c . || true)
if [ "$corridos" != "$registados" ]; then
  comuns=$(comm -12 <(printf '%s\n' "$corridos" | sort) <(printf '%s\n' "$registados" | sort) | grep -c . || true)
  echo "Test cases: not counted: CTest's log of the run ($log) holds $m groups, $comuns of the $n this run ran" \
       "(another ctest in this build folder wrote it meanwhile?); run the tests again with no other ctest in it"
  exit 1
fi
# A GoogleTest group that passed without its summary line (its output cut short) is counted
# apart, as is a failed group that printed no failed case.
awk '/^[0-9]+\/[0-9]+ Testing: / { caso = 0; gtest = 0; resumo = 0 }
     /^Command: .*--gtest_filter=/ { gtest = 1 }
     /^\[  FAILED  \] [0-9]+ tests?,/ { f += $4; caso = 1; resumo = 1 }
     /^\[  PASSED  \] [0-9]+ tests?\./ { p += $4; resumo = 1 } /^\[  SKIPPED \] [0-9]+ tests?,/ { s += $4 }
     /^Test Failed\./ && !caso { g++ }
     /^Test Passed\./ && gtest && !resumo { u++ }
     END { printf "Test cases: %d passed, %d skipped, %d failed", p, s, f
           if (g) printf "; groups failed before their cases were summed up (a crash, a sanitizer, a script): %d", g
           if (u) printf "; groups passed whose cases the log does not sum up (not counted): %d", u
           printf "\n"; exit f + g + u > 0 }' "$log"
