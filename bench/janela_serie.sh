#!/usr/bin/env bash
# What a sale does while it holds its series' row: N sale points on one series (bench_postos_venda) on a
# throw-away PostgreSQL 15 that logs every statement's end (log_min_duration_statement = 0); per session,
# from the end of the numbering's statement to the end of its unit's commit, the time (mean, median) and
# the statements a sale ran in it, and how many numberings took the counter by a statement of its own.
# Diagnostic only: the log itself slows the server, and its times are whole milliseconds.
#   bench/janela_serie.sh [seconds, default 3] [N, default 8] [bench_postos_venda, default this build's]
set -euo pipefail
# shellcheck source=bench/fixa_cores.sh
. "$(dirname "$0")/fixa_cores.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-3}
n=${2:-8}
build=${KRAVELO_BENCH_BUILD:-$root/build/bench}
bin=${3:-}
if [ -z "$bin" ]; then
  "$root/scripts/install-deps.sh"
  KRAVELO_TARGETS=bench_postos_venda "$root/scripts/build.sh" "$build" -DKRAVELO_SANITIZE=OFF -DKRAVELO_BENCH=ON >/dev/null
  bin=$build/bench/bench_postos_venda
fi
mkdir -p "$build"
KRAVELO_BENCH_PG_OPCOES="-c log_min_duration_statement=0 -c log_line_prefix=%m@%p@"
# shellcheck source=bench/pg_temporario.sh
. "$root/bench/pg_temporario.sh" "$build" 55495
KRAVELO_BENCH_PG="$(pg_cria_empresa janela)" KRAVELO_BENCH_PG_VENDA="$pg_venda" "$bin" "$secs" "$n" | grep -E '^(sale points|[0-9]+ )'
python3 - "$work/pg.log" <<'PY'
import collections, datetime, re, statistics, sys
linha = re.compile(r'^(\S+ \S+) \S+@(\d+)@LOG:  duration: [\d.]+ ms  (.*)$')
abertos, janelas, dentro = {}, [], collections.Counter()
numeradas = apartadas = 0
for l in open(sys.argv[1], errors='replace'):
    m = linha.match(l)
    if not m or not m.group(3).startswith(('execute', 'statement')):
        continue
    t = datetime.datetime.strptime(m.group(1), '%Y-%m-%d %H:%M:%S.%f').timestamp()
    pid, texto = m.group(2), m.group(3)
    if 'kv_tipo_numera' in texto:
        abertos[pid] = (t, [])
        numeradas += 1
        apartadas += 'LEFT JOIN' not in texto
    elif pid in abertos:
        if re.search(r'\bCOMMIT\b|kv_commit', texto):
            t0, feitas = abertos.pop(pid)
            janelas.append((t - t0) * 1000)
            dentro.update(set(feitas))
        elif re.search(r'\bROLLBACK\b', texto):
            abertos.pop(pid)
        else:
            corpo = re.sub(r'^(execute|statement) [^:]*: (PREPARE \w+ AS )?', '', texto)
            abertos[pid][1].append(re.sub(r'\s+', ' ', corpo)[:80])
if not janelas:
    sys.exit('no sale committed')
print(f'numberings {numeradas}, the counter by a statement of its own {apartadas}; from the number to the commit, '
      f'{len(janelas)} sales: mean {statistics.mean(janelas):.2f} ms, median {statistics.median(janelas):.2f} ms')
for texto, vezes in dentro.most_common(16):
    print(f'  {vezes / len(janelas):.2f} a sale  {texto}')
PY
