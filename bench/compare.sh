#!/bin/sh
# Baselines for the effects bench: two general image tools timed on the bench's own image,
# one thread on one core.
#   - ImageMagick's -shade 135x45 (a light from azimuth 135 at elevation 45 over each pixel's
#     3 x 3 slope) beside relief and refraction;
#   - G'MIC's lic 10,C (a line integral convolution of amplitude 10, C output channels = the
#     image's planes, the image taken as its vector field) beside the flow smear at length 10.
#
#   bench/compare.sh [FIGURES]
#
# FIGURES is what effects_bench printed; each effect's stages are then summed and set against
# its baseline. The image is the bench's: 4000 x 3000 bytes of its generator (s = s * 1103515245
# + 12345 from 12345, byte = bits 16..23 of s), one or three interleaved planes. Each tool runs
# RELIEVO_COMPARE_RUNS times (default 3) on one core (RELIEVO_COMPARE_CPU, else the last CPU this
# process may use); the best run less the best run of the same tool reading the image and
# discarding it is the operation's time.
#
# The product path: with RELIEVO_HOST_EXE naming relievo-host.exe (and Wine set up for it, as
# ./relievo bench does), the same effects run again as a host runs them: the i686 DLL through
# `relievo-host run KIND IMAGE OUT --time` under Wine, on the bench's image and ellipse, with the
# bench's settings. The module's own time (inside its selector calls, apart from reading, writing
# and start-up) is set beside the native figures and the peers' net times of the same run;
# -shade runs again just before the DLL's runs of each plane count, and its better time counts.
#
# The photo-like cases: ImageMagick's plasma:fractal (seed 1), 3000 x 2000, three planes and its
# grey, where the peers behave as on a picture (lic follows the picture's own flow, and bytes
# without structure slow it down). -shade 120x45 stands beside relief and refraction on the
# ellipse (its plateau and flat surroundings take the effects' shortcuts) and on 600 random discs
# of radius 30 .. 110 (a fixed seed; nearly every pixel of the work area lies within the relief
# width of an edge), softness 3; lic 10,PLANES beside the flow smear. The masks and their boxes
# come from `effects_bench --inputs` (RELIEVO_EFFECTS_BENCH, else effects_bench beside FIGURES);
# the native figures are effects_bench's "photo" cases, on the bench's own photo-like scene (the
# effects' time does not hang on the pixels' values, only on the selection). With the product
# path each DLL run of a photo case comes right after its peer's runs, and the peer's better
# time of this run counts.
#
# Installs imagemagick and gmic from Debian's packages when they are missing and it runs as root;
# otherwise it says so and skips. ./relievo bench runs it; tests and CI never do.
set -eu

WIDTH=4000
HEIGHT=3000
PIXELS=$((WIDTH * HEIGHT))
RUNS=${RELIEVO_COMPARE_RUNS:-3}
SHADE=135x45
LIC_AMPLITUDE=10

say() { printf '%s\n' "compare: $*"; }
skip() {
  say "comparison skipped: $*"
  exit 0
}

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

install_tools() {
  missing=""
  for p in imagemagick gmic; do have_pkg "$p" || missing="$missing $p"; done
  [ -z "$missing" ] && return 0
  [ "$(id -u)" = 0 ] || skip "Debian's packages$missing are missing and installing them needs root"
  say "installing from Debian's packages:$missing"
  export DEBIAN_FRONTEND=noninteractive
  # shellcheck disable=SC2086
  { apt-get update -q && apt-get install -y -q --no-install-recommends $missing; } >&2 ||
    skip "could not install$missing"
}

# ImageMagick's command: magick (7) or convert (6); a stand-in that is not ImageMagick does not count.
find_magick() {
  for c in magick /usr/bin/convert convert; do
    if command -v "$c" >/dev/null 2>&1 && "$c" -version 2>/dev/null | grep -q '^Version: ImageMagick'; then
      echo "$c"
      return 0
    fi
  done
  return 1
}

. "$(dirname "$0")/timing.sh"

# The operation's time: the best run of the operation less the best read-and-discard run.
op_us() {
  base=$1
  shift
  t=$(best_us "$@") || return 1
  t=$((t - base))
  [ "$t" -gt 0 ] || t=1
  echo "$t"
}

