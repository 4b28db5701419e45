# Sourced by the build scripts: the compiler cache lives outside the checkout, so a fresh
# clone on the same machine starts warm, and it is set up to cache files compiled with
# precompiled headers. Values already in the environment are kept.
#   CCACHE_DIR      default ~/.cache/kravelo-ccache ($XDG_CACHE_HOME when set)
#   CCACHE_BASEDIR  default: the checkout, so paths inside it are hashed relative to the
#                   build folder and clones in other folders share entries
# shellcheck shell=bash
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kravelo-ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
export CCACHE_COMPRESS=${CCACHE_COMPRESS:-true}
if [ -z "${CCACHE_BASEDIR:-}" ] || [[ "$root/" != "${CCACHE_BASEDIR%/}/"* ]]; then
  export CCACHE_BASEDIR=$root
fi
# Qt's resource compiler writes each file's modification time into its output, and a fresh
# clone's files are as new as the clone: one fixed time keeps that output, and so its cache
# entry, the same for every clone of a commit.
export QT_RCC_SOURCE_DATE_OVERRIDE=${QT_RCC_SOURCE_DATE_OVERRIDE:-946684800}
mkdir -p "$CCACHE_DIR"
