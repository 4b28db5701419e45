#!/usr/bin/env bash
# Closing a till session of 10,000 documents on SQLite and on a throw-away PostgreSQL 15 with
# its defaults (fsync and synchronous_commit on), through the program's own closing code.
# Prints the mean time of a close (sums, totals per payment kind and per VAT rate, the guarded
# close with its closing movement) on each engine. The goal is under two seconds.
#   bench/fecho_caixa.sh (five closes on each engine)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_fecho_caixa "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON

work=$(mktemp -d "$build/fecho.XXXXXX")
pgbin=/usr/lib/postgresql/15/bin
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres:postgres "$work"
  as_pg=(runuser -u postgres --)
fi
port=55449
while (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do port=$((port + 1)); done
stop_pg() {
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap stop_pg EXIT
"${as_pg[@]}" "$pgbin/initdb" -D "$work/pg" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w -o "-h 127.0.0.1 -p $port -k $work" start >/dev/null

cd "$work"
KRAVELO_TEST_PG="Provider=PostgreSQL;SERVER=127.0.0.1;PORT=$port;DATABASE=postgres;UID=postgres;PWD=x" \
  TMPDIR="$work" "$build/bench/bench_fecho_caixa"
