#!/usr/bin/env bash
# What the triggers that keep a till's own rows its own (src/db/sql/postos.sql) cost the two statements of a
# sale they meet every time (its session's totals, its payment's treasury movement), in one unit as a till's
# login: pgbench -M prepared over the company bench_checkout_venda --par makes (the till recorded as its
# login's, as its first start records it), synchronous_commit off so the disk's flush does not hide them.
# Three companies on one throw-away PostgreSQL 15, rounds interleaved (the order turned in even rounds): the
# build given as before, this build, and this build with the triggers dropped by the owner
# (KRAVELO_BENCH_SEM_POSTOS). Prints a line a run: round, side, mean latency (ms), load.
#   bench/gatilhos_postos.sh <bench_checkout_venda of the build before> [rounds, default 5] [seconds, default 6]
#   KRAVELO_BENCH_BUILD  this build (default build/bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
antes=$1
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_checkout_venda "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON >/dev/null
agora=$build/bench/bench_checkout_venda
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55711
script=$work/venda.sql
cat >"$script" <<'SQL'
BEGIN;
UPDATE sessao SET debitosessao = coalesce(debitosessao, 0) + 1 WHERE idsessao = :s;
INSERT INTO movimentocontab (idmovconta, idsessao, debmovconta, cremovconta) VALUES (:c, :s, 1, 0);
END;
SQL
chmod 644 "$script"
declare -A sess caixa
for v in antes agora sem; do
  bin=$agora sem=0
  [ $v = antes ] && bin=$antes
  [ $v = sem ] && sem=1
  cs=$(pg_cria_empresa "kv_gatilhos_$v")
  mkdir -p "$work/sq_$v"
  chmod 777 "$work/sq_$v"
  linha=$(KRAVELO_BENCH_SEM_POSTOS=$sem KRAVELO_BENCH_SQLITE="$work/sq_$v" KRAVELO_BENCH_PG="$cs" KRAVELO_BENCH_PG_VENDA="$pg_venda" "$bin" --par | grep '^PostgreSQL')
  caixa[$v]=$(echo "$linha" | cut -d' ' -f5)
  sess[$v]=$(echo "$linha" | cut -d' ' -f6)
done
for r in $(seq 1 "${2:-5}"); do
  if [ $((r % 2)) -eq 1 ]; then ordem="antes agora sem"; else ordem="sem agora antes"; fi
  for v in $ordem; do
    lat=$(PGOPTIONS='-c synchronous_commit=off' "$pgbin/pgbench" -n -M prepared -T "${3:-6}" -h 127.0.0.1 -p "$port" -U "$pg_venda" \
      -D s="${sess[$v]}" -D c="${caixa[$v]}" -f "$script" "kv_gatilhos_$v" 2>&1 | awk '/latency average/ {print $4}')
    echo "$r $v $lat $(cut -d' ' -f1 /proc/loadavg)"
  done
done
