#!/usr/bin/env bash
# The runner check refuses a process made outside the runner, by QProcess or the C library,
# and passes the runner itself and comments that only name such calls.
set -uo pipefail
check=${1:?check-processos.sh}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
expect() { # want(0 pass, 1 fail) name file-text
  rm -rf "${tmp:?}/src"
  mkdir -p "$tmp/src/base" "$tmp/src/a"
  printf '#include <QProcess>\nQProcess p;\n' >"$tmp/src/base/ExecutaEEspera.cpp"
  printf '%b' "$3" >"$tmp/src/a/A.cpp"
  local out rc
  out=$(bash "$check" "$tmp/src" 2>&1); rc=$?
  if { [ "$1" -eq 0 ] && [ "$rc" -ne 0 ]; } || { [ "$1" -ne 0 ] && [ "$rc" -eq 0 ]; }; then
    echo "FAILED: $2 (exit $rc): $out"; failed=1
  else
    echo "ok: $2"
  fi
}
expect 0 "runner only" 'int f() { return 0; }\n// shuts the system (2) down\n'
expect 1 "a QProcess" '#include <QProcess>\nvoid f() { QProcess::startDetached("x"); }\n'
expect 1 "system()" '#include <cstdlib>\nvoid f() { system("lp x"); }\n'
expect 1 "popen" 'void f() { auto* p = ::popen("x", "r"); }\n'
expect 1 "execvp" 'void f(char** a) { execvp(a[0], a); }\n'
exit $failed
