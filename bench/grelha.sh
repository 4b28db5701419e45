#!/usr/bin/env bash
# The list grid over 100,000 rows on SQLite and on a throw-away PostgreSQL 15: first screen,
# sort, grouping, deepest page, and the peak memory above the idle size.
#   bench/grelha.sh [google benchmark arguments...]
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_grelha "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55469
KRAVELO_BENCH_PG=$(pg_cria grelha) "$build/bench/bench_grelha" "$@"
