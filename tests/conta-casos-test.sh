#!/usr/bin/env bash
# The test command's last check counts the cases of the groups the run ran, and fails, saying
# why, where it cannot: CTest's log missing, empty, or rewritten by another ctest in the same
# build folder; a GoogleTest group that passed with no summary; a failed case or a group that
# failed before its cases were summed up.
set -uo pipefail
conta=${1:?conta-casos.sh}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# A group in CTest's log: number, name, the GoogleTest summary lines (or other output), verdict.
grupo() {
  printf '%s/9 Testing: %s\n%s/9 Test: %s\nCommand: "/b/tests/test_x" "--gtest_filter=%s.*"\nOutput:\n' "$1" "$2" "$1" "$2" "$2"
  printf '%b' "$3"
  printf 'Test time =   0.05 sec\n----------------------------------------------------------\n%s\n\n' "$4"
}
consola() { # the console's lines for these group numbers, each passed
  local i=0
  for k in "$@"; do i=$((i + 1)); printf '%s/%s Test  #%s: G%s ........   Passed    0.05 sec\n' "$i" "$#" "$k" "$k"; done
}
passou='[==========] 2 tests from 1 test suite ran.\n[  PASSED  ] 2 tests.\n'
expect() { # want(0 pass, 1 fail) name words-the-output-must-hold
  local out rc
  out=$(bash "$conta" "$tmp/$2.log" "$tmp/$2.consola" 2>&1); rc=$?
  if { [ "$1" -eq 0 ] && [ "$rc" -ne 0 ]; } || { [ "$1" -ne 0 ] && [ "$rc" -eq 0 ]; } || [[ "$out" != *"$3"* ]]; then
    echo "FAILED: $2 (exit $rc): $out"; failed=1
  else
    echo "ok: $2: $out"
  fi
}

{ echo "Start testing: Jan 04 19:44 UTC"; grupo 3 A "$passou" "Test Passed."; grupo 5 B "$passou" "Test Passed."; } >"$tmp/inteira.log"
consola 5 3 >"$tmp/inteira.consola"
expect 0 inteira "Test cases: 4 passed, 0 skipped, 0 failed"

# Rewritten by another ctest that ran nothing, or other groups, while this run's passed.
echo "Start testing: Jan 04 19:45 UTC" >"$tmp/vazia.log"
consola 3 5 >"$tmp/vazia.consola"
expect 1 vazia "holds 0 groups, 0 of the 2 this run ran"
{ echo "Start testing: Jan 04 19:45 UTC"; grupo 3 A "$passou" "Test Passed."; grupo 7 C "$passou" "Test Passed."; } >"$tmp/outra.log"
consola 3 5 >"$tmp/outra.consola"
expect 1 outra "holds 2 groups, 1 of the 2 this run ran"
: >"$tmp/nenhuma.log"
consola 3 >"$tmp/nenhuma.consola"
expect 1 nenhuma "missing or empty"

# No group run (a listing, or a pattern naming none): nothing to count, an older log or none.
: >"$tmp/lista.consola"
cp "$tmp/inteira.log" "$tmp/lista.log"
expect 0 lista "Test cases: none (CTest ran no group)"

# The groups there, but one's summary missing (its output cut short); a failed case; a crash.
{ grupo 3 A "$passou" "Test Passed."; grupo 5 B '[ RUN      ] B.x\n' "Test Passed."; } >"$tmp/cortada.log"
consola 3 5 >"$tmp/cortada.consola"
expect 1 cortada "groups passed whose cases the log does not sum up (not counted): 1"
{ grupo 3 A "$passou" "Test Passed."; grupo 5 B '[  PASSED  ] 1 test.\n[  FAILED  ] 1 test, listed below:\n' "Test Failed."; } >"$tmp/falhada.log"
consola 3 5 >"$tmp/falhada.consola"
expect 1 falhada "Test cases: 3 passed, 0 skipped, 1 failed"
{ grupo 3 A "$passou" "Test Passed."; grupo 5 B 'AddressSanitizer: heap-use-after-free\n' "Test Failed."; } >"$tmp/crash.log"
consola 3 5 >"$tmp/crash.consola"
expect 1 crash "groups failed before their cases were summed up (a crash, a sanitizer, a script): 1"

exit "$failed"
