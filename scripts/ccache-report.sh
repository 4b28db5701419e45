#!/usr/bin/env bash
# Prints what the compiler cache did since the `ccache --print-stats` output given, and the
# cache's size.
#   scripts/ccache-report.sh "<stats before>"
set -euo pipefail
command -v ccache >/dev/null || exit 0
before=${1:-}
after=$(ccache --print-stats 2>/dev/null) || exit 0
stat() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k { print $2; f = 1 } END { if (!f) print 0 }'; }
delta() { echo $(($(stat "$after" "$1") - $(stat "$before" "$1"))); }
hits=$(($(delta direct_cache_hit) + $(delta preprocessed_cache_hit)))
misses=$(delta cache_miss)
uncached=$(($(delta could_not_use_precompiled_header) + $(delta could_not_use_modules) + $(delta unsupported_compiler_option) + $(delta unsupported_code_directive)))
size_kib=$(stat "$after" cache_size_kibibyte)
echo "Compiler cache: $hits hits, $misses misses, $uncached not cacheable in this build;" \
     "$((size_kib / 1024)) MiB in ${CCACHE_DIR:-the default cache folder}"
