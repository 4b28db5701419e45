#!/usr/bin/env bash
# Installs what is missing, builds the program into build/run and starts it on the sale
# point folder ($KRAVELO_POSTO, or --posto <folder>, default ./demo). On first run the
# demo folder is made: its connection file InstDV.txt, an SQLite demo company, the
# sale point settings and a fresh document-signing key pair.
#   scripts/run.sh [--posto <folder>] [program switches...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${KRAVELO_RUN_BUILD:-$root/build/run}
KRAVELO_TARGETS=kravelo "$root/scripts/build.sh" "$build" \
  -DKRAVELO_SANITIZE=OFF -DKRAVELO_TESTS=OFF -DKRAVELO_BENCH=OFF
exe="$build/src/kravelo"

posto=${KRAVELO_POSTO:-}
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --posto) posto=${2:?folder after --posto}; shift 2 ;;
    --posto=*) posto=${1#--posto=}; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
if [ -z "$posto" ]; then
  posto="$PWD/demo"
  # Makes what the demo sale point lacks (company, settings, signing keys made on this
  # machine); keeps what is there.
  "$exe" --create-demo "$posto"
fi
exec "$exe" --posto "$posto" "${args[@]}"
