#!/usr/bin/env bash
# N sale points (separate processes, each with its own till) checking out on one throw-away
# PostgreSQL 15 with its durable defaults and one document series, N = 1, 2, 4, 8: sales per
# second, p50 and p99 of one checkout, the stored numbering and signature chain checked after
# each N, beside the floor (one number update, one signature and one commit in turn).
#   bench/postos_venda.sh [seconds per N, default 5] [N list, default 1,2,4,8]
#   KRAVELO_BENCH_SERIE=<n>: the series holds n earlier documents before the first sale.
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-5}
lista=${2:-1,2,4,8}
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_postos_venda "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON
# shellcheck source=bench/pg_temporario.sh
KRAVELO_BENCH_PG_OPCOES="-c log_lock_waits=on"
. "$root/bench/pg_temporario.sh" "$build" 55489
# The company made by its owner, the sale points selling as a till's login; every lock wait
# of over a second logged by the server (deadlock_timeout), counted after the run.
rc=0
KRAVELO_BENCH_PG="$(pg_cria_empresa postos)" KRAVELO_BENCH_PG_VENDA="$pg_venda" "$build/bench/bench_postos_venda" "$secs" "$lista" || rc=$?
echo "lock waits of over 1 s the server logged: $(grep -c 'still waiting for' "$work/pg.log" || true)"
grep 'still waiting for' "$work/pg.log" | head -5 || true
exit "$rc"