# Megapixels per second for microseconds per image (pixels per microsecond).
rate() { awk -v p="$PIXELS" -v t="$1" 'BEGIN { printf "%.2f", p / t }'; }
seconds() { awk -v t="$1" 'BEGIN { printf "%.3f", t / 1e6 }'; }

# The bench's pixels as a PGM (1 plane) or PPM (3 planes). The bytes are bits 16..23 of a
# generator mod 2^32, which depend on its low 24 bits only: one period of the generator
# mod 2^24 (a = 1103515245 mod 2^24), repeated.
make_images() {
  perl -e 'use integer; my $s = 12345; my @b;
    for (my $i = 0; $i < (1 << 24); ++$i) {
      $s = ($s * 12996205 + 12345) & 0xFFFFFF;
      push @b, $s >> 16;
      if (@b == 65536) { print pack("C*", @b); @b = (); }
    }' >"$WORK/period"
  for planes in 1 3; do
    if [ "$planes" = 1 ]; then magic=P5 file=$WORK/image1.pgm; else magic=P6 file=$WORK/image3.ppm; fi
    { printf '%s\n%s %s\n255\n' "$magic" "$WIDTH" "$HEIGHT"
      cat "$WORK/period" "$WORK/period" "$WORK/period" | head -c $((PIXELS * planes)); } >"$file"
  done
  rm -f "$WORK/period"
}

image_of() { if [ "$1" = 1 ]; then echo "$WORK/image1.pgm"; else echo "$WORK/image3.ppm"; fi; }

# Sums each effect's stages in the bench's figures: "EFFECT N plane(s) STAGE R Mpx/s (S s)".
# Prints "effect planes Mpx/s-of-the-whole-effect Mpx/s-of-the-last-stage" per effect; the
# pixels of an effect are those of its last stage (the work area, or the whole image).
sum_figures() {
  awk '
    match($0, /^[a-z][a-z ]* [0-9] planes? /) {
      head = substr($0, 1, RLENGTH); n = split(head, w, " ")
      planes = w[n - 1]; name = w[1]; for (k = 2; k < n - 1; ++k) name = name " " w[k]
      if (!match($0, /[0-9.]+ Mpx\/s +\([0-9.]+ s\)/)) next
      split(substr($0, RSTART, RLENGTH), v, /[ ()]+/)
      key = name "|" planes
      if (!(key in total)) order[++count] = key
      total[key] += v[3]; last[key] = v[1]; mpx[key] = v[1] * v[3]
    }
    END {
      for (i = 1; i <= count; ++i) {
        key = order[i]; split(key, part, "|")
        whole = total[key] > 0 ? mpx[key] / total[key] : 0
        printf "%s|%s|%.2f|%.2f\n", part[1], part[2], whole, last[key]
      }
    }' "$1"
}

FIGURES=${1:-}

command -v dpkg-query >/dev/null 2>&1 || skip "not a Debian system (no dpkg-query)"
install_tools
MAGICK=$(find_magick) || skip "ImageMagick's convert or magick is not on PATH"
command -v gmic >/dev/null 2>&1 || skip "gmic is not on PATH"
command -v perl >/dev/null 2>&1 || skip "perl (to make the test image) is not on PATH"
case $(date +%N) in *[!0-9]*) skip "date has no nanoseconds (%N)" ;; esac

# One core: RELIEVO_COMPARE_CPU, else the last of this process's CPUs (the first one takes
# most of the interrupts).
PIN=""
CPU=""
if command -v taskset >/dev/null 2>&1; then
  CPU=${RELIEVO_COMPARE_CPU:-$(taskset -pc $$ 2>/dev/null | sed 's/.*: *//; s/.*[-,]//')}
  case $CPU in '' | *[!0-9]*) CPU="" ;; *) PIN="taskset -c $CPU" ;; esac
fi
MODEL=$(sed -n 's/^model name[[:space:]]*: *//p' /proc/cpuinfo 2>/dev/null | head -n1)

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' HUP INT PIPE TERM
make_images

IM_VERSION=$("$MAGICK" -version | sed -n '1s/^Version: ImageMagick \([^ ]*\).*/\1/p')
GMIC_VERSION=$(gmic -v -1 -version 2>/dev/null | sed -n 's/.*Version \([0-9][0-9.]*\).*/\1/p' | head -n1)

