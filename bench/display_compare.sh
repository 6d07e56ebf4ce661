#!/bin/sh
# Baselines for display_bench, one thread on one core, on the bench's own scene (4000 x 3000,
# written by `display_bench --inputs`) and the same fixed 236 colours:
#   - ImageMagick's Floyd-Steinberg remap, `convert SCENE -dither FloydSteinberg -remap PALETTE`
#     (-limit thread 1, MAGICK_THREAD_LIMIT=1); its time is the best run less the best run of
#     the same command reading and writing the scene without the remap;
#   - libimagequant's remap with dithering level 1.0 to the palette set as fixed colours
#     (bench/liq_remap.c, built here; OMP_NUM_THREADS=1), timed inside the program.
# Both are set beside the error diffusion to the 236-colour cube (the member the drawing code
# takes for that palette) and the serpentine diffusion through the palette's inverse map.
#
#   bench/display_compare.sh [FIGURES]
#
# FIGURES is what display_bench printed (its folder holds display_bench); without it the
# bench is run here, on the same core as the peers. Installs imagemagick and libimagequant-dev
# from Debian's packages when they are missing and it runs as root; otherwise it says so and
# skips. ./relievo bench runs it; tests and CI never do.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
WIDTH=4000
HEIGHT=3000
PIXELS=$((WIDTH * HEIGHT))
RUNS=${RELIEVO_COMPARE_RUNS:-3}
FIGURES=${1:-}
BENCH=${RELIEVO_DISPLAY_BENCH:-${FIGURES:+$(dirname "$FIGURES")/display_bench}}
BENCH=${BENCH:-$ROOT/build/bench/display_bench}

say() { printf '%s\n' "compare: $*"; }
skip() {
  say "display comparison skipped: $*"
  exit 0
}
. "$ROOT/bench/timing.sh"
install_or_skip imagemagick libimagequant-dev
MAGICK=""
for c in magick /usr/bin/convert convert; do
  if command -v "$c" >/dev/null 2>&1 && "$c" -version 2>/dev/null | grep -q '^Version: ImageMagick'; then
    MAGICK=$c
    break
  fi
done
[ -n "$MAGICK" ] || skip "ImageMagick's convert or magick is not on PATH"
[ -x "$BENCH" ] || skip "no display_bench at $BENCH (./relievo bench builds it)"
case $(date +%N) in *[!0-9]*) skip "date has no nanoseconds (%N)" ;; esac

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' HUP INT PIPE TERM

choose_pin

"$BENCH" --inputs "$WORK/scene.ppm" "$WORK/palette.ppm" || skip "display_bench could not write its scene"
if [ -z "$FIGURES" ] || [ ! -s "$FIGURES" ]; then
  FIGURES=$WORK/figures.txt
  $PIN "$BENCH" | tee "$FIGURES"
fi

# ImageMagick: the remap less reading and writing the same picture.
export MAGICK_THREAD_LIMIT=1
im() { $PIN "$MAGICK" -limit thread 1 "$WORK/scene.ppm" "$@"; }
plain=$(best_us im "$WORK/plain.ppm") || skip "ImageMagick could not read and write the scene"
remap=$(best_us im -dither FloydSteinberg -remap "$WORK/palette.ppm" "$WORK/remapped.ppm") ||
  skip "ImageMagick's remap failed"
remap=$((remap - plain))
[ "$remap" -gt 0 ] || remap=1

cc -O2 "$ROOT/bench/liq_remap.c" -o "$WORK/liq_remap" -limagequant || skip "could not build the libimagequant driver"
liq=$(OMP_NUM_THREADS=1 $PIN "$WORK/liq_remap" "$WORK/scene.ppm" "$WORK/palette.ppm") || skip "the libimagequant driver failed"

say "one thread, ${WIDTH} x ${HEIGHT} scene to the fixed 236 colours; $("$MAGICK" -version | sed -n '1s/^Version: \(ImageMagick [^ ]*\).*/\1/p'), libimagequant $(dpkg-query -W -f='${Version}' libimagequant-dev 2>/dev/null)"
awk -v p="$PIXELS" -v t="$remap" 'BEGIN { printf "%-44s %8.2f Mpx/s  (%.3f s)\n", "ImageMagick -dither FloydSteinberg -remap", p / t, t / 1e6 }'
awk -v p="$PIXELS" -v t="$liq" 'BEGIN { printf "%-44s %8.2f Mpx/s  (%.3f s)\n", "libimagequant remap, dithering 1.0", p / t, t / 1e6 }'

ours() { sed -n "s/^display  *$1  *\([0-9.]*\) Mpx\/s.*/\1/p" "$FIGURES" | head -n1; }
cube=$(ours "diffusion to the 236-colour cube")
serpentine=$(ours "serpentine diffusion to 236 colours")
awk -v c="$cube" -v s="$serpentine" -v p="$PIXELS" -v im="$remap" -v lq="$liq" 'BEGIN {
  m = p / im; q = p / lq
  if (c > 0) {
    printf "diffusion to the cube %.2f x ImageMagick, target 3 x: %s\n", c / m, (c / m >= 3 ? "met" : "NOT met")
    printf "diffusion to the cube %.2f x libimagequant, target 1 x: %s\n", c / q, (c / q >= 1 ? "met" : "NOT met")
  }
  if (s > 0) {
    printf "serpentine diffusion %.2f x ImageMagick, target 3 x: %s\n", s / m, (s / m >= 3 ? "met" : "NOT met")
    printf "serpentine diffusion %.2f x libimagequant, target 1 x: %s\n", s / q, (s / q >= 1 ? "met" : "NOT met")
  }
}'
