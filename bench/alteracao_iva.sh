#!/usr/bin/env bash
# The bulk VAT change of the VAT-rate list on 10,000 products (work table, change with its
# record and progress, undo) on SQLite and on a throw-away PostgreSQL 15 with its defaults.
#   bench/alteracao_iva.sh [google benchmark arguments...]
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_alteracao_iva "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON

# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55489

cd "$work"
KRAVELO_TEST_PG="$pg_admin" \
  TMPDIR="$work" "$build/bench/bench_alteracao_iva" "$@"
