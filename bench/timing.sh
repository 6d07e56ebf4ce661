# Helpers of the bench's compare scripts (sourced): their peers installed from Debian's packages,
# the core they run on, and RUNS runs of a command with the best wall time. The script defines
# say and skip.
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# Installs the named Debian packages that are missing when running as root; otherwise, or when
# that fails, skips with the reason.
install_or_skip() {
  command -v dpkg-query >/dev/null 2>&1 || skip "not a Debian system (no dpkg-query)"
  missing=""
  for p in "$@"; do have_pkg "$p" || missing="$missing $p"; done
  [ -z "$missing" ] && return 0
  [ "$(id -u)" = 0 ] || skip "Debian's packages$missing are missing and installing them needs root"
  say "installing from Debian's packages:$missing"
  export DEBIAN_FRONTEND=noninteractive
  # shellcheck disable=SC2086
  { apt-get update -q && apt-get install -y -q --no-install-recommends $missing; } >&2 || skip "could not install$missing"
}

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

# PIN: taskset onto one core (RELIEVO_COMPARE_CPU, else the last CPU this process may use),
# empty without taskset; CPU: that core.
choose_pin() {
  PIN=""
  CPU=""
  command -v taskset >/dev/null 2>&1 || return 0
  CPU=${RELIEVO_COMPARE_CPU:-$(taskset -pc $$ 2>/dev/null | sed 's/.*: *//; s/.*[-,]//')}
  case $CPU in '' | *[!0-9]*) CPU="" ;; *) PIN="taskset -c $CPU" ;; esac
}
