#!/usr/bin/env bash
# One run of a benchmark program at its smallest size (KRAVELO_BENCH_PEQUENO=1), for the test
# command: it shows that the program runs and gives its figures, which mean nothing at that
# size. Fails when the program fails, or when a benchmark of it gives no result. With
# KRAVELO_TEST_PG set the PostgreSQL benchmarks run too, each program in a new database of
# that server (KRAVELO_BENCH_PG) and must give their results as well; without it their
# "not given" refusals pass.
#   bench/prova.sh gb <program> [arguments...]     a Google Benchmark program: every benchmark once
#   bench/prova.sh texto <program> [arguments...]  a program that prints its figures
#   bench/prova.sh texto-pg <program> [...]        the same on PostgreSQL alone: skipped (77) without a server
#   bench/prova.sh copia <program>                 bench_copia_seguranca: a company made, then its backup
#   bench/prova.sh par <client> <checkout program> the independent client on the company the checkout program makes
#   bench/prova.sh arranque <timer> <kravelo> <plain window>  the start to the login screen beside the plain window
set -euo pipefail
modo=$1
prog=$2
shift 2
nome=$(basename "$prog")
# Its files in memory where the machine has a tmpfs: the program's durable commits
# (synchronous=FULL) would otherwise wait, many times a run, on the disk every test shares.
# KRAVELO_PROVA_DISCO=1 keeps them on disk (a printer path under /dev names a device).
raiz=/dev/shm
[ -d "$raiz" ] && [ -w "$raiz" ] && [ -z "${KRAVELO_PROVA_DISCO:-}" ] || raiz=${TMPDIR:-/tmp}
work=$(mktemp -d "$raiz/kravelo-prova.XXXXXX")
# A benchmark makes its own databases and their structure: the owner's login, never a sale
# point's.
if [ -n "${KRAVELO_TEST_PG_DONO:-}" ]; then KRAVELO_TEST_PG=$KRAVELO_TEST_PG_DONO; export KRAVELO_TEST_PG; fi
base_pg=
pg() { # psql on the test server's postgres database, with its connection string's values
  local cs=$KRAVELO_TEST_PG v
  v() { sed -n "s/.*[;]$1=\([^;]*\).*/\1/ip" <<<";$cs"; }
  PGPASSWORD=$(v PWD) psql -X -q -v ON_ERROR_STOP=1 -h "$(v SERVER)" -p "$(v PORT)" -U "$(v UID)" -d postgres "$@"
}
fim() {
  [ -z "$base_pg" ] || pg -c "DROP DATABASE IF EXISTS $base_pg WITH (FORCE)" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap fim EXIT
# Nothing of the run reaches the user's own folders.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
  XDG_DATA_HOME=$work/home/.local/share KRAVELO_SETTINGS_DIR=$work/settings
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$work/sqlite" "$work/tmp"
export TMPDIR=$work/tmp
export KRAVELO_BENCH_PEQUENO=1 KRAVELO_BENCH_SQLITE=$work/sqlite QT_QPA_PLATFORM=offscreen
unset KRAVELO_BENCH_PG
if [ -n "${KRAVELO_TEST_PG:-}" ]; then
  base_pg="kv_prova_$(tr -c 'a-z0-9' '_' <<<"${nome#bench_}" | head -c 30)_$$"
  pg -c "CREATE DATABASE $base_pg" >/dev/null
  export KRAVELO_BENCH_PG=${KRAVELO_TEST_PG/DATABASE=postgres/DATABASE=$base_pg}
fi

case "$modo" in
gb)
  rc=0
  "$prog" "$@" --benchmark_min_time=0.001 --benchmark_out="$work/r.json" --benchmark_out_format=json \
    >"$work/saida" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    tail -30 "$work/saida"
    echo "$nome ended with $rc"
    exit 1
  fi
  python3 - "$work/r.json" "$nome" <<'EOF'
import json, os, sys
runs = json.load(open(sys.argv[1])).get("benchmarks", []) if os.path.getsize(sys.argv[1]) else []
pg = bool(os.environ.get("KRAVELO_TEST_PG"))
bons, maus = [], []
for r in runs:
    if r.get("error_occurred"):
        msg = r.get("error_message", "")
        # Without a server a PostgreSQL benchmark says so; that is no fault of the program.
        if not pg and ("not given" in msg or "not available" in msg):
            continue
        maus.append("%s: %s" % (r["name"], msg))
    elif r.get("iterations", 0) > 0:
        bons.append(r["name"])
for m in maus:
    print("no result:", m)
print("%s: %d benchmarks gave a result, %d none" % (sys.argv[2], len(bons), len(maus)))
sys.exit(0 if bons and not maus else 1)
EOF
  ;;
texto | texto-pg)
  if [ "$modo" = texto-pg ] && [ -z "${KRAVELO_TEST_PG:-}" ]; then
    echo "$nome runs on PostgreSQL only: skipped without KRAVELO_TEST_PG"
    exit 77
  fi
  rc=0
  "$prog" "$@" >"$work/saida" 2>&1 || rc=$?
  cat "$work/saida"
  if [ "$rc" -ne 0 ] || ! grep -q '[0-9]' "$work/saida"; then
    echo "$nome ended with $rc and gave no result"
    exit 1
  fi
  ;;
