#!/usr/bin/env bash
# Closing a till session of 10,000 documents on SQLite and on a throw-away PostgreSQL 15 with
# its defaults (fsync and synchronous_commit on), through the program's own closing code.
# Prints the mean time of a close (sums, totals per payment kind and per VAT rate, the guarded
# close with its closing movement) on each engine. The goal is under two seconds.
#   bench/fecho_caixa.sh (five closes on each engine)
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_fecho_caixa "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON

# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55449

cd "$work"
KRAVELO_TEST_PG="$pg_admin" \
  TMPDIR="$work" "$build/bench/bench_fecho_caixa"
