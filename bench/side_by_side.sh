#!/usr/bin/env bash
# Each speed figure of the program beside its reference in one run, rounds interleaved (the
# program first in odd rounds, the reference first in even ones), pinned to a few cores with
# taskset (the throw-away PostgreSQL 15 too, durable defaults), the machine's load taken at
# each measurement. Prints per figure the median of the rounds on each side, the ratio of the
# medians, the target and the load (1-minute average, lowest-highest) during its rounds.
#   bench/side_by_side.sh [rounds, default 5] [seconds per measurement, default 2]
#   KRAVELO_BENCH_CORES  the cores (taskset list, default 0-4)
#   KRAVELO_BENCH_SO     a space-separated list of figures to run (default: all), out of
#                        tx_pg tx_sqlite checkout postos tecla grelha pdf copia fecho ecras memoria
#                        arranque
#   KRAVELO_BENCH_BUILD  the benchmark build (default build/bench)
#   KRAVELO_BENCH_BIN    a folder of benchmark programs built earlier (a copy, for a run
#                        of the code before a change): nothing is built
#   KRAVELO_BENCH_ARRANQUE_PRIMEIRO  seconds the start that prepares the measured ones runs
#                        past its login screen (default 8), to make and record its whole-file check
# References: the independent client bench/par/par_venda.cpp (libpq, OpenSSL and the sqlite3 C
# library alone: it reads what a sale must read, stores the same rows as wide as the program
# stores them, signs the chain and commits durably, pipelined), for the checkout's time and
# processor a sale and for one and eight sale points; pgbench -M prepared with the same 13
# statements; the sqlite3 C API with the same pragmas and statements; as diagnostics, every
# row a checkout writes through the program's own layer as wide as it stores them (BaseGravada); a
# plain QTableView over the same rows read by the sqlite3 C library itself (and, apart, by the
# database layer); the same PDF pages drawn
# straight with QPainter; the sqlite3 shell's ".backup" and "PRAGMA quick_check" on the copy;
# for the start to the login screen drawn (the kravelo executable on the demo's SQLite company),
# a plain Qt Widgets window of the same size with a few keys (bench/par/janela_simples.cpp),
# both timed from exec to their first frame by bench/par/mede_arranque.cpp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rondas=${1:-5}
secs=${2:-2}
cores=${KRAVELO_BENCH_CORES:-0-4}
so=" ${KRAVELO_BENCH_SO:-tx_pg tx_sqlite checkout postos tecla grelha pdf copia fecho ecras memoria arranque} "
"$root/scripts/install-deps.sh"
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
alvos="bench_transacao_venda bench_checkout_venda bench_entrada_pedidos bench_grelha_listagem bench_grelha bench_relatorio_pdf
       bench_copia_seguranca bench_fecho_caixa bench_ecras_retaguarda bench_ecra_venda bench_postos_venda par_venda kravelo_sqlite_ext
       kravelo mede_arranque janela_simples"
bin=${KRAVELO_BENCH_BIN:-$build/bench}
[ -n "${KRAVELO_BENCH_BIN:-}" ] || KRAVELO_TARGETS="$(echo $alvos)" "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON >/dev/null
pin=(taskset -c "$cores")
quer() { [[ "$so" == *" $1 "* ]]; }

# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55509
taskset -pc "$cores" "$(head -1 "$work/pg/postmaster.pid")" >/dev/null
psql() { "${as_pg[@]}" "$pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -qAt "$@"; }
res=$work/resultados.txt # figure|side|value|load
: >"$res"
carga() { cut -d' ' -f1 /proc/loadavg; }
guarda() { echo "$1|$2|$3|$(carga)" >>"$res"; }

# A value of a Google Benchmark CSV row: the row named <name> (or <name>/...), column <col>
# (real_time in ms whatever the unit, or a counter's name).
csv() {
  awk -F, -v n="\"$2" -v c="$3" '
    NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i } next }
    index($1, n) == 1 && (substr($1, length(n) + 1, 1) == "\"" || substr($1, length(n) + 1, 1) == "/") {
      if (!(c in col)) exit # a counter this build does not report
      v = $(col[c]); u = $(col["time_unit"]); gsub(/"/, "", u)
      if (c == "real_time" || c == "cpu_time") { if (u == "us") v /= 1000; else if (u == "ns") v /= 1e6; else if (u == "s") v *= 1000 }
      print v; exit }' "$1"
}
gb() { # <csv out> <binary> <filter> [args...]: one run of a benchmark binary
  local out=$1 b=$2 f=$3
  shift 3
  "${pin[@]}" "$bin/$b" --benchmark_filter="$f" --benchmark_format=csv "$@" >"$out" 2>"$out.err" \
    || { echo "$b failed:" >&2; tail -5 "$out.err" >&2; }
}

