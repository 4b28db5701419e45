#!/usr/bin/env bash
# Every check the database makes at a sale is an index lookup: the checkout of a ten-line
# cash sale into a series of 1,000,000 earlier signed documents beside the same checkout into
# a series of its own few, and a row that arrives already signed (a copy from another
# database) at the end of the full series beside one at the end of a series of a few hundred,
# on SQLite (WAL, synchronous=FULL) and a throw-away PostgreSQL 15 with its defaults, one
# machine, one run, the repetitions in random order. Prints each figure's median and the
# full series' over the small one's ("ratio": 1.00 is flat). The full series is made once a
# run, its documents' guard firing on each as on any signed row that arrives.
#   bench/serie_cheia.sh [seconds per measurement, default 2] [repetitions, default 5]
#   KRAVELO_BENCH_SERIE   documents of the full series (default 1000000)
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-2}
reps=${2:-5}
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_checkout_venda "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON

# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55469
pg_cria serie >/dev/null

KRAVELO_BENCH_SQLITE="$work/sqlite" \
KRAVELO_BENCH_PG="Provider=PostgreSQL;SERVER=127.0.0.1;PORT=$port;DATABASE=serie;UID=postgres;PWD=x" \
  "$build/bench/bench_checkout_venda" --benchmark_filter='^(Checkout|SerieCheia|ChegadaAssinada)/' \
  --benchmark_min_time="$(awk -v s="$secs" -v r="$reps" 'BEGIN { print s / r }')" \
  --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>"$work/err.txt" >"$work/r.csv" || { cat "$work/err.txt"; grep ',true,' "$work/r.csv" | sort -u || true; exit 1; }
grep '^series' "$work/err.txt" || true

# Rows are named "<name>/real_time_<aggregate>"; column 3 is the real time in the row's unit.
med() { awk -F, -v n="$1" -v a="${2:-median}" '$1 == "\"" n "/real_time_" a "\"" {print $3}' "$work/r.csv"; }
# The spread: each side's standard deviation over the repetitions, in per cent of its median.
cv() { awk -v a="$(med "$1" stddev)" -v am="$(med "$1")" -v b="$(med "$2" stddev)" -v bm="$(med "$2")" 'BEGIN { printf "%.0f%% / %.0f%%", 100 * a / am, 100 * b / bm }'; }
printf '%-11s %-28s %12s %12s %7s  %s\n' engine figure "full series" small ratio "spread (sd, full / small)"
for e in SQLite PostgreSQL; do
  awk -v c="$(med SerieCheia/$e)" -v p="$(med Checkout/$e)" -v e=$e -v s="$(cv SerieCheia/$e Checkout/$e)" \
    'BEGIN { printf "%-11s %-28s %9.3f ms %9.3f ms %7.2f  %s\n", e, "checkout", c, p, c / p, s }'
  awk -v c="$(med ChegadaAssinada/$e/cheia)" -v p="$(med ChegadaAssinada/$e/pequena)" -v e=$e -v s="$(cv ChegadaAssinada/$e/cheia ChegadaAssinada/$e/pequena)" \
    'BEGIN { printf "%-11s %-28s %9.1f us %9.1f us %7.2f  %s\n", e, "a signed row arriving", c, p, c / p, s }'
done
echo "(medians of $reps repetitions; load $(cut -d' ' -f1 /proc/loadavg) at the end)"
