#!/usr/bin/env bash
# A batch import of 1,000 outside orders of ten lines each (one signed remote invoice and one
# transaction an order) on SQLite (WAL, synchronous=FULL) and on a throw-away PostgreSQL 15
# with its durable defaults, beside the checkout of one ten-line sale on the same machine:
# documents per second of the import and the sales per second one checkout's median gives.
#   bench/importacao_encomendas.sh [orders, default 1000]
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-1000}
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS="bench_importacao_encomendas bench_checkout_venda" "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON

# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55469
pg_cria importacao >/dev/null
pg_cria checkout >/dev/null
mkdir -p "$work/sqlite2"

KRAVELO_BENCH_ENCOMENDAS=$n KRAVELO_BENCH_SQLITE="$work/sqlite" \
KRAVELO_BENCH_PG="Provider=PostgreSQL;SERVER=127.0.0.1;PORT=$port;DATABASE=importacao;UID=postgres;PWD=x" \
  "$build/bench/bench_importacao_encomendas" --benchmark_format=csv 2>"$work/err.txt" > "$work/i.csv" || { cat "$work/err.txt"; cat "$work/i.csv"; exit 1; }
KRAVELO_BENCH_SQLITE="$work/sqlite2" \
KRAVELO_BENCH_PG="Provider=PostgreSQL;SERVER=127.0.0.1;PORT=$port;DATABASE=checkout;UID=postgres;PWD=x" \
  "$build/bench/bench_checkout_venda" --benchmark_filter='^Checkout/' --benchmark_min_time=1 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>"$work/err2.txt" > "$work/c.csv" || { cat "$work/err2.txt"; exit 1; }

col() { awk -F, -v n="$1" -v c="$2" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i ~ c) k = i } $1 == "\"" n "\"" {print $k}' "$3"; }
printf '%-11s %14s %13s %16s %14s\n' engine "orders" "import (s)" "documents/s" "checkout sales/s"
for e in SQLite PostgreSQL; do
  d=$(col "Importacao/$e/iterations:1/manual_time" documentos_s "$work/i.csv")
  t=$(awk -F, -v n="\"Importacao/$e/iterations:1/manual_time\"" '$1 == n {print $3}' "$work/i.csv")
  c=$(awk -F, -v n="\"Checkout/$e/real_time_median\"" '$1 == n {print $3}' "$work/c.csv")
  awk -v e=$e -v n="$n" -v t="$t" -v d="$d" -v c="$c" 'BEGIN { printf "%-11s %14d %13.2f %16.1f %14.1f\n", e, n, t / 1000, d, 1000 / c }'
done
