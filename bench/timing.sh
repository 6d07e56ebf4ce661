# Timing helpers of the bench's compare scripts (sourced): RUNS runs of a command, best wall time.
now_us() { echo $(($(date +%s%N) / 1000)); }

# Best wall time in microseconds of RUNS runs of the command.
best_us() {
  best=""
  i=0
  while [ "$i" -lt "$RUNS" ]; do
    t0=$(now_us)
    "$@" >/dev/null 2>&1 || return 1
    t1=$(now_us)
    t=$((t1 - t0))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    i=$((i + 1))
  done
  echo "$best"
}
