#!/usr/bin/env bash
# N sale points (separate processes, each with its own till) checking out on one throw-away
# PostgreSQL 15 with its durable defaults and one document series, N = 1, 2, 4, 8: sales per
# second, p50 and p99 of one checkout, the stored numbering and signature chain checked after
# each N, beside the floor (one number update, one signature and one commit in turn).
#   bench/postos_venda.sh [seconds per N, default 5] [N list, default 1,2,4,8] [rounds, default 1]
#   KRAVELO_BENCH_SERIE=<n>: the series holds n earlier documents before the first sale.
#   KRAVELO_BENCH_SERIE_POR_POSTO=1: each sale point sells on a series of its own.
#   KRAVELO_BENCH_ANTES=<a bench_postos_venda built from another commit>: each round runs it
#     and this build's in turn on the one server (the other first in odd rounds), each on a
#     company of its own; then per N the medians of the rounds on each side and each round's
#     ratio, this build's over the other's (sales a second; the slowest sale).
#   KRAVELO_BENCH_RETEM=<ms>: a second into each N's run, a till's unit holds the (first)
#     series' row for <ms> ms once, then lets it go: the sales a second before it and from a
#     second after it (whether the tills recover from a stall).
#   KRAVELO_BENCH_AMOSTRAS=<ms>: what the sale login's sessions do while they sell, sampled
#     from pg_stat_activity every <ms> ms (CPU where a session waits for nothing; idle in
#     transaction where its unit waits for the till): the share of the samples of each wait,
#     the statements that waited for a lock or ran, what the session they waited for did, and
#     the samples of a statement running for over a second (the numbering's waits are cut at a
#     second, before the server logs a wait), per build.
#   KRAVELO_BENCH_PG_OPCOES: more of the server's settings (e.g. "-c deadlock_timeout=200ms").
#   KRAVELO_BENCH_RETENTOR=<ms>: whenever a session has been idle in its unit, or on one
#     statement waiting for no lock, for <ms> ms while a sale login's session waits for it: its
#     last statement, its locks and its sale point process's stacks (gdb), into retentores.txt.
#   KRAVELO_BENCH_GUARDA=<folder>: the server's log, the samples and retentores.txt are kept there.
#   Each sample line ends with its time (HH:MM:SS), to match the server's log.
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-5}
lista=${2:-1,2,4,8}
rondas=${3:-1}
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
KRAVELO_TARGETS=bench_postos_venda "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON
# shellcheck source=bench/pg_temporario.sh
KRAVELO_BENCH_PG_OPCOES="-c log_lock_waits=on ${KRAVELO_BENCH_PG_OPCOES:-}"
. "$root/bench/pg_temporario.sh" "$build" 55489
agora="$build/bench/bench_postos_venda"
antes=${KRAVELO_BENCH_ANTES:-}
amostras=${KRAVELO_BENCH_AMOSTRAS:-}
res=$work/resultados.txt # side|round|N|sales/s|max
: >"$res"