say "one thread${CPU:+ on CPU $CPU} of $(getconf _NPROCESSORS_ONLN) (${MODEL:-unknown CPU}), ${WIDTH} x ${HEIGHT}, best of $RUNS runs less the read-and-discard run"
say "ImageMagick ${IM_VERSION:-?}: MAGICK_THREAD_LIMIT=1 $MAGICK -limit thread 1 IMAGE -shade $SHADE null:"
say "G'MIC ${GMIC_VERSION:-?}: OMP_NUM_THREADS=1 gmic IMAGE lic $LIC_AMPLITUDE,PLANES rm"

# shellcheck disable=SC2086
for planes in 1 3; do
  image=$(image_of "$planes")
  read0=$(best_us $PIN env MAGICK_THREAD_LIMIT=1 "$MAGICK" -limit thread 1 "$image" null:) ||
    skip "$MAGICK could not read the test image"
  shade=$(op_us "$read0" $PIN env MAGICK_THREAD_LIMIT=1 "$MAGICK" -limit thread 1 "$image" -shade "$SHADE" null:) ||
    skip "$MAGICK -shade failed"
  read1=$(best_us $PIN env OMP_NUM_THREADS=1 gmic -v -1 "$image" rm) || skip "gmic could not read the test image"
  lic=$(op_us "$read1" $PIN env OMP_NUM_THREADS=1 gmic -v -1 "$image" lic "$LIC_AMPLITUDE,$planes" rm) ||
    skip "gmic lic failed"
  eval "SHADE_US_$planes=$shade LIC_US_$planes=$lic READ_US_$planes=$read0"
  plural=$([ "$planes" = 1 ] && echo "plane " || echo planes)
  printf '%-22s %d %s  %8s Mpx/s  (%s s)\n' "-shade $SHADE" "$planes" "$plural" "$(rate "$shade")" "$(seconds "$shade")"
  printf '%-22s %d %s  %8s Mpx/s  (%s s)\n' "lic $LIC_AMPLITUDE,$planes" "$planes" "$plural" "$(rate "$lic")" "$(seconds "$lic")"
done

# The bench's ellipse (centre 2000, 1500, radii 1500 and 1000, a pixel in when its centre is)
# as a PGM, and its bounding box as the host's --rect.
make_ellipse() {
  perl -e 'my ($w, $h, $cx, $cy, $rx, $ry) = @ARGV; print "P5\n$w $h\n255\n";
    for my $y (0 .. $h - 1) { my $row = "\0" x $w;
      if ($y >= $cy - $ry && $y < $cy + $ry) { my $dy = ($y - $cy + 0.5) / $ry;
        for my $x ($cx - $rx .. $cx + $rx - 1) { my $dx = ($x - $cx + 0.5) / $rx;
          substr($row, $x, 1) = "\xff" if $dx * $dx + $dy * $dy <= 1.0; } }
      print $row; }' "$WIDTH" "$HEIGHT" $((WIDTH / 2)) $((HEIGHT / 2)) 1500 1000 >"$WORK/ellipse.pgm"
}
ELLIPSE_RECT=$((HEIGHT / 2 - 1000)),$((WIDTH / 2 - 1500)),$((HEIGHT / 2 + 1000)),$((WIDTH / 2 + 1500))
# The pixels the bench counts for the height-field kinds: the work area, the ellipse's box grown
# by the width (100) on every side.
WORK_PIXELS=$(((3000 + 200) * (2000 + 200)))
BENCH_SETTINGS="--set reliefWidth=100 --set reliefDepth=50 --set highlightStrength=60
  --set highlightSharpness=40 --set lightAzimuth=135 --set lightElevation=45 --set refraction=50
  --set absorption=30 --set tintSource=2 --set smearScale=50 --set smearLength=10 --set smearAngle=30
  --set grainAmount=20"

