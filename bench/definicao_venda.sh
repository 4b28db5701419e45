#!/usr/bin/env bash
# A server setting tried on the sale as a till runs: Checkout/PostgreSQL of bench_checkout_venda as the
# sale login, on companies of one throw-away PostgreSQL 15, one with the setting on its database
# (ALTER DATABASE ... SET) and one without, in turn in each round (the setting first in even rounds), a
# fresh company each run. Per round the checkout and the server's processor a sale of each side and
# their ratios (with / without); then the medians of the ratios.
#   bench/definicao_venda.sh [seconds a run, default 2] [rounds, default 6]
#   KRAVELO_BENCH_DEFINICAO  the setting, default "plan_cache_mode = force_generic_plan"
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-2}
rondas=${2:-6}
definicao=${KRAVELO_BENCH_DEFINICAO:-plan_cache_mode = force_generic_plan}
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS="bench_checkout_venda" "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON >/dev/null
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55641
q() { "${as_pg[@]}" "$pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -qAt -v ON_ERROR_STOP=1 -c "$1"; }

corre() { # <database> -> "<checkout ms> <server's processor ms a sale>"
  rm -rf "$work/sqlite/"*
  KRAVELO_BENCH_SQLITE="$work/sqlite" KRAVELO_BENCH_PG="$cs" KRAVELO_BENCH_PG_VENDA="$pg_venda" FONTCONFIG_FILE="$root/tests/support/fonts.conf" \
    QT_QPA_PLATFORM=offscreen "$build/bench/bench_checkout_venda" --benchmark_filter='^Checkout/PostgreSQL' --benchmark_min_time="$secs" \
    >"$work/$1.txt" 2>"$work/$1.err" || { tail -5 "$work/$1.err" >&2; exit 1; }
  awk '/^Checkout\/PostgreSQL/ { for (i = 1; i <= NF; i++) if ($i ~ /^cpu_servidor_ms=/) { split($i, c, "="); s = c[2] } print $2, s; exit }' "$work/$1.txt"
}

echo "setting: $definicao"
echo "round | load | without: checkout ms, server ms | with: checkout ms, server ms | ratio checkout | ratio server"
: >"$work/razoes"
for r in $(seq 1 "$rondas"); do
  lados="sem com"
  [ $((r % 2)) -eq 0 ] && lados="com sem"
  for lado in $lados; do
    db="definicao_${lado}_$r"
    cs=$(pg_cria_empresa "$db")
    [ "$lado" = com ] && q "ALTER DATABASE $db SET $definicao" >/dev/null
    read -r ms srv < <(corre "$db")
    eval "${lado}_ms=$ms ${lado}_srv=$srv"
  done
  # shellcheck disable=SC2154 # set by the eval above
  awk -v r="$r" -v l="$(cut -d' ' -f1 /proc/loadavg)" -v a="$sem_ms" -v b="$sem_srv" -v c="$com_ms" -v d="$com_srv" \
    'BEGIN { printf "%d | %s | %.3f, %.3f | %.3f, %.3f | %.3f | %.3f\n", r, l, a, b, c, d, c / a, d / b }' | tee -a "$work/razoes"
done
mediana() { sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "median ratio, with / without: checkout $(awk -F' [|] ' '{ print $5 }' "$work/razoes" | mediana), server $(awk -F' [|] ' '{ print $6 }' "$work/razoes" | mediana) ($rondas rounds)"
