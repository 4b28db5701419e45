#!/usr/bin/env bash
# The restore of a company of 1,000,000 signed documents (seven million rows) into an empty
# company on SQLite and on a throw-away PostgreSQL 15 with its defaults, beside pg_restore of
# the same archive and the sqlite3 shell's ".restore" of the same file; each restore's peak
# resident memory. Prints the medians of the rounds and their ratio. The goal is within 2x, the
# peak under 200 MB.
#   bench/restauro.sh [documents, default 1000000]   (KRAVELO_BENCH_VOLTAS rounds, default 3)
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_restauro "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON

# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55461

cd "$work"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
KRAVELO_TEST_PG="$pg_admin" KRAVELO_BENCH_SQLITE="$work/sqlite" TMPDIR="$work" "$build/bench/bench_restauro" "${1:-1000000}"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