# pgbench's script: the 13 statements of the program's transaction.
cp "$root/bench/venda_pgbench.sql" "$work/venda.sql" # the 13 statements of the program's transaction
chmod 644 "$work/venda.sql"
csvenda=$(pg_cria venda)
# The tables pgbench writes to, made by the program's layer once (only when that figure runs).
quer tx_pg && KRAVELO_BENCH_PG="$csvenda" "$bin/bench_transacao_venda" --benchmark_filter=Projecto/PostgreSQL --benchmark_min_time=0.01 >/dev/null 2>&1

medida() { # <round> <program command> <reference command>: in the round's order
  if (($1 % 2)); then "$2"; "$3"; else "$3"; "$2"; fi
}

tx_pg_p() { KRAVELO_BENCH_PG="$csvenda" gb "$work/t.csv" bench_transacao_venda '^Projecto/PostgreSQL$' --benchmark_min_time="$secs"
  guarda tx_pg programa "$(csv "$work/t.csv" Projecto/PostgreSQL real_time)"; }
tx_pg_r() { local v
  v=$("${as_pg[@]}" "${pin[@]}" pgbench -n -M prepared -c 1 -j 1 -T "$(awk -v s="$secs" 'BEGIN { print int(s + 0.999) }')" -f "$work/venda.sql" -h 127.0.0.1 -p "$port" -U postgres venda 2>/dev/null \
      | awk -F'= ' '/latency average/ {split($2, a, " "); print a[1]}' || true)
  guarda tx_pg referencia "$v"; }
tx_sq_p() { KRAVELO_BENCH_SQLITE="$work/sqlite" gb "$work/t.csv" bench_transacao_venda '^Projecto/SQLite$' --benchmark_min_time="$secs"
  guarda tx_sqlite programa "$(csv "$work/t.csv" Projecto/SQLite real_time)"; }
tx_sq_r() { KRAVELO_BENCH_SQLITE="$work/sqlite" gb "$work/t.csv" bench_transacao_venda '^CAPI/SQLite$' --benchmark_min_time="$secs"
  guarda tx_sqlite referencia "$(csv "$work/t.csv" CAPI/SQLite real_time)"; }

# The independent client's company for round <round>: made by the program with its model sale
# (bench_checkout_venda --par), a fresh one each time. Sets par_sqlite and par_pg (the client's
# arguments for each engine).
par_empresa() { # <round> <name>
  local d="$work/par-$2-$1" db="par_$2_$1" eng doc mesa pag caixa sessao
  rm -rf "$d"; mkdir -p "$d"; chmod 777 "$d"
  KRAVELO_BENCH_SQLITE="$d" KRAVELO_BENCH_PG="$(pg_cria_empresa "$db")" KRAVELO_BENCH_PG_VENDA="$pg_venda" "$bin/bench_checkout_venda" --par >"$d/par.txt" 2>"$d/par.err" \
    || { echo "the independent client's company:" >&2; tail -5 "$d/par.err" >&2; }
  par_sqlite=(); par_pg=()
  while read -r eng doc mesa pag caixa sessao; do
    local a=(--modelo "$doc" --mesa "$mesa" --pagamento "$pag" --caixa "$caixa" --sessao "$sessao")
    if [ "$eng" = SQLite ]; then par_sqlite=(--sqlite "$d/checkout.db" "${a[@]}")
    else par_pg=(--pg "host=127.0.0.1 port=$port dbname=$db user=postgres" "${a[@]}"); fi
  done <"$d/par.txt"
}
# A value of the client's line: name=value.
par_valor() { tr ' ' '\n' <"$1" | awk -F= -v n="$2" '$1 == n { print $2 }'; }
par() { # <out> <args...>: one run of the independent client
  local out=$1
  shift
  "${pin[@]}" "$bin/par_venda" "$@" >"$out" 2>"$out.err" || { echo "par_venda failed:" >&2; tail -5 "$out.err" >&2; : >"$out"; }
}

