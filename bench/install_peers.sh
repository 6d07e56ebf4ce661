#!/bin/sh
# Comparison peers that the benchmarks link, 32-bit like the native tree: LittleCMS 2 for
# the colour bench (Debian's liblcms2-dev:i386) and pixman for the compositing bench
# (libpixman-1-dev:i386). Installed when missing and running as root; otherwise the benches
# run without their peers and say so.
set -eu

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

install_peer() {
  pkg=$1
  what=$2
  have_pkg "$pkg" && return 0
  if [ "$(id -u)" != 0 ]; then
    printf '%s\n' "bench: $pkg is missing and installing it needs root; $what" >&2
    return 0
  fi
  printf '%s\n' "bench: installing from Debian's packages: $pkg" >&2
  export DEBIAN_FRONTEND=noninteractive
  { apt-get install -y -q --no-install-recommends "$pkg" || { apt-get update -q && apt-get install -y -q --no-install-recommends "$pkg"; }; } >&2 ||
    printf '%s\n' "bench: could not install $pkg; $what" >&2
}

install_peer liblcms2-dev:i386 "the colour bench runs without LittleCMS"
install_peer libpixman-1-dev:i386 "the compositing bench runs without pixman"
