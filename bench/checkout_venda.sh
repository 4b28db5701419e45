#!/usr/bin/env bash
# One checkout of a ten-line account paid in cash (the whole save transaction, printing to
# memory) beside the bare sale-sized transaction with one RSA signature (three ways: "base" is
# the document alone, a header and ten lines; "base rows" is every row the checkout writes,
# with a few columns each, each table's rows batched as a plain client batches them (one
# statement a table on PostgreSQL, a prepared statement a row on SQLite); "stored rows" is
# every row as wide as the checkout stores it, the columns its own statements name with the
# values it stored, batched the same way; "floor" is those stored rows and the reads one checkout makes, each
# sent again as the checkout sent it, with its values), on SQLite (WAL,
# synchronous=FULL) and on a throw-away PostgreSQL 15 with its durable defaults (fsync and
# synchronous_commit on), one machine, one run. Each measurement is repeated (the repetitions
# of all of them in random order, so a passing load on the machine falls on each alike) and
# its median and mean are printed, with the ratios and the statements one checkout sends:
# "ratio" is checkout / base, "rows" checkout / base rows, "stored" checkout / stored rows
# (wall and processor time), "floor" checkout / floor (wall and processor time), "plain" the
# checkout of a type that posts neither stock nor current account / base.
# Then what each read of one checkout costs by itself, on both engines.
#   bench/checkout_venda.sh [seconds per measurement, default 5] [repetitions, default 5]
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-5}
reps=${2:-5}
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_checkout_venda "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON

# On the build's own disk, not in a memory file system: the commits must reach the disk.
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55449
# The company made by its owner, the checkouts as a till's login (bench::LigacaoVenda).
KRAVELO_BENCH_SQLITE="$work/sqlite" KRAVELO_BENCH_PG="$(pg_cria_empresa checkout)" KRAVELO_BENCH_PG_VENDA="$pg_venda" \
  "$build/bench/bench_checkout_venda" --benchmark_filter='^(RSA|Checkout|SemStockNemConta|Base|BaseCompleta|BaseGravada|BaseLida)(/|$)' --benchmark_min_time="$(awk -v s="$secs" -v r="$reps" 'BEGIN { print s / r }')" \
  --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>"$work/err.txt" > "$work/r.csv" || { cat "$work/err.txt"; grep ',true,' "$work/r.csv" | sort -u || true; exit 1; }

# Rows are named "<name>_<aggregate>" or "<name>/real_time_<aggregate>".
ms() { awk -F, -v n="$1" -v a="$2" '$1 == "\"" n "_" a "\"" || $1 == "\"" n "/real_time_" a "\"" {print $3}' "$work/r.csv"; }
cpu() { awk -F, -v n="$1" -v a="$2" '$1 == "\"" n "/real_time_" a "\"" {print $4}' "$work/r.csv"; }
instr() { awk -F, -v n="$1" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i ~ /instrucoes/) c = i } $1 == "\"" n "/real_time_median\"" {print $c}' "$work/r.csv"; }
printf 'RSA signature alone: %.3f ms (median of %d)\n\n' "$(ms RSA median)" "$reps"
printf '%-11s %-7s %9s %10s %11s %9s %13s %12s %7s %7s %7s %10s %7s %9s %7s %11s\n' engine "" "base (ms)" "base rows" "stored rows" floor "checkout (ms)" "no stock/CC" ratio rows stored "stored cpu" floor "floor cpu" plain statements
for e in SQLite PostgreSQL; do
  for a in median mean; do
    awk -v b="$(ms Base/$e $a)" -v f="$(ms BaseCompleta/$e $a)" -v g="$(ms BaseGravada/$e $a)" -v l="$(ms BaseLida/$e $a)" -v c="$(ms Checkout/$e $a)" \
      -v s="$(ms SemStockNemConta/$e $a)" -v cc="$(cpu Checkout/$e $a)" -v cg="$(cpu BaseGravada/$e $a)" -v cl="$(cpu BaseLida/$e $a)" \
      -v n="$(instr Checkout/$e)" -v nl="$(instr BaseLida/$e)" -v e=$e -v a=$a \
      'BEGIN { printf "%-11s %-7s %9.3f %10.3f %11.3f %9.3f %13.3f %12.3f %7.2f %7.2f %7.2f %10.2f %7.2f %9.2f %7.2f %5d / %3d\n", e, a, b, f, g, l, c, s, c / b, c / f, c / g, cc / cg, c / l, cc / cl, s / b, n, nl }'
  done
done
echo "(statements: the checkout's / the floor's)"

# What each read of one checkout costs by itself, on fresh databases of their own.
mkdir -p "$work/sqlite-leituras"
chmod 777 "$work/sqlite-leituras"
echo
echo "Each read of one checkout by itself (sent again as the checkout sent it, kept prepared, median of 400 runs):"
KRAVELO_BENCH_SQLITE="$work/sqlite-leituras" KRAVELO_BENCH_PG="$(pg_cria leituras)" "$build/bench/bench_checkout_venda" --leituras
