#!/usr/bin/env bash
# Times CI as it runs on a submission: a fresh clone of main, `bash .ci/run` pinned to two
# cores; first with an empty compiler cache (cold), then again in a second fresh clone with
# the cache the first run filled (warm), then once more in the cold run's clone, where
# nothing is left to build (tests only). Prints for each the wall time, the CPU time of
# the whole run, the test summary and the machine's load; for the cold run the compile
# CPU-seconds per thousand source lines, both from the ninja log (each compile's span,
# which a busy machine stretches) and as the cold run's CPU less the tests-only run's.
#   scripts/measure-ci.sh [repository, default this checkout's] [branch, default main] [cores, default 0,1]
# Leaves its clones, logs and cache in a temporary folder it names at the end.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
repo=${1:-$root}
branch=${2:-main}
cores=${3:-0,1}
work=$(mktemp -d /tmp/kravelo-measure.XXXXXX)
export CCACHE_DIR=$work/ccache
unset CCACHE_BASEDIR
export CI=true
[ -x /usr/bin/time ] || { echo "measure-ci: needs /usr/bin/time (Debian package time)"; exit 1; }

# Every clone takes the commit the branch names now: the branch may move while this runs,
# and a warm run of other code would count its new compiles as cache misses.
commit=$(git -C "$repo" rev-parse --verify "$branch^{commit}") || exit 1

lines=0
run() { # name [folder to run in again]
  local name=$1 dir=${2:-$work/$1} start end rc
  if [ -z "${2:-}" ]; then
    git clone -q --no-checkout "$repo" "$dir" && git -C "$dir" checkout -q "$commit" || return 1
  fi
  echo "== $name run in $dir (load before: $(cut -d' ' -f1-3 /proc/loadavg))"
  start=$(date +%s)
  (cd "$dir" && /usr/bin/time -f "%U %S" -o "$work/$name.cpu" taskset -c "$cores" bash .ci/run) \
    >"$work/$name.log" 2>&1 </dev/null
  rc=$?
  end=$(date +%s)
  read -r u s <"$work/$name.cpu"
  eval "cpu_$name=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.0f", u + s }')"
  local c="cpu_$name"
  echo "   exit $rc, wall $(((end - start) / 60)) min $(((end - start) % 60)) s, ${!c} CPU-s" \
       "(load after: $(cut -d' ' -f1-3 /proc/loadavg))"
  grep -E "^Compiler cache|tests passed|tests failed out of|Total Test time" "$work/$name.log" | sed 's/^/   /'
  if [ "$name" = cold ]; then
    lines=$(cd "$dir" && find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cat | wc -l)
    # Each compile is one process: its span in the ninja log is its CPU time on an idle machine.
    spans=$(awk -F'\t' '!/^#/ && ($4 ~ /\.o$/ || $4 ~ /\.gch$/) { s += $2 - $1 } END { printf "%.0f", s / 1000 }' \
          "$dir/build/test/.ninja_log" 2>/dev/null)
    echo "   $lines source lines; compile spans ${spans:-?} s, $(per_kline "${spans:-0}") s per thousand lines"
  fi
}
per_kline() { awk -v c="$1" -v l="$lines" 'BEGIN { printf "%.1f", c / (l / 1000) }'; }

echo "Measuring $repo ($branch, $commit) on cores $cores; $(nproc --all) cores in the machine"
run cold
run warm
run tests_only "$work/cold"
echo "== compile and link CPU (cold less tests-only): $((cpu_cold - cpu_tests_only)) CPU-s," \
     "$(per_kline $((cpu_cold - cpu_tests_only))) per thousand lines"
echo "Logs, clones and cache in $work"
