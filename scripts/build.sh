#!/usr/bin/env bash
# Configures (once) and builds into the given build folder.
#   scripts/build.sh <build-dir> [extra cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?build folder}
shift
export CCACHE_DIR=${CCACHE_DIR:-$root/.ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
fi
# KRAVELO_TARGETS="test_config kravelo" builds only those targets.
if [ -n "${KRAVELO_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$dir" --parallel "${KRAVELO_JOBS:-$(nproc)}" --target ${KRAVELO_TARGETS}
else
  cmake --build "$dir" --parallel "${KRAVELO_JOBS:-$(nproc)}"
fi
