#!/usr/bin/env bash
# The program's start to the sale screen ready (bench_inicio_programa) on SQLite and on a
# throw-away PostgreSQL 15 with its durable defaults.
#   bench/inicio_programa.sh [--benchmark_... options]
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_inicio_programa "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55521
KRAVELO_TEST_PG="$pg_admin" "$build/bench/bench_inicio_programa" "$@"
