#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer, UBSan on the program's
# code, compiled for speed of compiling), starts a throw-away PostgreSQL 15 on 127.0.0.1 and
# runs every test on SQLite and PostgreSQL, and every benchmark once at its smallest size
# (bench/prova.sh: it must run and give its results).
#   scripts/test.sh [ctest arguments...]
#   KRAVELO_SKIP_PG=1     no PostgreSQL: its cases are reported as skipped (otherwise a
#                         PostgreSQL case that cannot reach the server fails)
#   KRAVELO_TEST_JOBS     tests run at once (default: six times the cores, at most 16: the
#                         database tests and the journeys mostly wait on the database, the
#                         clock or the program's screens)
#   KRAVELO_TEST_BUILD    build folder (default build/test)
#   CTEST_KRAVELO_CPU=<file>  each test appends "name<TAB>user-s<TAB>system-s<TAB>wall-s" of its
#                         processes to <file> (outside /tmp: the run binds its own there), to
#                         rank the tests by the processor they take
#   KRAVELO_TEST_DISCO=1  the run's own /tmp on the disk even where it fits in memory
#   KRAVELO_CESTOS=<n>    baskets the generated money test sells and audits per engine
#                         (default 300; the generated stock baskets, default 300);
#                         KRAVELO_CESTOS_SEMENTE=<n> their seed;
#                         KRAVELO_CESTOS_PAPEL=<n> of them printed and read back (default 24)
#   KRAVELO_REGISTO_TABELA=0  leaves out the two tills' table of a register put back (some
#                         five processor-seconds a cell); KRAVELO_REGISTO_LOTES=<n> batches of
#                         KRAVELO_REGISTO_LINHAS=<n> forged register rows (default 1 of 40),
#                         KRAVELO_REGISTO_SEMENTE=<n> their seed
#   KRAVELO_VARRE_TABELAS=<n>  tables the sweep of what a sale login may write writes before
#                         each check of what the tills sell by (default 6; 1: one at a time)
#   KRAVELO_LIGACOES_SEMENTE=<n>  seed of the generated steps of a till that fill its share of
#                         the server's connections with its own and its runs'
#   KRAVELO_LSAN=1        LeakSanitizer on (detect_leaks=1): a test whose process ends with
#                         memory the program lost fails with the allocation's stack; what Qt,
#                         fontconfig and the system libraries keep to the end of a process is
#                         passed over (scripts/lsan.supp)
# Pages render with the project's fonts only (scripts/fontes.sh); the line "Fonts:" before
# the tests says which file each face the layouts name comes from.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The run's processes see a /tmp of its own where the machine allows it (root, a mount
# namespace of its own): /tmp is shared by every user and build of the machine, so a file a
# test leaves there by a fixed path is told from theirs only this way. That private /tmp is
# bound over /tmp for this command alone, and what the run leaves in it outside its own
# folders fails the run. Elsewhere the temporary folder is checked as below. A checkout, a
# build folder or a home under /tmp stays where it is inside that private /tmp (bound into
# it at its own path), and is no part of what the run must leave unchanged there.
if [ -z "${KRAVELO_TEST_TMP_PROPRIO:-}" ] && [ "${TMPDIR:-/tmp}" = /tmp ] && [ "$(id -u)" -eq 0 ] \
   && unshare -m true 2>/dev/null; then
  # That /tmp is in memory where the machine has room for it (a /dev/shm with 8 GB free, and
  # 12 GB of memory available: a run holds about 2.3 GB there at its peak, beside its
  # processes): the tests' durable commits, a disk sync each, would otherwise wait on the disk
  # every build and run of the machine shares, and the databases' files cost the filesystem
  # processor time on a disk (a twelfth of the tests' and the server's).
  # KRAVELO_TEST_DISCO=1 keeps it on disk.
  base_proprio=/tmp
  if [ -z "${KRAVELO_TEST_DISCO:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
     [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR==2 {print $4}')" -ge 8388608 ] 2>/dev/null &&
     [ "$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)" -ge 12582912 ] 2>/dev/null; then
    base_proprio=/dev/shm
  fi
  proprio=$(mktemp -d "$base_proprio/kravelo-tmp.XXXXXX")
  chmod 1777 "$proprio"
  vistos=
  # The caller's settings folder too, when it exists (never made here): the run compares it
  # byte for byte, and inside the private /tmp it would otherwise be absent, the check void.
  for p in "$root" "${KRAVELO_TEST_BUILD:-$root/build/test}" "$HOME" "${KRAVELO_SETTINGS_DIR:-}"; do
    [ -n "$p" ] || continue
    [ "$p" != "${KRAVELO_SETTINGS_DIR:-}" ] || [ -d "$p" ] || continue
    p=$(realpath -m -- "$p")
    case "$p" in /tmp/*) ;; *) continue ;; esac
    dentro=
    for v in ${vistos//:/ }; do case "$p/" in "$v"/*) dentro=1 ;; esac; done
    [ -n "$dentro" ] || { mkdir -p "$p" && vistos=${vistos:+$vistos:}$p; }
  done
  rc=0
  KRAVELO_TEST_TMP_PROPRIO=$proprio KRAVELO_TEST_TMP_VISTOS=$vistos unshare -m -- bash -c '
    mount --make-rprivate / || exit 1
    IFS=: read -r -a vistos <<< "$KRAVELO_TEST_TMP_VISTOS"
    for p in "${vistos[@]}"; do
      mkdir -p "$KRAVELO_TEST_TMP_PROPRIO${p#/tmp}" && mount --bind "$p" "$KRAVELO_TEST_TMP_PROPRIO${p#/tmp}" || exit 1
    done
    mount --rbind "$KRAVELO_TEST_TMP_PROPRIO" /tmp && exec bash "$0" "$@"' "$0" "$@" || rc=$?
  # Outside the run's namespace the bound folders are empty mount points again.
  rm -rf --one-file-system "$proprio"
  exit "$rc"
fi
build=${KRAVELO_TEST_BUILD:-$root/build/test}
# shellcheck source=scripts/ccache-env.sh
. "$root/scripts/ccache-env.sh"
# What a run leaves untouched, compared before and after it: the user's home (every file and
# folder with its size and time; compiler caches are left out, as other builds on the machine
# may write theirs meanwhile) and the checkout (what git sees, the build folder left out). A
# test that writes there fails the run.
casa_real=$(cd "$HOME" && pwd -P)
retrato_casa() {
  find "$casa_real" -xdev \( -path "$CCACHE_DIR" -o -path "$casa_real/.cache/kravelo-ccache" -o -path "$casa_real/.cache/ccache" \) -prune \
    -o -printf '%y %s %T@ %P\n' 2>/dev/null | LC_ALL=C sort -k4
}
retrato_checkout() {
  local b
  b=$(realpath -m --relative-to="$root" "$build")
  git -C "$root" status --porcelain --untracked-files=all 2>/dev/null | grep -v -F " $b/" || true
}
# The settings folder the caller named (KRAVELO_SETTINGS_DIR, where a user's program keeps
# them): no test reads or writes it (each test process has its own, tests/support/main.cpp),
# and every file there is compared byte for byte.
definicoes_caller=${KRAVELO_SETTINGS_DIR:-}
retrato_definicoes() {
  [ -n "$definicoes_caller" ] && [ -e "$definicoes_caller" ] || { echo "(absent)"; return; }
  (cd "$definicoes_caller" && find . -printf '%y %m %s %T@ %p\n' | LC_ALL=C sort -k5 &&
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum) 2>&1
}
casa_antes=$(retrato_casa)
checkout_antes=$(retrato_checkout)
definicoes_antes=$(retrato_definicoes)
"$root/scripts/install-deps.sh"
before=$(ccache --print-stats 2>/dev/null || true)
BUILD_TYPE=${BUILD_TYPE:-Test} "$root/scripts/build.sh" "$build" \
  -DKRAVELO_SANITIZE=${KRAVELO_SANITIZE:-ON} -DKRAVELO_BENCH=ON
"$root/scripts/ccache-report.sh" "$before"

# Company databases made once for the run and copied by the tests that need one
# (tests/support/DbTest.h); the run's own folder, as the run is one build of one schema.
templates=$(mktemp -d "${TMPDIR:-/tmp}/kravelo-templates.XXXXXX")
# The temporary folder the tests' processes get (TMPDIR), and their runtime folder: the run's.
tmp_corrida=$templates/tmp
runtime_corrida=$templates/runtime
mkdir -p "$tmp_corrida" "$runtime_corrida"
# As /tmp is: the tests that run a step as another user (a folder it may not write) reach theirs.
chmod 0711 "$templates"
chmod 1777 "$tmp_corrida"
chmod 0700 "$runtime_corrida"
export KRAVELO_TEST_TEMPLATES=$templates
# The home folder the tests see (their caches, the font cache among them): the run's own,
# never the user's.
export KRAVELO_TEST_HOME=$templates/home
mkdir -p "$KRAVELO_TEST_HOME"
pgdata=
cupsdir=
cleanup() {
  if [ -n "$cupsdir" ]; then
    "$root/scripts/cups-teste.sh" stop "$cupsdir" || true
    rm -rf "$cupsdir"
  fi
  if [ -n "$pgdata" ]; then
    "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdata/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$pgdata"
  fi
  rm -rf "$templates"
}
trap cleanup EXIT

skip_pg=
case "${KRAVELO_SKIP_PG:-}" in ''|0|false|no) ;; *) skip_pg=1 ;; esac
if [ -n "$skip_pg" ]; then
  unset KRAVELO_TEST_PG KRAVELO_TEST_PG_DONO
  export KRAVELO_SKIP_PG=1
  echo "Testing on SQLite only: KRAVELO_SKIP_PG is set, every PostgreSQL case is skipped"
else
  unset KRAVELO_SKIP_PG
  pgbin=/usr/lib/postgresql/15/bin
  pgdata=$(mktemp -d /tmp/kravelo-pg.XXXXXX)
  as_pg=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres:postgres "$pgdata"
    as_pg=(runuser -u postgres --)
  fi
  # Below the machine's ephemeral range: a port inside it may be any client connection's own
  # end at the moment the server binds it (thousands of them on a busy machine), and the bind fails
  # though nothing listens there.
  efemera=$(awk '{print $1}' /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
  port=$((efemera > 12000 ? efemera - 10000 + RANDOM % 5000 : 5433 + RANDOM % 1000))
  while (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do port=$((port + 1)); done

  "${as_pg[@]}" "$pgbin/initdb" -D "$pgdata/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
  # Nothing of it need outlive a crash (no fsync, commits not waited for), and every database
  # lives for one test or one process: no autovacuum walking them, no JIT for a statement run once.
  # Another run on the machine may take the port found free at the same moment: try the next.
  for try in 1 2 3 4 5 6 7 8 9 10; do
    "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdata/data" -l "$pgdata/log" -w \
      -o "-h 127.0.0.1 -p $port -k $pgdata -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=1000 -c jit=off -c autovacuum=off" \
      start >/dev/null && break
    if [ "$try" -eq 10 ]; then
      echo "PostgreSQL did not start; its log:"
      tail -20 "$pgdata/log"
      exit 1
    fi
    port=$((port + 1 + RANDOM % 200))
    while (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do port=$((port + 1)); done
  done
  # The roles as an installer makes them: the owner of the company databases (it makes them
  # and their structure, and each company's groups), and one sale point's login, which every
  # test runs as (the tests' databases make it a member of their sale group); the owner only
  # makes what a sale point may not, and may end a sale point's session that holds what the
  # sales wait for (pg_signal_backend; pg_read_all_stats to see how long it held it).
  # Their passwords ("kravelo_dono", "kravelo_posto") are stored as SCRAM verifiers of one round
  # in place of the server's 4,096: the run logs in some ten thousand times, and each login's
  # client derives the key through every round (3.5 ms of processor each). The login is the same
  # SCRAM exchange; the program's own roles keep the server's rounds.
  "${as_pg[@]}" "$pgbin/psql" -h "$pgdata" -p "$port" -U postgres -d postgres -q -v ON_ERROR_STOP=1 \
    -c "CREATE ROLE kravelo_dono LOGIN CREATEDB CREATEROLE PASSWORD 'SCRAM-SHA-256\$1:a3JhdmVsby1kb25vLXNhbA==\$oDBFF3U+RFTNDIum6pu/f4njWZAH1UBurzMAl1vIc8Y=:KRQGJRuCJ54Eihwx//6+r1smcBDTlBlb+qcMUtZNK2U='" \
    -c "GRANT pg_signal_backend, pg_read_all_stats TO kravelo_dono" >/dev/null
  PGPASSWORD=kravelo_dono "${as_pg[@]}" "$pgbin/psql" -h 127.0.0.1 -p "$port" -U kravelo_dono -d postgres -q -v ON_ERROR_STOP=1 \
    -c "CREATE ROLE kravelo_posto LOGIN PASSWORD 'SCRAM-SHA-256\$1:a3JhdmVsby1wb3N0by1zYQ==\$5HchNFE+fNtvXWdk5lnnJZLNayMZk57pSPDCJOBOxbM=:5hAtk9BgW2o8JIyqmgSw8DbBdJVf8dOjNdyLGoIiUSo='" >/dev/null

  export KRAVELO_TEST_PG="Provider=PostgreSQL;SERVER=127.0.0.1;PORT=$port;DATABASE=postgres;UID=kravelo_posto;PWD=kravelo_posto"
  export KRAVELO_TEST_PG_DONO="Provider=PostgreSQL;SERVER=127.0.0.1;PORT=$port;DATABASE=postgres;UID=kravelo_dono;PWD=kravelo_dono"
  echo "Testing on SQLite and on PostgreSQL 15 at 127.0.0.1:$port"
fi
# A private CUPS scheduler with a queue whose jobs come out as files, for the runs that print
# to a CUPS queue; where it cannot start (no cups installed, no lp user) those cases are skipped.
# KRAVELO_SKIP_CUPS=1 leaves it out.
unset KRAVELO_TEST_CUPS
case "${KRAVELO_SKIP_CUPS:-}" in
''|0|false|no)
  cupsdir=$(mktemp -d /tmp/kravelo-cups.XXXXXX)
  if cupsvars=$("$root/scripts/cups-teste.sh" start "$cupsdir" 2>"$cupsdir/motivo"); then
    while IFS= read -r v; do export "${v?}"; done <<<"$cupsvars"
    echo "CUPS: queue ${KRAVELO_TEST_CUPS%%:*} on a private cupsd at $CUPS_SERVER"
  else
    echo "CUPS: not here ($(cat "$cupsdir/motivo")); the CUPS cases are skipped"
    rm -rf "$cupsdir"
    cupsdir=
  fi ;;
*) echo "CUPS: left out (KRAVELO_SKIP_CUPS)" ;;
esac
# Without the private scheduler no job may reach the machine's own (its PDF printer writes
# into the user's home): the tests see a scheduler address where none listens.
if [ -z "$cupsdir" ]; then
  export CUPS_SERVER=$templates/sem-cups.sock
fi
unset PRINTER LPDEST
# Freed memory is held back 8 MB deep for the use-after-free checks: the sanitizer's own
# 256 MB, cold to the caches and faulted in page by page, takes a third to a half of the
# tests' processor time. Each allocation and free records 12 frames of its stack, not 30:
# every check is the same, a report's allocation and free stacks are shorter, and 12 still
# reach past Qt's containers and allocators to the program's own frame that asked. ASAN_OPTIONS
# set by the caller is taken as it is.
asan_comum=abort_on_error=1:quarantine_size_mb=8:malloc_context_size=12
case "${KRAVELO_LSAN:-}" in
  ''|0|false|no) export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:$asan_comum} ;;
  *)
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:$asan_comum}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
    echo "LeakSanitizer on: $LSAN_OPTIONS"
    ;;
esac
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
# shellcheck source=scripts/fontes.sh
. "$root/scripts/fontes.sh"
usa_fontes_projecto "$build"
mostra_fontes
cd "$build"
rc=0
jobs=$(($(nproc) * 6))
[ "$jobs" -le 16 ] || jobs=16
# The tests' environment is this table, nothing else of the caller's: no program variable of
# his (KRAVELO_SETTINGS_DIR, KRAVELO_POSTO, ...), no XDG folder, display, locale, Qt,
# PostgreSQL (PG*) or proxy setting reaches a test. From the caller only where programs are
# found and the switches this command documents.
id_utilizador=$(id -un)
ambiente=(
  "PATH=$PATH" "USER=$id_utilizador" "LOGNAME=$id_utilizador" "LANG=C.UTF-8"
  "HOME=$KRAVELO_TEST_HOME" "XDG_CONFIG_HOME=$KRAVELO_TEST_HOME/.config" "XDG_CACHE_HOME=$KRAVELO_TEST_HOME/.cache"
  "XDG_DATA_HOME=$KRAVELO_TEST_HOME/.local/share" "XDG_STATE_HOME=$KRAVELO_TEST_HOME/.local/state"
  "XDG_CONFIG_DIRS=/etc/xdg" "XDG_DATA_DIRS=/usr/local/share:/usr/share" "XDG_RUNTIME_DIR=$runtime_corrida"
  "TMPDIR=$tmp_corrida" "QT_QPA_PLATFORM=offscreen" "FONTCONFIG_FILE=$FONTCONFIG_FILE" "CUPS_SERVER=$CUPS_SERVER"
  "PYTHONDONTWRITEBYTECODE=1" "ASAN_OPTIONS=$ASAN_OPTIONS" "UBSAN_OPTIONS=$UBSAN_OPTIONS"
  "KRAVELO_TEST_TEMPLATES=$KRAVELO_TEST_TEMPLATES" "KRAVELO_TEST_HOME=$KRAVELO_TEST_HOME"
)
for v in LSAN_OPTIONS KRAVELO_SKIP_PG KRAVELO_TEST_PG KRAVELO_TEST_PG_DONO KRAVELO_TEST_CUPS \
  KRAVELO_TEST_KEEP KRAVELO_CESTOS KRAVELO_CESTOS_SEMENTE KRAVELO_CESTOS_PAPEL KRAVELO_E2E_SEGUNDOS KRAVELO_E2E_MORTES KRAVELO_ESTRUTURA_ACTUALIZAR KRAVELO_REGRAVA_ESPERADO \
  KRAVELO_GERA_LISTAGENS_DEMO KRAVELO_EXPORTA_DOCS KRAVELO_PG_VALORES_GRAVA KRAVELO_REGISTO_LOTES KRAVELO_REGISTO_LINHAS KRAVELO_REGISTO_SEMENTE KRAVELO_REGISTO_TABELA KRAVELO_VARRE_TABELAS KRAVELO_LIGACOES_SEMENTE; do
  [ -z "${!v+x}" ] || ambiente+=("$v=${!v}")
done
for v in $(compgen -e | grep '^CTEST_' || true); do ambiente+=("$v=${!v}"); done
# What the run's processes find in /tmp before the tests, to tell what they left there.
retrato_tmp() {
  if [ -n "${KRAVELO_TEST_TMP_PROPRIO:-}" ]; then
    local vistos=() fora=()
    IFS=: read -r -a vistos <<< "${KRAVELO_TEST_TMP_VISTOS:-}"
    for v in "${vistos[@]}"; do fora+=(-o -path "$v"); done
    find /tmp -mindepth 1 -xdev \( -path "$templates" -o -path "${pgdata:-$templates}" -o -path "${cupsdir:-$templates}" "${fora[@]}" \) -prune \
      -o -printf '%y %s %T@ %P\n' 2>/dev/null | LC_ALL=C sort -k4
  elif [ -n "${TMPDIR:-}" ] && [ "$(cd "$TMPDIR" && pwd -P)" != /tmp ]; then
    find "$TMPDIR" -mindepth 1 -xdev \( -path "$templates" -o -path "${pgdata:-$templates}" -o -path "${cupsdir:-$templates}" \) -prune \
      -o -printf '%y %s %T@ %P\n' 2>/dev/null | LC_ALL=C sort -k4
  else
    # The shared /tmp, others' files and all: only the names this build's processes give
    # their temporary files by default (Qt's "<program>-XXXXXX", "<program>.XXXXXX",
    # "qt_temp.XXXXXX") at its top, by inode, so files of other names do not count.
    local nomes
    nomes=$( (find "$build" -maxdepth 3 -type f -executable -printf '%f\n' 2>/dev/null; echo qt_temp) |
      LC_ALL=C sort -u | sed 's/[.+]/\\&/g' | paste -sd'|')
    find /tmp -mindepth 1 -maxdepth 1 -printf '%i %f\n' 2>/dev/null | grep -E " ($nomes)[.-][A-Za-z0-9]{6}$" | LC_ALL=C sort || true
  fi
}
tmp_antes=$(retrato_tmp)
# CTest's console kept in the run's own folder: the groups it ran, which its log must hold.
consola_ctest=$templates/ctest-consola.txt
env -i "${ambiente[@]}" ctest --output-on-failure -j "${KRAVELO_TEST_JOBS:-$jobs}" "$@" | tee "$consola_ctest" || rc=$?
# The server's processor over the run, which no test's own figure holds: the postmaster's, its
# ended processes' (every test's connections) and those still running (checkpointer, writers).
if [ -n "$pgdata" ] && [ -r "$pgdata/data/postmaster.pid" ]; then
  pgpid=$(head -1 "$pgdata/data/postmaster.pid")
  pgcpu=$(cat /proc/[0-9]*/stat 2>/dev/null |
    awk -v pm="$pgpid" -v hz="$(getconf CLK_TCK)" '
      { pid = $1; sub(/^[0-9]+ \(.*\) /, "") }
      pid == pm { s += $12 + $13 + $14 + $15 }
      $2 == pm { s += $12 + $13 }
      END { printf "%.0f", s / hz }') || true
  echo "PostgreSQL server: ${pgcpu:-?} processor-seconds over the run"
fi
casa_depois=$(retrato_casa)
if [ "$casa_antes" != "$casa_depois" ]; then
  echo "The run changed the user's home ($casa_real); what differs (< before, > after):"
  diff <(echo "$casa_antes") <(echo "$casa_depois") | grep '^[<>]' | head -40 || true
  rc=1
else
  echo "Home folder: unchanged ($(echo "$casa_antes" | wc -l) entries, the compiler cache left out)"
fi
definicoes_depois=$(retrato_definicoes)
if [ -z "$definicoes_caller" ]; then
  echo "Settings folder: none named (KRAVELO_SETTINGS_DIR unset; the default one is under the home folder)"
elif [ "$definicoes_antes" = "(absent)" ]; then
  echo "Settings folder: $definicoes_caller absent before the run$([ "$definicoes_depois" = "(absent)" ] && echo ", and after it" || echo "; the run made it")"
  [ "$definicoes_depois" = "(absent)" ] || rc=1
elif [ "$definicoes_antes" != "$definicoes_depois" ]; then
  echo "The run changed the settings folder the caller named ($definicoes_caller); what differs (< before, > after):"
  diff <(echo "$definicoes_antes") <(echo "$definicoes_depois") | grep '^[<>]' | head -40 || true
  rc=1
else
  echo "Settings folder: unchanged ($definicoes_caller, $(echo "$definicoes_antes" | grep -c '^[a-z] ') entries, every file's bytes compared)"
fi
tmp_depois=$(retrato_tmp)
if [ -n "${KRAVELO_TEST_TMP_PROPRIO:-}" ]; then
  case "$KRAVELO_TEST_TMP_PROPRIO" in
    /dev/shm/*) onde="/tmp (the run's own, in memory, bound over the machine's)" ;;
    *) onde="/tmp (the run's own, bound over the machine's)" ;;
  esac
elif [ -n "${TMPDIR:-}" ] && [ "$(cd "$TMPDIR" && pwd -P)" != /tmp ]; then
  onde="$TMPDIR"
else
  onde="/tmp (shared: only names this build's processes give; a concurrent run of the same tests makes them too)"
fi
if [ "$tmp_antes" != "$tmp_depois" ]; then
  echo "The tests wrote the temporary folder outside the run's own ($tmp_corrida); in $onde (< before, > after):"
  diff <(echo "$tmp_antes") <(echo "$tmp_depois") | grep '^[<>]' | head -40 || true
  rc=1
else
  echo "Temporary folder: unchanged outside the run's own; in $onde"
fi
checkout_depois=$(retrato_checkout)
if [ "$checkout_antes" != "$checkout_depois" ]; then
  echo "The run changed the checkout outside its build folder:"
  diff <(echo "$checkout_antes") <(echo "$checkout_depois") | grep '^[<>]' | head -40 || true
  rc=1
fi
# Each CTest test runs one suite on one engine: the run's summary in cases, from CTest's log of
# the run, which must hold the groups CTest ran (scripts/conta-casos.sh says why it cannot count).
bash "$root/scripts/conta-casos.sh" Testing/Temporary/LastTest.log "$consola_ctest" || rc=1
exit "$rc"
