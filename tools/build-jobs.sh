# Sourced by the build scripts: sets and exports TANDREL_JOBS, the number of compilers run at
# once, unless it is set already. By default one for each core, but no more than the memory
# free now holds at 1.5 GB each (what the compile of one of the framework's larger files can
# take), and never fewer than one.
if [ -z "${TANDREL_JOBS:-}" ]; then
  build_jobs_cores=$(nproc 2>/dev/null || echo 1)
  build_jobs_free_kb=$(sed -n 's/^MemAvailable: *\([0-9]*\) kB$/\1/p' /proc/meminfo 2>/dev/null || true)
  TANDREL_JOBS=$build_jobs_cores
  if [ -n "$build_jobs_free_kb" ] && [ $(( build_jobs_free_kb / 1572864 )) -lt "$TANDREL_JOBS" ]; then
    TANDREL_JOBS=$(( build_jobs_free_kb / 1572864 ))
  fi
  [ "$TANDREL_JOBS" -ge 1 ] || TANDREL_JOBS=1
  unset build_jobs_cores build_jobs_free_kb
fi
case "$TANDREL_JOBS" in
  '' | *[!0-9]* | 0*) echo "TANDREL_JOBS must be a whole number above 0, not \"$TANDREL_JOBS\"" >&2; exit 2 ;;
esac
export TANDREL_JOBS
