#!/usr/bin/env bash
# A sale at a shop's pace (one every 250 ms) on SQLite through the program's database layer,
# beside the same rows through the plain sqlite3 C API in a process of its own, with 0, 1,000
# and 10,000 other locks held on the machine by a helper process. Prints the mean time per
# sale and the ratio at each, in wall time and in the sale's own processor time: the median of
# five measurements (a commit waits for the disk, whose time on a shared machine jumps now and
# then; the processor time does not wait for it).
#   bench/venda_ritmo.sh [sales per measurement, default 20]
#   KRAVELO_BENCH_CORES  the cores it runs on (taskset list, default 0-4; bench/fixa_cores.sh)
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_venda_ritmo "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON
work=$(mktemp -d "$build/venda_ritmo.XXXXXX") # on the build's disk: the commits must reach it
trap 'rm -rf "$work"' EXIT
KRAVELO_BENCH_SQLITE="$work" KRAVELO_BENCH_VENDAS="${1:-20}" \
  "$build/bench/bench_venda_ritmo" --benchmark_format=csv --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null > "$work/r.csv"
# The median rows: wall time (column 3) and the cpu_ms counter (named in the header).
col() { awk -F, -v n="$1" -v c="$2" 'NR == 1 {for (i = 1; i <= NF; i++) {h = $i; gsub(/"/, "", h); if (h == c) k = i}}
  index($1, n) == 2 && index($1, "_median") {print (c == "real_time" ? $3 : $k); exit}' "$work/r.csv"; }
printf '%-12s %12s %12s %7s %14s %14s %7s\n' "other locks" "C API (ms)" "program (ms)" "ratio" "C API cpu" "program cpu" "ratio"
for n in 0 1000 10000; do
  awk -v n="$n" -v r="$(col "CAPI/$n/" real_time)" -v p="$(col "Projecto/$n/" real_time)" \
      -v rc="$(col "CAPI/$n/" cpu_ms)" -v pc="$(col "Projecto/$n/" cpu_ms)" \
    'BEGIN { printf "%-12s %12.3f %12.3f %7.2f %14.3f %14.3f %7.2f\n", n, r, p, p / r, rc, pc, pc / rc }'
done
