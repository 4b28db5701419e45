#!/usr/bin/env bash
# Configures and builds into the given build folder. The folder is configured again (from
# scratch) whenever the build type or the options given differ from the ones it was made with.
#   scripts/build.sh <build-dir> [extra cmake options...]
#   BUILD_TYPE (default RelWithDebInfo), KRAVELO_JOBS (default: number of cores),
#   KRAVELO_TARGETS="test_config kravelo" builds only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?build folder}
shift
# shellcheck source=scripts/ccache-env.sh
. "$root/scripts/ccache-env.sh"

build_type=${BUILD_TYPE:-RelWithDebInfo}
wanted="-DCMAKE_BUILD_TYPE=$build_type $*"
stamp="$dir/.kravelo-options"
if [ ! -f "$dir/build.ninja" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
  fresh=()
  [ -f "$dir/CMakeCache.txt" ] && fresh=(--fresh) && echo "Options changed: configuring $dir again"
  cmake "${fresh[@]}" -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >/dev/null
  printf '%s' "$wanted" >"$stamp"
fi
if [ -n "${KRAVELO_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$dir" --parallel "${KRAVELO_JOBS:-$(nproc)}" --target ${KRAVELO_TARGETS}
else
  cmake --build "$dir" --parallel "${KRAVELO_JOBS:-$(nproc)}"
fi