checkout_p() { # the program's checkout, both engines, in one process (and its stored rows through its own layer)
  local f='^(Checkout|BaseGravada)/(SQLite|PostgreSQL)/'
  rm -rf "$work/sqlite/checkout.db"*
  KRAVELO_BENCH_SQLITE="$work/sqlite" KRAVELO_BENCH_PG="$(pg_cria_empresa "checkout$ronda")" KRAVELO_BENCH_PG_VENDA="$pg_venda" \
    gb "$work/c.csv" bench_checkout_venda "$f" --benchmark_min_time="$secs"
  for e in SQLite PostgreSQL; do
    guarda "checkout_$e" programa "$(csv "$work/c.csv" "Checkout/$e" real_time)"
    local cpu srv
    cpu=$(csv "$work/c.csv" "Checkout/$e" cpu_time)
    srv=$(csv "$work/c.csv" "Checkout/$e" cpu_servidor_ms)
    guarda "checkout_cpu_$e" programa "$(awk -v a="$cpu" -v b="${srv:-0}" 'BEGIN { print a + b }')"
    guarda "checkout_gravado_$e" programa "$(csv "$work/c.csv" "Checkout/$e" real_time)"
    guarda "checkout_gravado_$e" referencia "$(csv "$work/c.csv" "BaseGravada/$e" real_time)"
  done
  guarda checkout_no_ficheiro_SQLite programa "$(csv "$work/c.csv" "Checkout/SQLite" real_time)"
  guarda checkout_no_ficheiro_cpu_SQLite programa "$(csv "$work/c.csv" "Checkout/SQLite" cpu_time)"
}
checkout_r() { # the independent client's checkout, both engines, each on a fresh company
  par_empresa "$ronda" c
  local e
  for e in SQLite PostgreSQL; do
    if [ "$e" = SQLite ]; then par "$work/pc.txt" "${par_sqlite[@]}" --segundos "$secs"; else par "$work/pc.txt" "${par_pg[@]}" --segundos "$secs"; fi
    guarda "checkout_$e" referencia "$(par_valor "$work/pc.txt" ms)"
    guarda "checkout_cpu_$e" referencia "$(awk -v a="$(par_valor "$work/pc.txt" cpu_cliente_ms)" -v b="$(par_valor "$work/pc.txt" cpu_servidor_ms)" 'BEGIN { print a + b }')"
  done
  # Diagnostic: the client making the synced writes the program's promise needs (each sale in
  # the company file itself before it is acknowledged, so a deleted journal loses none).
  par "$work/pc.txt" "${par_sqlite[@]}" --segundos "$secs" --no-ficheiro
  guarda checkout_no_ficheiro_SQLite referencia "$(par_valor "$work/pc.txt" ms)"
  guarda checkout_no_ficheiro_cpu_SQLite referencia "$(par_valor "$work/pc.txt" cpu_cliente_ms)"
}