par)
  # The independent client: a company made by the program with its model sale, then a few
  # sales of the client on each engine, two sale points at once on PostgreSQL.
  checkout=$1
  "$checkout" --par >"$work/par.txt" 2>"$work/par.err" || { tail -20 "$work/par.err"; echo "no company for the independent client"; exit 1; }
  while read -r eng doc mesa pag caixa sessao; do
    a=(--modelo "$doc" --mesa "$mesa" --pagamento "$pag" --caixa "$caixa" --sessao "$sessao" --vendas 3)
    if [ "$eng" = SQLite ]; then
      "$prog" --sqlite "$work/sqlite/checkout.db" "${a[@]}"
    else
      v() { sed -n "s/.*[;]$1=\([^;]*\).*/\1/ip" <<<";$KRAVELO_BENCH_PG"; }
      PGPASSWORD=$(v PWD) "$prog" --pg "host=$(v SERVER) port=$(v PORT) dbname=$(v DATABASE) user=$(v UID)" "${a[@]}" --processos 2 --serie-por-processo
    fi
  done <"$work/par.txt" | tee "$work/saida"
  [ "$(grep -c '^vendas=' "$work/saida")" -eq "$(wc -l <"$work/par.txt")" ] || { echo "the independent client gave no result"; exit 1; }
  ;;
copia)
  "$prog" prepara "$work/empresa.db" 50
  s=$("$prog" copia "$work/empresa.db" "$work/copia.db")
  echo "backup of 50 documents with its check: $s s"
  [[ "$s" =~ ^[0-9.]+$ ]] && [ -s "$work/copia.db" ]
  ;;
arranque)
  # The program started as a user starts it on a demo company, and the plain window: each
  # must tell its first frame (its figures mean nothing under the test build).
  kravelo=$1 janela=$2
  echo '{"screens": [{"name": "ecra", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}]}' >"$work/ecra.json"
  mkdir -p -m 700 "$work/run"
  export QT_QPA_PLATFORM=offscreen:configfile=$work/ecra.json XDG_RUNTIME_DIR=$work/run
  "$kravelo" --create-demo "$work/demo" >/dev/null
  for c in "$kravelo --posto $work/demo" "$janela"; do
    # shellcheck disable=SC2086
    "$prog" login 120 0 -- $c | tee -a "$work/saida"
  done
  [ "$(grep -c '^ms=' "$work/saida")" -eq 2 ] || { echo "a start did not tell its first frame"; exit 1; }
  ;;
*)
  echo "mode gb, texto, texto-pg, par, copia or arranque" >&2
  exit 2
  ;;
esac