# One run of a build (lado: agora or antes) on a company of its own: the bench's own table,
# its rows kept for the summary, the sampler's rows beside them.
corre() {
  local lado=$1 bin=$2 ronda=$3 amostrador=
  if [ -n "$amostras" ]; then
    # One session, one statement a sample: each statement sees pg_stat_activity anew.
    cat >"$work/amostra.sql" <<EOF
SELECT CASE WHEN a.state <> 'active' THEN 'idle in transaction' ELSE coalesce(a.wait_event_type, 'CPU') || ':' || coalesce(a.wait_event, '-') END || '|' ||
    CASE WHEN a.state = 'active' THEN left(regexp_replace(a.query, '\\s+', ' ', 'g'), 60) ELSE '' END || '|' ||
    coalesce((SELECT CASE WHEN h.state <> 'active' THEN 'idle in transaction' ELSE coalesce(h.wait_event_type, 'CPU') || ':' || coalesce(h.wait_event, '-') END
                     || ' ' || CASE WHEN h.state = 'active' THEN left(regexp_replace(h.query, '\\s+', ' ', 'g'), 60) ELSE '' END
              FROM pg_stat_activity h WHERE h.pid = (pg_blocking_pids(a.pid))[1]), '') || '|' ||
    CASE WHEN a.state = 'active' AND clock_timestamp() - a.query_start > interval '1 second' THEN 'over 1 s' ELSE '' END || '|' ||
    to_char(clock_timestamp(), 'HH24:MI:SS')
  FROM pg_stat_activity a WHERE a.usename = '$pg_venda' AND a.state IN ('active', 'idle in transaction')
\\watch $(awk -v m="$amostras" 'BEGIN { printf "%.3f", m / 1000 }')
EOF
    # psql itself in the background (the server trusts the loopback), so that $! is the
    # process the kill below ends.
    "$pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -qAt -f "$work/amostra.sql" >>"$work/amostras_$lado.txt" 2>/dev/null &
    amostrador=$!
  fi
  echo "== $lado (round $ronda): $bin"
  local rc=0 vigia=
  [ -z "$retentor" ] || { vigia_retentores "postos_${lado}_$ronda" "$lado $ronda" & vigia=$!; }
  KRAVELO_BENCH_PG="$(pg_cria_empresa "postos_${lado}_$ronda")" KRAVELO_BENCH_PG_VENDA="$pg_venda" "$bin" "$secs" "$lista" >"$work/saida.txt" || rc=$?
  [ -z "$amostrador" ] || { kill "$amostrador"; wait "$amostrador" 2>/dev/null || true; }
  [ -z "$vigia" ] || { kill "$vigia"; wait "$vigia" 2>/dev/null || true; }
  cat "$work/saida.txt"
  awk -v l="$lado" -v r="$ronda" '$1 ~ /^[0-9]+$/ && NF >= 10 { print l "|" r "|" $1 "|" $2 "|" $6 }' "$work/saida.txt" >>"$res"
  return "$rc"
}

# A holder idle in its unit, or long on one statement, while a till waits for it: what it last
# ran, what it holds, and where its sale point's process is (a wait of its own, or none), a few
# times a run. gdb stops that process while it reads its stacks: the tills queue behind it.
retentor=${KRAVELO_BENCH_RETENTOR:-}
guarda=${KRAVELO_BENCH_GUARDA:-}
vigia_retentores() {
  local base=$1 rotulo=$2 vistos=0 linha pid porta cliente
  while ((vistos < 4)); do
    sleep 0.1
    linha=$("$pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -d "$base" -qAt -F'|' -c "
      SELECT h.pid, h.client_port, round(extract(epoch FROM clock_timestamp() - h.state_change) * 1000), h.state || coalesce(' ' || h.wait_event_type || ':' || h.wait_event, ''),
             regexp_replace(h.query, '\s+', ' ', 'g'),
             (SELECT string_agg(DISTINCT l.locktype || ' ' || coalesce(l.relation::regclass::text, '') || ' ' || l.mode, ', ')
                FROM pg_locks l WHERE l.pid = h.pid AND l.granted AND l.locktype IN ('relation', 'tuple') AND l.mode <> 'AccessShareLock'),
             w.pid, w.wait_event_type || ':' || w.wait_event, regexp_replace(left(w.query, 120), '\s+', ' ', 'g'),
             (SELECT string_agg(l.locktype || ' ' || coalesce(l.relation::regclass::text, '') || ' ' || coalesce(l.page || ',' || l.tuple, '') || ' ' || coalesce(l.transactionid::text, ''), ', ')
                FROM pg_locks l WHERE l.pid = w.pid AND NOT l.granted)
        FROM pg_stat_activity w JOIN pg_stat_activity h ON h.pid = (pg_blocking_pids(w.pid))[1]
       WHERE w.usename = '$pg_venda' AND clock_timestamp() - h.state_change > interval '$retentor milliseconds'
         AND (h.state = 'idle in transaction' OR h.wait_event_type IS DISTINCT FROM 'Lock')
       LIMIT 1" 2>/dev/null) || continue
    [ -n "$linha" ] || continue
    IFS='|' read -r pid porta _ <<<"$linha"
    cliente=$(ss -tnpH "sport = :$porta" 2>/dev/null | grep -o 'pid=[0-9]*' | head -1 | cut -d= -f2)
    {
      echo "== $rotulo $(date +%T.%N): holder|port|idle ms|state|last statement|locks held|waiter|its wait|its statement|what it waits for"
      echo "$linha"
      echo "-- the holder's sale point process: ${cliente:-not found}"
      [ -z "$cliente" ] || timeout 20 gdb -p "$cliente" -batch -ex 'thread apply all bt 40' 2>/dev/null | grep -E '^(#|Thread)' || true
      echo "-- the holder, after: $("$pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -d "$base" -qAt -F'|' -c "SELECT state, round(extract(epoch FROM clock_timestamp() - state_change) * 1000), left(query, 80) FROM pg_stat_activity WHERE pid = $pid" 2>/dev/null)"
    } >>"$work/retentores.txt"
    vistos=$((vistos + 1))
  done
}