# One and eight sale points on PostgreSQL, one shared series and a series each: the program's
# sale points (bench_postos_venda, a till and session each) beside as many of the independent
# client's (a table, till and session each), sales a second and p99.
postos_p() {
  local modo
  for modo in partilhada propria; do
    local e=()
    [ "$modo" = propria ] && e=(KRAVELO_BENCH_SERIE_POR_POSTO=1)
    env "${e[@]}" KRAVELO_BENCH_PG="$(pg_cria_empresa "postos_${modo}_$ronda")" KRAVELO_BENCH_PG_VENDA="$pg_venda" "${pin[@]}" "$bin/bench_postos_venda" "$secs" 1,8 >"$work/pv.txt" 2>"$work/pv.err" \
      || { echo "bench_postos_venda failed:" >&2; tail -5 "$work/pv.err" >&2; }
    awk '$1 == 1 || $1 == 8 { print $1, $2, $5 }' "$work/pv.txt" | while read -r n vs p99; do
      guarda "postos_${n}_$modo" programa "$vs"
      guarda "postos_${n}_${modo}_p99" programa "$p99"
    done
  done
}
postos_r() {
  local modo n
  for modo in partilhada propria; do
    par_empresa "$ronda" "p$modo"
    local x=()
    [ "$modo" = propria ] && x=(--serie-por-processo)
    for n in 1 8; do
      par "$work/pp.txt" "${par_pg[@]}" --segundos "$secs" --processos "$n" "${x[@]}"
      guarda "postos_${n}_$modo" referencia "$(par_valor "$work/pp.txt" vendas_s)"
      guarda "postos_${n}_${modo}_p99" referencia "$(par_valor "$work/pp.txt" p99)"
    done
  done
}

tecla() {
  KRAVELO_TEST_PG="$pg_admin" gb "$work/k.csv" bench_entrada_pedidos '^TeclaProduto/50_linhas_1000_vezes/PostgreSQL/'
  local r=TeclaProduto/50_linhas_1000_vezes/PostgreSQL
  guarda tecla_pg programa "$(csv "$work/k.csv" $r real_time)"
  guarda tecla_pg_primeiras_100 programa "$(csv "$work/k.csv" $r primeiras_100_ms)"
  guarda tecla_pg_ultimas_100 programa "$(csv "$work/k.csv" $r ultimas_100_ms)"
  guarda tecla_pg_primeiras_100_cpu programa "$(csv "$work/k.csv" $r primeiras_100_cpu_ms)"
  guarda tecla_pg_ultimas_100_cpu programa "$(csv "$work/k.csv" $r ultimas_100_cpu_ms)"
  guarda tecla_pg_mediana programa "$(csv "$work/k.csv" $r mediana_ms)"
  guarda tecla_pg_mediana_cpu programa "$(csv "$work/k.csv" $r mediana_cpu_ms)"
}

grelha_p() { gb "$work/g.csv" bench_grelha_listagem '^BM_Listagem100kPrimeirasLinhas/0/' --benchmark_min_time="$secs"
  local v; v=$(csv "$work/g.csv" BM_Listagem100kPrimeirasLinhas/0 leitura_toda_ms)
  guarda grelha_SQLite programa "$v"; guarda grelha_SQLite_camada programa "$v"; }
# The independent floor (the sqlite3 C library itself), and the same through the database layer.
grelha_r() { gb "$work/gc.csv" bench_grelha_listagem '^BM_QTableViewCApi100k/0/' --benchmark_min_time="$secs"
  guarda grelha_SQLite referencia "$(csv "$work/gc.csv" BM_QTableViewCApi100k/0 real_time)"
  gb "$work/g.csv" bench_grelha_listagem '^BM_QTableView100k/0/' --benchmark_min_time="$secs"
  guarda grelha_SQLite_camada referencia "$(csv "$work/g.csv" BM_QTableView100k/0 real_time)"; }
grelha_mem() { # the grid benchmark's peak memory over its repetitions: the first and the last
  gb "$work/m.csv" bench_grelha '^BM_Grelha100kPrimeiroEcra/0$' --benchmark_repetitions=6 --benchmark_min_time=0.5
  guarda grelha_pico_1a_MB programa "$(awk -F, 'NR == 2 { for (i = 1; i <= NF; i++) if (h[i] == "pico_MB") print $i; exit } NR == 1 { for (i = 1; i <= NF; i++) { h[i] = $i; gsub(/"/, "", h[i]) } }' "$work/m.csv")"
  guarda grelha_pico_6a_MB programa "$(awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) { h[i] = $i; gsub(/"/, "", h[i]) } next } $1 !~ /_(mean|median|stddev|cv)"$/ { for (i = 1; i <= NF; i++) if (h[i] == "pico_MB") v = $i } END { print v }' "$work/m.csv")"
}

