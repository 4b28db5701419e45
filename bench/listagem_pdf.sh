#!/usr/bin/env bash
# The stored report listing over 100,000 document lines grouped by day to PDF, beside the bare
# query read and the straight drawing, on SQLite and on a throw-away PostgreSQL 15.
#   bench/listagem_pdf.sh [lines]
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_listagem_pdf "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55471
KRAVELO_TEST_PG="$pg_admin" "$build/bench/bench_listagem_pdf" "$@"
