#!/usr/bin/env bash
# Every outside program the program starts goes through the one runner (base/ExecutaEEspera):
# no other source under src/ names QProcess (a process made, started, detached or split) or
# starts a program by the C library (system, popen, fork, exec*, posix_spawn).
#   scripts/check-processos.sh <src folder>
set -uo pipefail
src=${1:?src folder}
found=$(grep -rnE --include='*.cpp' --include='*.h' \
  '\bQProcess\b|(^|[^A-Za-z0-9_:.>])(::|std::)?(system|popen|fork|vfork|execl|execlp|execle|execv|execvp|execvpe|posix_spawnp?)[[:space:]]*\(' \
  "$src" | grep -vE "^$src/base/ExecutaEEspera\.(cpp|h):" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*(//|/?\*)')
if [ -n "$found" ]; then
  echo "Outside programs started outside base/ExecutaEEspera (use ExecutaFerramenta or IniciaFerramenta):"
  echo "$found"
  exit 1
fi
echo "every outside program goes through base/ExecutaEEspera"