pdf() { # one run draws straight, then through the engine, each in a process of its own
  "${pin[@]}" "$bin/bench_relatorio_pdf" 10000 >"$work/p.txt"
  local c=$(carga)
  awk -v c="$c" '/^straight/ { s = $(NF - 6) * 1000; sm = $(NF - 1) } /^report engine/ { m = $(NF - 6) * 1000; mm = $(NF - 1) }
    END { printf "pdf|programa|%s|%s\npdf|referencia|%s|%s\npdf_MB|programa|%s|%s\npdf_MB|referencia|%s|%s\n", m, c, s, c, mm, c, sm, c }' "$work/p.txt" >>"$res"
}

copia_p() { rm -f "$work/copia1.db"
  guarda copia programa "$("${pin[@]}" "$bin/bench_copia_seguranca" copia "$work/empresa.db" "$work/copia1.db" | awk '{ print $1 * 1000 }')"; }
copia_r() { rm -f "$work/copia2.db"
  local t0 t1
  t0=$(date +%s%N)
  "${pin[@]}" sqlite3 "$work/empresa.db" ".backup '$work/copia2.db'"
  # The shell checks the copy with the program's collation loaded: without it the check
  # stops at the first index of a text column ("no such collation sequence") and reads nothing.
  [ "$("${pin[@]}" sqlite3 -cmd ".load $bin/../src/libkravelo_sqlite_ext" "$work/copia2.db" 'PRAGMA quick_check')" = ok ] \
    || echo "the shell's copy does not check" >&2
  t1=$(date +%s%N)
  guarda copia referencia "$(( (t1 - t0) / 1000000 ))"; }

fecho() {
  KRAVELO_TEST_PG="$pg_admin" gb "$work/f.csv" bench_fecho_caixa 'FechoSessao10000'
  for e in SQLite PostgreSQL; do guarda "fecho_$e" programa "$(csv "$work/f.csv" "FechoSessao10000/$e" real_time)"; done
}

ecras() {
  # With the order list's first page at 100,000 and 1,000,000 orders of one day (each size a
  # company of its own, made in a few minutes a round).
  KRAVELO_TEST_PG="$pg_admin" gb "$work/e.csv" bench_ecras_retaguarda '^(Ecra|ListaEncomendas)/'
  awk -F, 'NR > 1 { n = $1; gsub(/"/, "", n); sub(/\/iterations.*/, "", n); sub(/\/manual_time.*/, "", n); if ($3 != "") print n "|" $3 }' "$work/e.csv" \
    | while IFS='|' read -r n v; do guarda "$n" programa "$v"; done
}

memoria() {
  KRAVELO_TEST_PG="$pg_admin" gb "$work/v.csv" bench_ecra_venda '^EcraVenda60/demo/'
  for e in SQLite PostgreSQL; do
    guarda "arranques60_1o_MB_$e" programa "$(csv "$work/v.csv" "EcraVenda60/demo/$e" rss_primeiro_MB)"
    guarda "arranques60_60o_MB_$e" programa "$(csv "$work/v.csv" "EcraVenda60/demo/$e" rss_ultimo_MB)"
    guarda "arranques60_1o_anon_MB_$e" programa "$(csv "$work/v.csv" "EcraVenda60/demo/$e" anon_primeiro_MB)"
    guarda "arranques60_60o_anon_MB_$e" programa "$(csv "$work/v.csv" "EcraVenda60/demo/$e" anon_ultimo_MB)"
    guarda "arranques60_1o_livre_MB_$e" programa "$(csv "$work/v.csv" "EcraVenda60/demo/$e" livre_primeiro_MB)"
    guarda "arranques60_60o_livre_MB_$e" programa "$(csv "$work/v.csv" "EcraVenda60/demo/$e" livre_ultimo_MB)"
  done
}

