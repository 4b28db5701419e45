#!/usr/bin/env bash
# A day's selling in one process on SQLite and on a throw-away durable PostgreSQL 15: 10,000
# checkouts each, the resident size after the first thousand and after the last.
#   bench/dia_vendas.sh
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_checkout_venda "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55489
KRAVELO_BENCH_SQLITE="$work/sqlite" KRAVELO_BENCH_PG="$(pg_cria dia)" \
  "$build/bench/bench_checkout_venda" --benchmark_filter='^DiaDeVendas/' "$@"