rc=0
for ((r = 1; r <= rondas; r++)); do
  if [ -z "$antes" ]; then
    corre agora "$agora" "$r" || rc=$?
  elif ((r % 2 == 1)); then
    corre antes "$antes" "$r" || rc=$?
    corre agora "$agora" "$r" || rc=$?
  else
    corre agora "$agora" "$r" || rc=$?
    corre antes "$antes" "$r" || rc=$?
  fi
done

if [ -n "$antes" ]; then
  echo
  printf '%-12s %14s %10s %14s %10s  %-24s %s\n' "sale points" "before: sales/s" "max (ms)" "now: sales/s" "max (ms)" "ratio sales/s by round" "ratio max by round"
  mediana() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  cut -d'|' -f3 "$res" | sort -nu | while read -r n; do
    campo() { awk -F'|' -v l="$1" -v n="$n" -v c="$2" '$1 == l && $3 == n { print $c }' "$res" | mediana; }
    razoes() {
      awk -F'|' -v n="$n" -v c="$1" '$3 == n { v[$1 "|" $2] = $c; if ($2 > m) m = $2 }
        END { for (r = 1; r <= m; r++) if (("antes|" r) in v && ("agora|" r) in v && v["antes|" r] > 0) printf "%.2f ", v["agora|" r] / v["antes|" r] }' "$res"
    }
    printf '%-12s %14s %10s %14s %10s  %-24s %s\n' "$n" "$(campo antes 4)" "$(campo antes 5)" "$(campo agora 4)" "$(campo agora 5)" "$(razoes 4)" "$(razoes 5)"
  done
fi
if [ -n "$amostras" ]; then
  for f in "$work"/amostras_*.txt; do
    [ -s "$f" ] || continue
    echo
    echo "what the sale login's active sessions did, $(basename "$f" .txt | sed 's/amostras_//') ($(grep -c . "$f") session samples):"
    cut -d'|' -f1 "$f" | grep . | sort | uniq -c | sort -rn | awk -v t="$(grep -c . "$f")" '{ n = $1; sub(/^ *[0-9]+ /, ""); printf "  %5.1f%%  %s\n", 100 * n / t, $0 }' | head -12
    echo "  statements waiting for a lock, and those running (CPU):"
    awk -F'|' '$1 ~ /^(Lock|CPU):/ { print $1 " " $2 }' "$f" | sort | uniq -c | sort -rn | head -12 | sed 's/^/  /'
    echo "  what the session a lock's waiter waits for was doing:"
    awk -F'|' '$1 ~ /^Lock:/ { print $3 }' "$f" | sort | uniq -c | sort -rn | head -8 | sed 's/^/  /'
    # The numbering waits in steps of a second (lock_timeout), each cut before the server's
    # log of a wait over a second (deadlock_timeout) could name it: seen here instead.
    echo "  samples of a statement running for over a second: $(awk -F'|' '$4 == "over 1 s"' "$f" | wc -l)"
    awk -F'|' '$4 == "over 1 s" { print $1 " " $2 }' "$f" | sort | uniq -c | sort -rn | head -3 | sed 's/^/  /'
  done
fi
echo "lock waits over deadlock_timeout (1 s unless set) the server logged: $(grep -c 'still waiting for' "$work/pg.log" || true), deadlocks: $(grep -c 'deadlock detected' "$work/pg.log" || true)"
grep -E 'still waiting for|deadlock detected' "$work/pg.log" | head -5 || true
if [ -s "$work/retentores.txt" ]; then
  echo "holders idle or on one statement over ${retentor} ms while another waited: $(grep -c '^== ' "$work/retentores.txt") (retentores.txt)"
fi
if [ -n "$guarda" ]; then
  mkdir -p "$guarda"
  cp "$work/pg.log" "$work"/amostras_*.txt "$work/retentores.txt" "$guarda/" 2>/dev/null || true
fi
exit "$rc"
