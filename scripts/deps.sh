#!/usr/bin/env bash
# Make sure the build tools and libraries are on this machine. As root the
# missing Debian packages are installed; otherwise they are named.
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# liblhasa decodes for the machine's archiver; lhasa is what its tests and
# benchmark check it against. groff and man check the manual, dpkg-dev and
# file let cpack find what the Debian package depends on.
for p in g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux locales \
    liblhasa-dev lhasa groff-base man-db dpkg-dev file; do
  have_pkg "$p" || need+=("$p")
done

# clang and libFuzzer for the fuzz targets; without them ./test replays the
# seeds through the ordinary builds only.
if [ "${ZOL_WANT_FUZZ:-1}" = 1 ]; then have_pkg clang || need+=(clang); fi
# lld links ZOLMAIN.EXE in the order its start runs (less of it resident);
# without it the link keeps the compiler's order.
have_pkg lld || need+=(lld)
optional=" clang lld "

root=0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then root=1; fi
updated=0
install() {
  echo "zol: installing $*" >&2
  export DEBIAN_FRONTEND=noninteractive
  if [ "$updated" = 0 ]; then apt-get update -qq >/dev/null || true; updated=1; fi
  apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

if [ ${#need[@]} -gt 0 ]; then
  if [ "$root" = 1 ]; then
    install "${need[@]}"
  else
    echo "zol: these Debian packages are missing: ${need[*]}" >&2
    echo "zol: install them with: sudo apt-get install ${need[*]}" >&2
    # Only clang and lld are optional.
    for p in "${need[@]}"; do
      [[ $optional == *" $p "* ]] || exit 1
    done
  fi
fi

# Debian's clang leaves the fuzzer runtime to a recommended package of its
# own version: libclang-rt-N-dev for the clang-N that clang depends on.
if [ "${ZOL_WANT_FUZZ:-1}" = 1 ] && have_pkg clang; then
  version=$(dpkg-query -W -f='${Depends}' clang | grep -o 'clang-[0-9]*' | head -1 | cut -d- -f2)
  rt=libclang-rt-$version-dev
  if [ -n "$version" ] && ! have_pkg "$rt"; then
    if [ "$root" = 1 ]; then
      install "$rt" || echo "zol: $rt did not install: the fuzz targets run on their seeds only" >&2
    else
      echo "zol: for the fuzz targets install: sudo apt-get install $rt" >&2
    fi
  fi
fi