SOFTNESS=5
# Best module time in microseconds of RUNS host runs (softness SOFTNESS): relievo-host prints
# "time in the module: S s in N selector calls".
product_us() {
  kind=$1
  image=$2
  shift 2
  best=""
  i=0
  while [ "$i" -lt "$RUNS" ]; do
    # shellcheck disable=SC2086
    line=$($PIN wine "$RELIEVO_HOST_EXE" run "$kind" "$(winepath -w "$image")" "$(winepath -w "$WORK/out.pam")" "$@" \
      --dialog skip $BENCH_SETTINGS --set "softness=$SOFTNESS" --time 2>&1 | grep 'time in the module') || return 1
    t=$(echo "$line" | awk '{ printf "%d", $6 * 1e6 }')
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    i=$((i + 1))
  done
  echo "$best"
}

PRODUCT=""
if [ -n "${RELIEVO_HOST_EXE:-}" ]; then
  if [ ! -f "$RELIEVO_HOST_EXE" ]; then
    say "product path skipped: $RELIEVO_HOST_EXE is not there"
  elif ! command -v wine >/dev/null 2>&1 || ! command -v winepath >/dev/null 2>&1; then
    say "product path skipped: wine is not on PATH"
  else
    make_ellipse
    PRODUCT=1
    say "the DLL as a host runs it: wine relievo-host run KIND IMAGE OUT [--mask ELLIPSE --rect $ELLIPSE_RECT] --time, best of $RUNS, the module's own time"
    for planes in 1 3; do
      image=$(image_of "$planes")
      # The machine may have grown busier or quieter since the peers ran: -shade again just
      # before the DLL's runs, its better time kept for every comparison that follows.
      eval "read0=\$READ_US_$planes shade=\$SHADE_US_$planes"
      # shellcheck disable=SC2086
      again=$(op_us "$read0" $PIN env MAGICK_THREAD_LIMIT=1 "$MAGICK" -limit thread 1 "$image" -shade "$SHADE" null:) ||
        again=$shade
      [ "$again" -lt "$shade" ] && eval "SHADE_US_$planes=$again"
      plural=$([ "$planes" = 1 ] && echo "plane " || echo planes)
      printf '%-22s %d %s  %8s Mpx/s  (%s s)\n' "-shade $SHADE again" "$planes" "$plural" "$(rate "$again")" "$(seconds "$again")"
      relief=$(product_us relief "$image" --mask "$(winepath -w "$WORK/ellipse.pgm")" --rect "$ELLIPSE_RECT") || relief=""
      refraction=$(product_us refraction "$image" --mask "$(winepath -w "$WORK/ellipse.pgm")" --rect "$ELLIPSE_RECT") ||
        refraction=""
      smear=$(product_us smear "$image") || smear=""
      if [ -z "$relief" ] || [ -z "$refraction" ] || [ -z "$smear" ]; then
        say "product path: a host run failed; its figures are left out"
        PRODUCT=""
        break
      fi
      eval "DLL_US_relief_$planes=$relief DLL_US_refraction_$planes=$refraction DLL_US_smear_$planes=$smear"
      for k in relief refraction smear; do
        eval "t=\$DLL_US_${k}_$planes"
        px=$([ "$k" = smear ] && echo "$PIXELS" || echo "$WORK_PIXELS")
        printf '%-22s %d %s  %8s Mpx/s  (%s s)\n' "DLL $k" "$planes" "$plural" \
          "$(awk -v p="$px" -v t="$t" 'BEGIN { printf "%.2f", p / t }')" "$(seconds "$t")"
      done
    done
  fi
fi

HAVE_FIGURES=""
[ -n "$FIGURES" ] && [ -s "$FIGURES" ] && HAVE_FIGURES=1

# Each effect, all its stages together, against its baseline: relief and refraction at least as
# fast per pixel as -shade, the flow smear at least twice as fast per pixel as lic.
[ -n "$HAVE_FIGURES" ] && say "ours, whole effect (all stages) per pixel, against the baseline on the same planes:"
[ -n "$HAVE_FIGURES" ] && sum_figures "$FIGURES" | while IFS='|' read -r name planes whole last; do
  case $name in
    relief | refraction) eval "base=\$SHADE_US_$planes"; tool="-shade" need=1 ;;
    "flow smear") eval "base=\$LIC_US_$planes"; tool="lic" need=2 ;;
    *) continue ;;
  esac
  awk -v name="$name" -v planes="$planes" -v whole="$whole" -v last="$last" -v px="$PIXELS" -v us="$base" -v tool="$tool" \
    -v need="$need" 'BEGIN {
      theirs = px / us; ratio = whole / theirs
      printf "%-11s %d plane%s  %8.2f Mpx/s (last stage %.2f) = %5.2f x %s %.2f Mpx/s, target %d x: %s\n", name,
        planes, (planes == 1 ? " " : "s"), whole, last, ratio, tool, theirs, need, (ratio >= need ? "met" : "NOT met")
    }'
