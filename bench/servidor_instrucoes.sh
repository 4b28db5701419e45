#!/usr/bin/env bash
# What the server spends on each statement of a checkout, the program's beside the independent
# client's (bench/par/par_venda), on one throw-away PostgreSQL 15 that logs every statement's
# phases with their durations: the program's checkout of a ten-line cash sale
# (bench_checkout_venda Checkout/PostgreSQL, as a till's login of the owner's company: the guards
# it meets included), then the client's same sale, each on a company of its own for the same
# seconds. Per statement sent at least every other sale: calls a sale, the server's parse and
# bind (the text read where it is not kept prepared, the parameters read, the plan fetched or
# made, and for a query the executor started: its plan's nodes opened) and execution (its
# triggers' work included) in ms a sale, and its text's start; then each side's totals a sale
# and the server processes' processor a sale. A sale is one header inserted on both sides; the
# account's ten lines entered before each sale are listed as the rest. Diagnostic only: the
# log's own writing slows both sides. KRAVELO_BENCH_LOG=<prefix> keeps both logs (<prefix>.programa.log,
# <prefix>.par_venda.log).
#   bench/servidor_instrucoes.sh [seconds, default 3] [statements listed a side, default 25]
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-3}
top=${2:-25}
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS="bench_checkout_venda par_venda" "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON

# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55471
q() { "${as_pg[@]}" "$pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -qAt -c "$1"; }
# The program sells as a till does: the till's login of the owner's company, meeting its guards.
cs_prog=$(pg_cria_empresa servidor_programa)
cs_par=$(pg_cria servidor_par)
mkdir -p "$work/programa" "$work/par"
chmod 777 "$work/programa" "$work/par"

# The independent client's company (the program's model sale in it), made before anything is logged.
KRAVELO_BENCH_SQLITE="$work/par" KRAVELO_BENCH_PG="$cs_par" "$build/bench/bench_checkout_venda" --par >"$work/par.txt" 2>"$work/par.err" \
  || { tail -5 "$work/par.err" >&2; exit 1; }
read -r _ doc mesa pag caixa sessao < <(grep '^PostgreSQL ' "$work/par.txt")

# One side's log: "duration: <ms> ms  <phase> <name>: <text>", one a phase of a statement.
lista() { # <log> <label>
  awk -v top="$top" -v lado="$2" '
    match($0, /duration: [0-9.]+ ms  (bind|execute|statement|parse) [^:]*: /) {
      split(substr($0, RSTART, RLENGTH), p, " ")
      ms = p[2]; fase = p[4] == "statement" ? "execute" : p[4]
      texto = substr($0, RSTART + RLENGTH)
      sub(/^PREPARE [^ ]+ AS /, "", texto)
      if (texto ~ /^(PREPARE|DEALLOCATE)/) next
      texto = substr(texto, 1, 100)
      if (fase == "execute") { n[texto]++; ex[texto] += ms } else bi[texto] += ms
      if (fase == "execute" && texto ~ /^INSERT INTO Documento \(/) vendas++
    }
    END {
      if (!vendas) { print lado " | no sale in the log"; exit 1 }
      for (t in n) if (2 * n[t] >= vendas) { k++; chave[k] = t; soma[k] = ex[t] + bi[t] }
      for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (soma[j] > soma[i]) { x = soma[i]; soma[i] = soma[j]; soma[j] = x; x = chave[i]; chave[i] = chave[j]; chave[j] = x }
      for (i = 1; i <= k; i++) {
        t = chave[i]; tb += bi[t]; te += ex[t]; tn += n[t]
        if (i <= top) printf "%s | %.1f | %.3f | %.3f | %s\n", lado, n[t] / vendas, bi[t] / vendas, ex[t] / vendas, t
      }
      printf "%s total | %d sales | %.1f | %.3f | %.3f\n", lado, vendas, tn / vendas, tb / vendas, te / vendas
    }' "$1"
}

echo "side | calls a sale | parse and bind ms a sale | execution ms a sale | statement"
q "ALTER DATABASE servidor_programa SET log_min_duration_statement = 0" >/dev/null
q "ALTER DATABASE servidor_par SET log_min_duration_statement = 0" >/dev/null
: >"$work/pg.log"
KRAVELO_BENCH_SQLITE="$work/programa" KRAVELO_BENCH_PG="$cs_prog" KRAVELO_BENCH_PG_VENDA="$pg_venda" "$build/bench/bench_checkout_venda" --benchmark_filter='^Checkout/PostgreSQL/' \
  --benchmark_min_time="$secs" --benchmark_format=csv >"$work/programa.csv" 2>"$work/programa.err" || { tail -5 "$work/programa.err" >&2; exit 1; }
cp "$work/pg.log" "$work/programa.log"
: >"$work/pg.log"
"$build/bench/par_venda" --pg "host=127.0.0.1 port=$port dbname=servidor_par user=postgres" --modelo "$doc" --mesa "$mesa" --pagamento "$pag" \
  --caixa "$caixa" --sessao "$sessao" --segundos "$secs" >"$work/par_venda.txt" 2>"$work/par_venda.err" || { tail -5 "$work/par_venda.err" >&2; exit 1; }
cp "$work/pg.log" "$work/par_venda.log"
if [ -n "${KRAVELO_BENCH_LOG:-}" ]; then
  cp "$work/programa.log" "$KRAVELO_BENCH_LOG.programa.log"
  cp "$work/par_venda.log" "$KRAVELO_BENCH_LOG.par_venda.log"
fi
lista "$work/programa.log" programa
lista "$work/par_venda.log" par_venda
echo "(total: sales | statements a sale | parse and bind ms | execution ms, the statements sent at least every other sale)"
srv=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i ~ /cpu_servidor_ms/) c = i } $1 ~ /Checkout\/PostgreSQL/ { print $c; exit }' "$work/programa.csv")
ms=$(awk -F, '$1 ~ /Checkout\/PostgreSQL/ { print $3; exit }' "$work/programa.csv")
echo "programa: checkout ${ms} ms, server processor ${srv} ms a sale (the checkout alone)"
tr ' ' '\n' <"$work/par_venda.txt" | awk -F= '$1 == "ms" { m = $2 } $1 == "cpu_servidor_ms" { s = $2 } END { print "par_venda: checkout " m " ms, server processor " s " ms a sale" }'
