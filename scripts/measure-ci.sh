#!/usr/bin/env bash
# Times CI as it runs on a submission: a fresh clone of main, `bash .ci/run` pinned to two
# cores; first with an empty compiler cache (cold), then again in a second fresh clone with
# the cache the first run filled (warm). Prints wall time, compile CPU-seconds (from the
# ninja log) per thousand source lines, the test summary and the machine's load.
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

run() { # name
  local name=$1 dir=$work/$1 start end rc
  git clone -q --branch "$branch" "$repo" "$dir" || return 1
  echo "== $name run in $dir (load before: $(cut -d' ' -f1-3 /proc/loadavg))"
  start=$(date +%s)
  (cd "$dir" && taskset -c "$cores" bash .ci/run) >"$work/$name.log" 2>&1 </dev/null
  rc=$?
  end=$(date +%s)
  local lines cpu
  lines=$(cd "$dir" && find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cat | wc -l)
  # Each compile is one process on one core: its span in the ninja log is its CPU time.
  cpu=$(awk -F'\t' '!/^#/ && ($4 ~ /\.o$/ || $4 ~ /\.gch$/) { s += $2 - $1 } END { printf "%.0f", s / 1000 }' \
        "$dir/build/test/.ninja_log" 2>/dev/null)
  echo "   exit $rc, wall $(((end - start) / 60)) min $(((end - start) % 60)) s" \
       "(load after: $(cut -d' ' -f1-3 /proc/loadavg))"
  echo "   $lines source lines; compile ${cpu:-?} CPU-s, $(awk -v c="${cpu:-0}" -v l="$lines" 'BEGIN { printf "%.1f", c / (l / 1000) }') CPU-s per thousand lines"
  grep -E "^Compiler cache|tests passed|tests failed out of|Total Test time" "$work/$name.log" | sed 's/^/   /'
}

echo "Measuring $repo ($branch) on cores $cores; $(nproc --all) cores in the machine"
run cold
run warm
echo "Logs, clones and cache in $work"
