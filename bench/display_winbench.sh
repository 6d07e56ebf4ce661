#!/bin/sh
# Runs the Windows tree's display_winbench under Wine: the drawing code putting a 1024 x 768
# view of a 4000 x 3000 BGR pixmap into a 32-bit window at 1:1, 1:4 and 4:1, beside one
# SetDIBitsToDevice of a ready 32-bit DIB of the view's size; target at least half its speed.
# The Windows tree's display_bench.exe beside it, when built, times the reductions as the
# module's own build runs them.
#
#   bench/display_winbench.sh [EXE [RUNS]]
#
# EXE defaults to build/win/display_winbench.exe. Under ./relievo bench the X display and the
# Wine prefix are the run's own; run alone, the script starts an Xvfb screen of 24-bit depth
# and a prefix of its own, and stops them again. Tests and CI never run it.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
EXE=${1:-$ROOT/build/win/display_winbench.exe}
RUNS=${2:-15}

say() { printf '%s\n' "display winbench: $*"; }
[ -f "$EXE" ] || { say "skipped: no $EXE (./relievo bench builds it)"; exit 0; }
command -v wine >/dev/null 2>&1 || { say "skipped: wine is not on PATH"; exit 0; }

OWN_X=""
OWN_PREFIX=""
cleanup() {
  [ -n "$OWN_PREFIX" ] && { wineserver -k 2>/dev/null || true; rm -rf "$OWN_PREFIX"; }
  [ -n "$OWN_X" ] && kill "$OWN_X" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 1' HUP INT PIPE TERM

if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null 2>&1 || { say "skipped: no DISPLAY and no Xvfb"; exit 0; }
  dfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
  OWN_X=$!
  i=0
  while [ ! -s "$dfile" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  DISPLAY=:$(head -n1 "$dfile")
  rm -f "$dfile"
  export DISPLAY
fi
if [ -z "${WINEPREFIX:-}" ]; then
  OWN_PREFIX=$(mktemp -d)
  export WINEPREFIX="$OWN_PREFIX" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -p </dev/null >/dev/null 2>&1 || true
  wineboot -i </dev/null >/dev/null 2>&1 || true
fi

. "$ROOT/bench/timing.sh"
choose_pin

# The reductions as the product's build runs them, beside the drawing.
REDUCTIONS=$(dirname "$EXE")/display_bench.exe
if [ -f "$REDUCTIONS" ]; then
  printf '%s\n' "under Wine (the module's MinGW build):"
  $PIN wine "$REDUCTIONS" </dev/null | tr -d '\r'
fi
out=$(mktemp)
$PIN wine "$EXE" "$RUNS" </dev/null | tr -d '\r' | tee "$out"
awk '
  /SetDIBitsToDevice/ { limit = $(NF - 2) }
  /DrawPixmapInWindow/ && limit > 0 {
    scaled = $4 == "engine-scaled"; ms = scaled ? $5 : $4; share = limit / ms
    printf "drawing at %s%s %.2f x the speed of one SetDIBitsToDevice, target 0.5 x: %s\n", $3, (scaled ? " engine-scaled" : ""), share,
      (share >= 0.5 ? "met" : "NOT met")
  }' "$out"
rm -f "$out"
