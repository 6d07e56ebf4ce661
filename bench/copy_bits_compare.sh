#!/bin/sh
# Baselines for copy_bits_bench, one thread on one core, on the bench's own 4000 x 3000 BGR bytes:
#   - libvips' shrink by 4 (VIPS_CONCURRENCY=1), an area-averaging reduction to 1000 x 750,
#     beside the smoothing reduction; its time is the best run of shrink less the best run
#     of a plain copy of the same file;
#   - pixman's nearest-neighbour scaled SRC composite to 1000 x 750 (bench/pixman_nearest.c,
#     built here with -m32 like the bench) beside the nearest reduction.
#
#   bench/copy_bits_compare.sh [FIGURES]
#
# FIGURES is what copy_bits_bench printed. Installs libvips-tools and libpixman-1-dev from
# Debian's packages when they are missing and it runs as root; otherwise it says so and skips.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
WIDTH=4000
HEIGHT=3000
PIXELS=$((WIDTH * HEIGHT))
OUT_PIXELS=$((PIXELS / 16))
RUNS=${RELIEVO_COMPARE_RUNS:-3}

say() { printf '%s\n' "compare: $*"; }
skip() {
  say "comparison skipped: $*"
  exit 0
}
. "$ROOT/bench/timing.sh"
install_or_skip libvips-tools libpixman-1-dev:i386
command -v vips >/dev/null 2>&1 || skip "vips is not on PATH"
case $(date +%N) in *[!0-9]*) skip "date has no nanoseconds (%N)" ;; esac

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' HUP INT PIPE TERM

choose_pin

# The bench's bytes (s = s * 1103515245 + 12345 from 12345, byte = bits 16..23) as a PPM, then
# in vips' own format so that reading costs as little as it can.
cc -m32 -O2 -x c - -o "$WORK/make_image" <<'C' || skip "no C compiler for -m32"
#include <stdio.h>
#include <stdint.h>
int main(void) {
  uint32_t s = 12345;
  printf("P6\n4000 3000\n255\n");
  for (long i = 0; i < 4000L * 3000 * 3; ++i) { s = s * 1103515245u + 12345u; putchar((int)(uint8_t)(s >> 16)); }
  return 0;
}
C
"$WORK/make_image" >"$WORK/image.ppm"
vips copy "$WORK/image.ppm" "$WORK/image.v" || skip "vips could not read the image"

copy=$(best_us $PIN env VIPS_CONCURRENCY=1 vips copy "$WORK/image.v" "$WORK/copy.v") || skip "vips copy failed"
shrink=$(best_us $PIN env VIPS_CONCURRENCY=1 vips shrink "$WORK/image.v" "$WORK/small.v" 4 4) || skip "vips shrink failed"
shrink=$((shrink - copy))
[ "$shrink" -gt 0 ] || shrink=1
cc -m32 -O2 "$ROOT/bench/pixman_nearest.c" -o "$WORK/pixman_nearest" $(pkg-config --cflags pixman-1 2>/dev/null || echo -I/usr/include/pixman-1) -lpixman-1 ||
  skip "could not build the pixman baseline"
nearest=$($PIN "$WORK/pixman_nearest") || skip "the pixman baseline failed"

say "one thread, ${WIDTH} x ${HEIGHT} BGR to 1000 x 750; vips $(vips --version 2>/dev/null | head -n1)"
awk -v p="$PIXELS" -v t="$shrink" 'BEGIN { printf "%-36s %9.2f Mpx/s  (%.4f s)\n", "vips shrink 4 4 (source pixels)", p / t, t / 1e6 }'
awk -v p="$PIXELS" -v t="$nearest" 'BEGIN { printf "%-36s %9.2f Mpx/s  (%.4f s)\n", "pixman nearest SRC (source pixels)", p / t, t / 1e6 }'

FIGURES=${1:-}
[ -n "$FIGURES" ] && [ -s "$FIGURES" ] || exit 0
ours() { sed -n "s/^$1 *\([0-9.]*\) Mpx\/s.*/\1/p" "$FIGURES" | head -n1; }
smooth=$(ours "smoothing BGR 4000x3000 to 1000x750")
near=$(ours "nearest BGR 4000x3000 to 1000x750")
copy1=$(ours "copy BGR equal size (op 1)")
mem=$(ours "memcpy of the same rows")
awk -v s="$smooth" -v n="$near" -v c="$copy1" -v m="$mem" -v p="$PIXELS" -v vs="$shrink" -v pn="$nearest" 'BEGIN {
  v = p / vs; x = p / pn
  if (m > 0) printf "equal-size copy %.2f x memcpy, target 0.7 x: %s\n", c / m, (c / m >= 0.7 ? "met" : "NOT met")
  if (v > 0) printf "smoothing reduction %.2f x vips shrink, target 1 x: %s\n", s / v, (s / v >= 1 ? "met" : "NOT met")
  if (x > 0) printf "nearest reduction %.2f x pixman, target 1 x: %s\n", n / x, (n / x >= 1 ? "met" : "NOT met")
}'