# The start as a user starts it: the kravelo executable, a process of its own, offscreen on a
# screen of 1024x768, on the demo's SQLite company made by "kravelo --create-demo" in a settings
# folder of the run's own. Made once and started once (that start makes the first whole-file
# check and records it: the login screen's first frame comes before the checks, so that start
# is let run until the record is there), then put back as it was before every measured start,
# so each is a normal start of the same company, which makes no whole-file check. Beside it the
# plain Qt window; both timed from exec to their first frame.
kravelo=${KRAVELO_BENCH_KRAVELO:-$build/src/kravelo}
[ -x "$bin/kravelo" ] && [ -n "${KRAVELO_BENCH_BIN:-}" ] && kravelo=$bin/kravelo
arranque_env() { # <folder>: the program's and the reference's environment, apart from the caller's
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_CACHE_HOME="$1/home/.cache" \
    XDG_DATA_HOME="$1/home/.local/share" XDG_RUNTIME_DIR="$1/run" KRAVELO_SETTINGS_DIR="$1/def" \
    QT_QPA_PLATFORM="offscreen:configfile=$1/ecra.json" "${@:2}"
}
arranque_prepara() {
  local a=$work/arranque
  rm -rf "$a"; mkdir -p "$a/home" "$a/def" "$a/run"; chmod 700 "$a/run"
  echo '{"screens": [{"name": "ecra", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}]}' >"$a/ecra.json"
  arranque_env "$a" "$kravelo" --create-demo "$a/demo" >/dev/null
  arranque_env "$a" "${pin[@]}" "$bin/mede_arranque" login 120 "${KRAVELO_BENCH_ARRANQUE_PRIMEIRO:-8}" -- "$kravelo" --posto "$a/demo" \
    >/dev/null 2>"$a/primeiro.err" || { echo "the program's first start did not reach the login screen:" >&2; tail -5 "$a/primeiro.err" >&2; }
  [ -n "$(find "$a/demo" "$a/def" -name .kravelo-verificacao 2>/dev/null)" ] \
    || echo "the program's first start did not record its whole-file check: every measured start makes it" >&2
  # Ended from outside at its login screen: as after a normal end, nothing says it was cut off.
  rm -f "$a/demo/.kravelo-em-uso"
  rm -rf "$a/modelo"; mkdir -p "$a/modelo"; cp -a "$a/demo" "$a/def" "$a/modelo/"
}
arranque_mede() { # <figure> <side> <command...>: its time, processor and idle memory
  local fig=$1 lado=$2 a=$work/arranque
  shift 2
  arranque_env "$a" "${pin[@]}" "$bin/mede_arranque" login 120 1 -- "$@" >"$work/a.txt" 2>"$work/a.err" \
    || { echo "$1 did not reach its first frame:" >&2; tail -5 "$work/a.err" >&2; : >"$work/a.txt"; }
  guarda "$fig" "$lado" "$(par_valor "$work/a.txt" ms)"
  guarda "${fig}_cpu" "$lado" "$(par_valor "$work/a.txt" cpu_ms)"
  guarda "${fig}_MB" "$lado" "$(par_valor "$work/a.txt" rss_repouso_MB)"
}
arranque_p() {
  local a=$work/arranque
  rm -rf "$a/demo" "$a/def"; cp -a "$a/modelo/demo" "$a/modelo/def" "$a/"
  arranque_mede arranque programa "$kravelo" --posto "$a/demo"
}
arranque_r() {
  arranque_mede arranque referencia "$bin/janela_simples"
  # Diagnostic: the plain window beside itself with the libraries the program links loaded
  # too (preloaded, so the timer and taskset load them before the clock starts as well): what
  # loading them costs, apart from any work of the program's.
  local libs
  libs=$(readelf -d "$kravelo" | awk '/NEEDED/ { gsub(/[][]/, "", $5); print $5 }' | grep -v -E '^(libc|libm|libgcc_s|libstdc\+\+|ld-linux)[.-]' | tr '\n' ' ')
  arranque_mede arranque_bibliotecas referencia "$bin/janela_simples"
  LD_PRELOAD="$libs" arranque_mede arranque_bibliotecas programa "$bin/janela_simples"
}