done

# The DLL under Wine beside the native tree and the peers: relief and refraction at least 2 x
# -shade per pixel, the flow smear at least 2 x lic.
[ -n "$PRODUCT" ] && [ -n "$HAVE_FIGURES" ] &&
  say "the DLL as a host runs it, per pixel, beside the native tree and the peers of this run:"
[ -n "$PRODUCT" ] && [ -n "$HAVE_FIGURES" ] && sum_figures "$FIGURES" | while IFS='|' read -r name planes whole last; do
  case $name in
    relief) eval "us=\$DLL_US_relief_$planes base=\$SHADE_US_$planes"; tool="-shade" px=$WORK_PIXELS ;;
    refraction) eval "us=\$DLL_US_refraction_$planes base=\$SHADE_US_$planes"; tool="-shade" px=$WORK_PIXELS ;;
    "flow smear") eval "us=\$DLL_US_smear_$planes base=\$LIC_US_$planes"; tool="lic" px=$PIXELS ;;
    *) continue ;;
  esac
  awk -v name="$name" -v planes="$planes" -v native="$whole" -v px="$px" -v us="$us" -v all="$PIXELS" -v base="$base" \
    -v tool="$tool" 'BEGIN {
      dll = px / us; theirs = all / base; ratio = dll / theirs
      printf "%-11s %d plane%s  DLL %8.2f Mpx/s, native %8.2f (DLL/native %.2f) = %5.2f x %s, target 2 x: %s\n", name,
        planes, (planes == 1 ? " " : "s"), dll, native, dll / native, ratio, tool, (ratio >= 2 ? "met" : "NOT met")
    }'
done

# ---- The photo-like cases
PHOTO_WIDTH=3000
PHOTO_HEIGHT=2000
PHOTO_PIXELS=$((PHOTO_WIDTH * PHOTO_HEIGHT))
PHOTO_SHADE=120x45
EFFECTS_BENCH=${RELIEVO_EFFECTS_BENCH:-${FIGURES:+$(dirname "$FIGURES")/effects_bench}}
if [ -z "$EFFECTS_BENCH" ] || [ ! -x "$EFFECTS_BENCH" ]; then
  say "photo-like cases skipped: no effects_bench (RELIEVO_EFFECTS_BENCH, or FIGURES beside it)"
  exit 0
fi
"$EFFECTS_BENCH" --inputs "$WORK" || {
  say "photo-like cases skipped: effects_bench could not write their selections"
  exit 0
}
"$MAGICK" -seed 1 -size "${PHOTO_WIDTH}x$PHOTO_HEIGHT" plasma:fractal -depth 8 "$WORK/photo3.ppm" &&
  "$MAGICK" "$WORK/photo3.ppm" -colorspace Gray -depth 8 "$WORK/photo1.pgm" || {
  say "photo-like cases skipped: $MAGICK could not make the plasma image"
  exit 0
}
photo_of() { if [ "$1" = 1 ]; then echo "$WORK/photo1.pgm"; else echo "$WORK/photo3.ppm"; fi; }

