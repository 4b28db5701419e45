#!/usr/bin/env bash
# The grid listing viewer over 100,000 rows on SQLite and on a throw-away PostgreSQL 15: the
# first rows shown, the whole read, and a cancel answered in the middle of a slow read.
#   bench/grelha_listagem.sh [google benchmark arguments...]
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_grelha_listagem "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55489
KRAVELO_BENCH_PG=$(pg_cria listagem) "$build/bench/bench_grelha_listagem" "$@"
