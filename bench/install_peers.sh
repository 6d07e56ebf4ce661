#!/bin/sh
# Comparison peers that the benchmarks link: LittleCMS 2 for the colour bench, 32-bit like
# the native tree (Debian's liblcms2-dev:i386). Installed when missing and running as root;
# otherwise the colour bench runs without its peer and says so.
set -eu

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

pkg=liblcms2-dev:i386
have_pkg "$pkg" && exit 0
if [ "$(id -u)" != 0 ]; then
  printf '%s\n' "bench: $pkg is missing and installing it needs root; the colour bench runs without LittleCMS" >&2
  exit 0
fi
printf '%s\n' "bench: installing from Debian's packages: $pkg" >&2
export DEBIAN_FRONTEND=noninteractive
{ apt-get install -y -q --no-install-recommends "$pkg" || { apt-get update -q && apt-get install -y -q --no-install-recommends "$pkg"; }; } >&2 ||
  printf '%s\n' "bench: could not install $pkg; the colour bench runs without LittleCMS" >&2
