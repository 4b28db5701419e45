#!/usr/bin/env bash
# The product file's search as you type over 100,000 products, on SQLite and on a throw-away
# PostgreSQL 15: the time from each key to the list redrawn.
#   bench/ficha_produto.sh [google benchmark arguments...]
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_ficha_produto "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55479
KRAVELO_BENCH_PG=$(pg_cria fichaproduto) "$build/bench/bench_ficha_produto" "$@"
