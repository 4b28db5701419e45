#!/usr/bin/env bash
# One checkout of a ten-line account paid in cash (the whole save transaction, printing to
# memory) beside the bare sale-sized transaction with one RSA signature, on SQLite (WAL,
# synchronous=FULL) and on a throw-away PostgreSQL 15 with its durable defaults (fsync and
# synchronous_commit on), one machine, one run. Prints the mean times, the ratios and the
# statements one checkout sends.
#   bench/checkout_venda.sh [seconds per measurement, default 5]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-5}
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_checkout_venda "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON

# On the build's own disk, not in a memory file system: the commits must reach the disk.
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55449
pg_cria checkout >/dev/null

KRAVELO_BENCH_SQLITE="$work/sqlite" \
KRAVELO_BENCH_PG="Provider=PostgreSQL;SERVER=127.0.0.1;PORT=$port;DATABASE=checkout;UID=postgres;PWD=x" \
  "$build/bench/bench_checkout_venda" --benchmark_min_time="$secs" --benchmark_format=csv 2>"$work/err.txt" > "$work/r.csv" || { cat "$work/err.txt"; exit 1; }

# Rows are named "<name>" or "<name>/real_time".
ms() { awk -F, -v n="$1" '$1 == "\"" n "\"" || $1 == "\"" n "/real_time\"" {print $3}' "$work/r.csv"; }
instr() { awk -F, -v n="$1" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i ~ /instrucoes/) c = i } $1 == "\"" n "/real_time\"" {print $c}' "$work/r.csv"; }
printf 'RSA signature alone: %.3f ms\n\n' "$(ms RSA)"
printf '%-11s %12s %16s %14s %7s %12s\n' engine "base (ms)" "checkout (ms)" "no stock/CC" ratio statements
for e in SQLite PostgreSQL; do
  awk -v b="$(ms Base/$e)" -v c="$(ms Checkout/$e)" -v s="$(ms SemStockNemConta/$e)" -v n="$(instr Checkout/$e)" -v e=$e \
    'BEGIN { printf "%-11s %12.3f %16.3f %14.3f %7.2f %12d\n", e, b, c, s, c / b, n }'
done
