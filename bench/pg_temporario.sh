# Sourced by the benchmark scripts: a throw-away PostgreSQL 15 with the server's own defaults
# (fsync and synchronous_commit on, autovacuum as shipped) in a new folder under $1, on a free
# port from $2 up, stopped and removed on exit. Sets work (the folder), port, pg_admin (the
# connection string of its "postgres" database), as_pg and pgbin; pg_cria <name> makes an
# empty database and prints its connection string (pg_cria_empresa below: the owner's). KRAVELO_BENCH_PG_NAPTIME=<seconds> sets how
# often autovacuum looks (the server's default is 60): a shorter look keeps a long loop's dead
# order lines out of the indexes, but its worker processes, one a second, then take about a
# quarter of the processor a sale takes, which no shop's server spends. KRAVELO_BENCH_PG_OPCOES:
# more of the server's settings ("-c name=value ..."), e.g. log_lock_waits=on.
work=$(mktemp -d "$1/pg.XXXXXX")
pgbin=/usr/lib/postgresql/15/bin
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres:postgres "$work"
  as_pg=(runuser -u postgres --)
fi
port=$2
while (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do port=$((port + 1)); done
stop_pg() {
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap stop_pg EXIT
"${as_pg[@]}" "$pgbin/initdb" -D "$work/pg" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
# A port nobody listens on may still be taken by a client's connection (the 55xxx ports are
# in Linux's range for those): the server then cannot bind it, and the next port is tried.
for _ in 1 2 3 4 5 6 7 8 9 10; do
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w -o "-h 127.0.0.1 -p $port -k $work -c max_connections=100${KRAVELO_BENCH_PG_NAPTIME:+ -c autovacuum_naptime=$KRAVELO_BENCH_PG_NAPTIME}${KRAVELO_BENCH_PG_OPCOES:+ $KRAVELO_BENCH_PG_OPCOES}" start >/dev/null && break
  grep -q 'could not bind' "$work/pg.log" || { cat "$work/pg.log" >&2; exit 1; }
  : >"$work/pg.log"
  port=$((port + 1))
  while (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do port=$((port + 1)); done
done
pg_admin="Provider=PostgreSQL;SERVER=127.0.0.1;PORT=$port;DATABASE=postgres;UID=postgres;PWD=x"
pg_cria() {
  "${as_pg[@]}" "$pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -qAt -c "CREATE DATABASE $1" >/dev/null
  echo "Provider=PostgreSQL;SERVER=127.0.0.1;PORT=$port;DATABASE=$1;UID=postgres;PWD=x"
}
# A shop's logins, as the README sets a shop up: the company's owner (no superuser) and a
# till's login, which the owner makes a member of the company's sale group when it gives its
# rights (bench::LigacaoVenda). pg_cria_empresa <name> makes an empty database of the owner's
# and prints the owner's connection string; a benchmark given KRAVELO_BENCH_PG_VENDA="$pg_venda"
# sells as the till's login.
pg_venda=kv_bench_posto
"${as_pg[@]}" "$pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -qAt -v ON_ERROR_STOP=1 \
  -c "CREATE ROLE kv_bench_dono LOGIN CREATEDB CREATEROLE" -c "GRANT pg_signal_backend, pg_read_all_stats TO kv_bench_dono" \
  -c "CREATE ROLE $pg_venda LOGIN" >/dev/null
pg_cria_empresa() {
  "${as_pg[@]}" "$pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -qAt -c "CREATE DATABASE $1 OWNER kv_bench_dono" >/dev/null
  echo "Provider=PostgreSQL;SERVER=127.0.0.1;PORT=$port;DATABASE=$1;UID=kv_bench_dono;PWD=x"
}
mkdir -p "$work/sqlite"
chmod 777 "$work/sqlite"
