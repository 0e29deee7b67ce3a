#!/usr/bin/env bash
# Make sure the build tools and libraries are on this machine. As root the
# missing Debian packages are installed; otherwise they are named.
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux locales; do
  have_pkg "$p" || need+=("$p")
done
# The archiver used by pack and unpack, when Debian offers one.
if [ "${ZOL_WANT_ARCHIVER:-1}" = 1 ] && ! command -v lha >/dev/null 2>&1; then
  if apt-cache show lhasa >/dev/null 2>&1; then need+=(lhasa); fi
fi

if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "zol: installing ${need[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null || true
    apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  else
    echo "zol: these Debian packages are missing: ${need[*]}" >&2
    echo "zol: install them with: sudo apt-get install ${need[*]}" >&2
    exit 1
  fi
fi
