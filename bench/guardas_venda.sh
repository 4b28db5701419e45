#!/usr/bin/env bash
# Where the server's time of a checkout goes, function by function and statement by statement, as a
# till sells (the sale login, meeting the guards it meets) and, beside it, as the company's owner (for whom
# the series', the owed notes' and the signature's checks return at once): Checkout/PostgreSQL of
# bench_checkout_venda on a throw-away PostgreSQL 15 with pg_stat_statements (every nested statement) and
# track_functions=all, a company of its own a side. Per side: the checkout's line, the statements in µs a
# sale (nested ones marked), the functions' own and whole µs a sale with their calls a sale, the documents'
# updates that stayed on their page (HOT). Diagnostic only: the counting itself slows the server's side.
#   bench/guardas_venda.sh [seconds, default 3] [statements listed, default 30]
#   KRAVELO_BENCH_LADOS  the runs, out of venda (the sale login) and dono (the owner); default both
#   KRAVELO_BENCH_PLANOS=1  also what the server plans a sale (pg_stat_statements.track_planning): the plans
#                        made a sale and their µs, and the statements planned at least every other call (a plan
#                        kept is not made again). Its counting makes each plan dearer, a custom one most.
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-3}
top=${2:-30}
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS="bench_checkout_venda" "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON >/dev/null
planos=${KRAVELO_BENCH_PLANOS:-}
KRAVELO_BENCH_PG_OPCOES="-c shared_preload_libraries=pg_stat_statements -c pg_stat_statements.track=all -c track_functions=all${planos:+ -c pg_stat_statements.track_planning=on} ${KRAVELO_BENCH_PG_OPCOES:-}"
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55491
q() { "${as_pg[@]}" "$pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -d "$1" -qAt -F ' | ' -c "$2"; }

for lado in ${KRAVELO_BENCH_LADOS:-venda dono}; do
  db=guardas_$lado
  cs=$(pg_cria_empresa "$db")
  q "$db" "CREATE EXTENSION pg_stat_statements" >/dev/null
  login=(KRAVELO_BENCH_PG_VENDA="$pg_venda")
  [ "$lado" = venda ] || login=()
  rm -rf "$work/sqlite/"*
  env "${login[@]}" FONTCONFIG_FILE="$root/tests/support/fonts.conf" QT_QPA_PLATFORM=offscreen KRAVELO_BENCH_SQLITE="$work/sqlite" KRAVELO_BENCH_PG="$cs" \
    "$build/bench/bench_checkout_venda" --benchmark_filter='^Checkout/PostgreSQL' --benchmark_min_time="$secs" >"$work/$lado.txt" 2>"$work/$lado.err" \
    || { grep -v "^ \|^Run on\|^CPU Caches\|^Load Av\|WARNING" "$work/$lado.err" | tail -5 >&2; exit 1; }
  # A sale is one move of the series' counter.
  n=$(q "$db" "SELECT max(n_tup_upd) FROM pg_stat_user_tables WHERE relname = 'tipodocumento'")
  echo "== $([ "$lado" = venda ] && echo 'the sale login' || echo 'the owner'): $(grep '^Checkout' "$work/$lado.txt"), $n sales counted"
  echo "-- statements: µs a sale | calls a sale | nested | text"
  q "$db" "SELECT round((s.total_exec_time / $n * 1000)::numeric, 1), round(s.calls::numeric / $n, 2), CASE WHEN s.toplevel THEN '' ELSE 'nested' END,
             left(regexp_replace(s.query, '\s+', ' ', 'g'), 110) FROM pg_stat_statements s
           WHERE s.dbid = (SELECT oid FROM pg_database WHERE datname = '$db') AND s.calls >= $n / 2 ORDER BY s.total_exec_time DESC LIMIT $top"
  if [ -n "$planos" ]; then
    echo "-- plans, every statement: plans a sale | plan µs a sale | calls a sale | plans a sale of those planned at least every other call"
    q "$db" "SELECT round(sum(s.plans)::numeric / $n, 2), round((sum(s.total_plan_time) / $n * 1000)::numeric, 1), round(sum(s.calls)::numeric / $n, 2),
               round(coalesce(sum(s.plans) FILTER (WHERE 2 * s.plans >= s.calls), 0)::numeric / $n, 2)
             FROM pg_stat_statements s WHERE s.dbid = (SELECT oid FROM pg_database WHERE datname = '$db')"
    echo "-- planned at least every other call: plans a sale | calls a sale | plan µs a sale | nested | text"
    q "$db" "SELECT round(s.plans::numeric / $n, 2), round(s.calls::numeric / $n, 2), round((s.total_plan_time / $n * 1000)::numeric, 1),
               CASE WHEN s.toplevel THEN '' ELSE 'nested' END, left(regexp_replace(s.query, '\s+', ' ', 'g'), 110) FROM pg_stat_statements s
             WHERE s.dbid = (SELECT oid FROM pg_database WHERE datname = '$db') AND s.plans > 0 AND 2 * s.plans >= s.calls AND s.calls >= $n / 2
             ORDER BY s.total_plan_time DESC LIMIT $top"
  fi
  echo "-- functions: own µs a sale | whole µs a sale | calls a sale | name"
  q "$db" "SELECT round((self_time / $n * 1000)::numeric, 1), round((total_time / $n * 1000)::numeric, 1), round(calls::numeric / $n, 2), funcname
           FROM pg_stat_user_functions WHERE calls >= $n / 2 ORDER BY self_time DESC"
  echo "-- the documents' rows: inserted | updated | of them on their page (HOT)"
  q "$db" "SELECT n_tup_ins, n_tup_upd, n_tup_hot_upd FROM pg_stat_user_tables WHERE relname = 'documento'"
done
