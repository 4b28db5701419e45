#!/usr/bin/env bash
# The sale road measured in one run and one table, on SQLite (WAL, synchronous=FULL) and on a
# throw-away PostgreSQL 15 with its durable defaults, one machine: the bare sale-sized
# transaction; the same with one RSA signature; one checkout (and its ratio to the line
# before); a product key to the refreshed account; from the login to the sale screen ready
# with 100,000 products; closing a session of 10,000 documents. Each figure comes from the
# benchmark that owns it (bench/transacao_venda, checkout_venda, entrada_pedidos, ecra_venda,
# fecho_caixa); mean wall time per operation.
#   bench/estrada_venda.sh [seconds per measurement, default 3]
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-3}
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
benches="transacao_venda checkout_venda entrada_pedidos ecra_venda fecho_caixa"
alvos=""
for b in $benches; do
  [ -f "$root/bench/$b.cpp" ] && alvos="$alvos bench_$b"
done
KRAVELO_TARGETS="$alvos" "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON

# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55469

corre() { # <bench> <extra env...>: its rows as CSV into $work/<bench>.csv
  local b=$1
  shift
  [ -x "$build/bench/bench_$b" ] || return 0
  env "$@" "$build/bench/bench_$b" --benchmark_min_time="$secs" --benchmark_format=csv \
    >"$work/$b.csv" 2>"$work/$b.err" || { echo "bench_$b failed:" >&2; tail -5 "$work/$b.err" >&2; }
}
corre transacao_venda KRAVELO_BENCH_SQLITE="$work/sqlite" KRAVELO_BENCH_PG="$(pg_cria venda)"
corre checkout_venda KRAVELO_BENCH_SQLITE="$work/sqlite" KRAVELO_BENCH_PG="$(pg_cria checkout)"
corre entrada_pedidos KRAVELO_TEST_PG="$pg_admin"
corre ecra_venda KRAVELO_TEST_PG="$pg_admin"
corre fecho_caixa KRAVELO_TEST_PG="$pg_admin"

# The mean of a row: named "<name>", "<name>/real_time" or "<name>/iterations:n...".
ms() {
  [ -f "$work/$1.csv" ] || { echo -; return; }
  awk -F, -v n="\"$2" 'index($1, n) == 1 && (substr($1, length(n) + 1, 1) == "\"" || substr($1, length(n) + 1, 1) == "/") \
    { v = $3; u = $5 } END { gsub(/"/, "", u); if (v == "") print "-"; else if (u == "us") print v / 1000; else if (u == "ns") print v / 1e6; else print v }' \
    "$work/$1.csv"
}
linha() { # <label> <sqlite ms> <postgresql ms> [note]
  awk -v l="$1" -v s="$2" -v p="$3" -v n="${4:-}" 'function f(x) { return x == "-" ? sprintf("%12s", "-") : sprintf("%12.3f", x) }
    BEGIN { printf "%-52s %s %s  %s\n", l, f(s), f(p), n }'
}
razao() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.1f", a / b }'; }

bs=$(ms transacao_venda Projecto/SQLite); bp=$(ms transacao_venda Projecto/PostgreSQL)
as=$(ms checkout_venda Base/SQLite); ap=$(ms checkout_venda Base/PostgreSQL)
cs=$(ms checkout_venda Checkout/SQLite); cp=$(ms checkout_venda Checkout/PostgreSQL)
printf '\n%-52s %12s %12s\n' "mean wall time per operation (ms)" SQLite PostgreSQL
linha "bare sale-sized transaction (header, 10 lines)" "$bs" "$bp"
linha "the same plus one RSA signature" "$as" "$ap"
linha "one checkout (10-line account, cash, printed)" "$cs" "$cp" "ratio to the line before: $(razao "$cs" "$as") / $(razao "$cp" "$ap")"
linha "product key to the refreshed account" "$(ms entrada_pedidos TeclaProduto/demo_ate_20_linhas/SQLite)" \
  "$(ms entrada_pedidos TeclaProduto/demo_ate_20_linhas/PostgreSQL)"
linha "login to sale screen ready, 100,000 products" "$(ms ecra_venda EcraVenda/100000_produtos_200_mesas/SQLite)" \
  "$(ms ecra_venda EcraVenda/100000_produtos_200_mesas/PostgreSQL)" \
  "demo company: $(ms ecra_venda EcraVenda/demo/SQLite) / $(ms ecra_venda EcraVenda/demo/PostgreSQL)"
linha "closing a session of 10,000 documents" "$(ms fecho_caixa FechoSessao10000/SQLite)" "$(ms fecho_caixa FechoSessao10000/PostgreSQL)"