# The net time of a peer (shade or lic) on the photo of PLANES planes: the better of this call and
# the earlier ones, kept in PEER_US_peer_planes and in BASE. Runs in this shell, to keep them.
peer_us() {
  peer=$1
  planes=$2
  image=$(photo_of "$planes")
  eval "read=\${PHOTO_READ_${peer}_$planes:-}"
  if [ -z "$read" ]; then
    if [ "$peer" = shade ]; then
      read=$(best_us $PIN env MAGICK_THREAD_LIMIT=1 "$MAGICK" -limit thread 1 "$image" null:) || return 1
    else
      read=$(best_us $PIN env OMP_NUM_THREADS=1 gmic -v -1 "$image" rm) || return 1
    fi
    eval "PHOTO_READ_${peer}_$planes=$read"
  fi
  if [ "$peer" = shade ]; then
    t=$(op_us "$read" $PIN env MAGICK_THREAD_LIMIT=1 "$MAGICK" -limit thread 1 "$image" -shade "$PHOTO_SHADE" null:) ||
      return 1
  else
    t=$(op_us "$read" $PIN env OMP_NUM_THREADS=1 gmic -v -1 "$image" lic "$LIC_AMPLITUDE,$planes" rm) || return 1
  fi
  eval "old=\${PEER_US_${peer}_$planes:-}"
  if [ -z "$old" ] || [ "$t" -lt "$old" ]; then eval "PEER_US_${peer}_$planes=$t"; fi
  eval "BASE=\$PEER_US_${peer}_$planes"
}

# Pixels the bench counts for a height-field case: the mask's box grown by the width (100), within
# the image.
work_pixels() {
  IFS=, read -r top left bottom right <"$WORK/$1.rect"
  awk -v t="$top" -v l="$left" -v b="$bottom" -v r="$right" -v w="$PHOTO_WIDTH" -v h="$PHOTO_HEIGHT" 'BEGIN {
    t = t - 100 < 0 ? 0 : t - 100; l = l - 100 < 0 ? 0 : l - 100
    b = b + 100 > h ? h : b + 100; r = r + 100 > w ? w : r + 100
    printf "%d", (b - t) * (r - l) }'
}

# The native figure of a case: the whole effect's Mpx/s, or nothing.
native_of() {
  [ -n "$HAVE_FIGURES" ] || return 0
  sum_figures "$FIGURES" | awk -F'|' -v n="$1" -v p="$2" '$1 == n && $2 == p { print $3 }'
}

# One line per case: ours (DLL and native) against the peer's net time per pixel.
photo_line() {
  awk -v name="$1" -v planes="$2" -v px="$3" -v us="$4" -v all="$PHOTO_PIXELS" -v base="$5" -v native="$6" \
    -v tool="$7" 'BEGIN {
      theirs = all / base
      line = sprintf("%-26s %d plane%s  %s %8.2f Mpx/s", name, planes, (planes == 1 ? " " : "s"), tool, theirs)
      if (native != "") line = line sprintf(", native %8.2f = %5.2f x", native, native / theirs)
      if (us != "") { dll = px / us; line = line sprintf(", DLL %8.2f = %5.2f x, target 2 x: %s", dll, dll / theirs,
        (dll / theirs >= 2 ? "met" : "NOT met")) }
      print line
    }'
}

say "photo-like cases, ${PHOTO_WIDTH} x $PHOTO_HEIGHT plasma:fractal (seed 1) and its grey; -shade $PHOTO_SHADE and lic $LIC_AMPLITUDE,PLANES, net times; ours per pixel against them:"
[ -n "$PRODUCT" ] || say "(no product path: the native figures alone)"
SOFTNESS=3
for planes in 1 3; do
  image=$(photo_of "$planes")
  for name in "relief ellipse" "relief discs" "refraction ellipse" "refraction discs" "flow smear"; do
    kind=${name%% *}
    selection=${name#* }
    if [ "$kind" = flow ]; then
      peer=lic tool="lic $LIC_AMPLITUDE,$planes" px=$PHOTO_PIXELS kind=smear
    else
      peer=shade tool="-shade $PHOTO_SHADE" px=$(work_pixels "$selection")
    fi
    # The peer right before our runs; its better time of this run counts.
    peer_us "$peer" "$planes" || {
      say "photo-like cases: the peer of $name failed"
      exit 0
    }
    us=""
    if [ -n "$PRODUCT" ]; then
      if [ "$kind" = smear ]; then
        us=$(product_us smear "$image") || us=""
      else
        us=$(product_us "$kind" "$image" --mask "$(winepath -w "$WORK/$selection.pgm")" \
          --rect "$(cat "$WORK/$selection.rect")") || us=""
      fi
      [ -n "$us" ] || say "product path: the host run of $name failed"
    fi
    photo_line "photo $name" "$planes" "$px" "$us" "$BASE" "$(native_of "photo $name" "$planes")" "$tool"
  done
done
exit 0