quer arranque && arranque_prepara
quer copia && "$bin/bench_copia_seguranca" prepara "$work/empresa.db" 100000
for ((r = 1; r <= rondas; r++)); do
  echo "round $r of $rondas (load $(carga))" >&2
  quer tx_pg && medida "$r" tx_pg_p tx_pg_r
  quer tx_sqlite && medida "$r" tx_sq_p tx_sq_r
  ronda=$r
  quer checkout && medida "$r" checkout_p checkout_r
  quer postos && medida "$r" postos_p postos_r
  quer tecla && tecla
  quer grelha && { medida "$r" grelha_p grelha_r; grelha_mem; }
  quer pdf && pdf
  quer copia && medida "$r" copia_p copia_r
  quer fecho && fecho
  quer ecras && ecras
  quer memoria && memoria
  quer arranque && medida "$r" arranque_p arranque_r
done

# Medians per figure and side, the ratio, the load.
alvo() {
  case $1 in
    tx_pg) echo "<= 1.10x" ;; tx_sqlite) echo "<= 1.10x" ;; checkout_cpu_*) echo "<= 1.5x" ;; checkout_gravado_* | checkout_no_ficheiro_*) echo "" ;;
    checkout_*) echo "<= 1.3x" ;; postos_1_*_p99|postos_8_*_p99) echo "p99 < 50 ms" ;; postos_1_*) echo ">= 0.75x" ;;
    postos_8_propria) echo ">= 0.8x" ;; postos_8_partilhada) echo ">= 0.67x" ;; grelha_SQLite) echo "<= 1.2x" ;;
    pdf) echo "<= 1.1x" ;; copia) echo "<= 1.2x" ;; tecla_pg | tecla_pg_mediana) echo "< 2 ms" ;; tecla_pg_*) echo "flat" ;;
    fecho_PostgreSQL) echo "< 150 ms" ;; Ecra/*) echo "< 500 ms" ;; ListaEncomendas/1000000/*) echo "< 200 ms" ;; arranques60_*|grelha_pico_*) echo "flat" ;;
    arranque) echo "<= 2x" ;; *) echo "" ;;
  esac
}
echo
# The spread: each side's lowest and highest round.
printf '%-36s %12s %12s %7s %10s %12s  %s\n' figure "program" "reference" ratio target "load" "spread (program / reference)"
awk -F'|' '$3 != "" { k = $1; ordem[k] = ordem[k] ? ordem[k] : ++n; v[k, $2] = v[k, $2] " " $3; c[k, $2]++
               if (!(k in lo) || $4 < lo[k]) lo[k] = $4; if ($4 > hi[k]) hi[k] = $4 }
  function med(s, m,   a, i, j, t) { m = split(s, a, " "); for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
                                   return m == 0 ? "" : (m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2) }
  function ext(s,   a, i, m, x, y) { m = split(s, a, " "); if (m == 0) return ""; x = y = a[1] + 0
                                    for (i = 2; i <= m; i++) { if (a[i] + 0 < x) x = a[i] + 0; if (a[i] + 0 > y) y = a[i] + 0 }
                                    return sprintf("%.3f-%.3f", x, y) }
  END { for (k in ordem) print ordem[k] "|" k "|" med(v[k, "programa"]) "|" med(v[k, "referencia"]) "|" lo[k] "-" hi[k] "|" ext(v[k, "programa"]) "|" ext(v[k, "referencia"]) }' "$res" \
  | sort -t'|' -k1,1n | while IFS='|' read -r _ k p rf l ep er; do
      razao=-
      [ -n "$rf" ] && razao=$(awk -v p="$p" -v r="$rf" 'BEGIN { if (r > 0) printf "%.2fx", p / r; else print "-" }')
      printf '%-36s %12s %12s %7s %10s %12s  %s\n' "$k" "$(printf '%.3f' "$p")" "${rf:+$(printf '%.3f' "$rf")}" "$razao" "$(alvo "$k")" "$l" "$ep${er:+ / $er}"
    done
echo "(ms unless the name says MB; medians of $rondas rounds; cores $cores; load: 1-minute average; spread: each side's lowest and highest round)"
