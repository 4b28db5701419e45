#!/usr/bin/env bash
# A sale at a shop's pace (one every 250 ms) on SQLite through the program's database layer,
# beside the same rows through the plain sqlite3 C API in a process of its own, with 0, 1,000
# and 10,000 other locks held on the machine by a helper process. Prints the mean time per
# sale and the ratio at each.
#   bench/venda_ritmo.sh [sales per measurement, default 20]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_venda_ritmo "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON
work=$(mktemp -d "$build/venda_ritmo.XXXXXX") # on the build's disk: the commits must reach it
trap 'rm -rf "$work"' EXIT
KRAVELO_BENCH_SQLITE="$work" KRAVELO_BENCH_VENDAS="${1:-20}" \
  "$build/bench/bench_venda_ritmo" --benchmark_format=csv 2>/dev/null > "$work/r.csv"
ms() { awk -F, -v n="$1" 'index($1, n) == 2 {print $3; exit}' "$work/r.csv"; }
printf '%-14s %14s %14s %7s\n' "other locks" "C API (ms)" "program (ms)" "ratio"
for n in 0 1000 10000; do
  awk -v n="$n" -v r="$(ms "CAPI/$n/")" -v p="$(ms "Projecto/$n/")" \
    'BEGIN { printf "%-14s %14.3f %14.3f %7.2f\n", n, r, p, p / r }'
done
