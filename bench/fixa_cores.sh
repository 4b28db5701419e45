# Sourced first by each benchmark script: the script runs again pinned to the cores it is
# given (KRAVELO_BENCH_CORES, a taskset list, default 0-4), so that it, the server it starts
# and every process they start run there alone; processor figures are each process's own.
if [ -z "${KRAVELO_BENCH_FIXADO:-}" ]; then
  export KRAVELO_BENCH_FIXADO=1
  exec taskset -c "${KRAVELO_BENCH_CORES:-0-4}" bash "$0" "$@"
fi
