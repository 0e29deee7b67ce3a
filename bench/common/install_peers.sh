#!/bin/sh
# install_peers.sh PROGRAM...: installs from Debian those of the programs
# that are missing, when this runs as root; names the ones it could not.
missing=
for p in "$@"; do
  command -v "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get update -qq >/dev/null 2>&1 || true
  for p in $missing; do
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null 2>&1 || echo "could not install $p" >&2
  done
fi
exit 0
