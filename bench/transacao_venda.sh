#!/usr/bin/env bash
# The sale-sized write transaction (one header, ten lines, commit) through the program's
# database layer, beside the same statements through pgbench (prepared statements) on
# PostgreSQL and through the sqlite3 C API on SQLite: one machine, one run, durable on both
# sides (a throw-away PostgreSQL 15 with its defaults, fsync and synchronous_commit on; SQLite
# in WAL with synchronous=FULL). Prints the mean time per transaction and the ratios.
#   bench/transacao_venda.sh [seconds per measurement, default 10]
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-10}
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_transacao_venda "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON

# On the build's own disk, not in a memory file system: the commits must reach the disk.
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55439
pg_cria venda >/dev/null
"${as_pg[@]}" "$pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -qAt \
  -c "SHOW fsync" -c "SHOW synchronous_commit" | tr '\n' ' ' | sed 's/^/PostgreSQL fsync, synchronous_commit: /'
echo

# The program's layer (it also makes the tables pgbench writes to) and the C API.
KRAVELO_BENCH_SQLITE="$work/sqlite" \
KRAVELO_BENCH_PG="Provider=PostgreSQL;SERVER=127.0.0.1;PORT=$port;DATABASE=venda;UID=postgres;PWD=x" \
  "$build/bench/bench_transacao_venda" --benchmark_min_time="$secs" --benchmark_format=csv 2>/dev/null > "$work/projecto.csv"

# The same statements through pgbench.
cp "$root/bench/venda_pgbench.sql" "$work/venda.sql" # the 13 statements of the program's transaction
chmod 644 "$work/venda.sql"
pgms=$("${as_pg[@]}" pgbench -n -M prepared -c 1 -j 1 -T "$secs" -f "$work/venda.sql" -h 127.0.0.1 -p "$port" -U postgres venda 2>/dev/null \
       | awk -F'= ' '/latency average/ {split($2, a, " "); print a[1]}')

ms() { awk -F, -v n="\"$1\"" '$1 == n {print $3}' "$work/projecto.csv"; }
capims=$(ms CAPI/SQLite)
sqlitems=$(ms Projecto/SQLite)
pgprojms=$(ms Projecto/PostgreSQL)
printf '\n%-11s %-22s %12s %14s %7s\n' "engine" "reference" "ref. (ms)" "program (ms)" "ratio"
awk -v r="$pgms" -v p="$pgprojms" 'BEGIN { printf "%-11s %-22s %12.3f %14.3f %7.2f\n", "PostgreSQL", "pgbench -M prepared", r, p, p / r }'
awk -v r="$capims" -v p="$sqlitems" 'BEGIN { printf "%-11s %-22s %12.3f %14.3f %7.2f\n", "SQLite", "sqlite3 C API", r, p, p / r }'
