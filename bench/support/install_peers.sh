#!/bin/sh
# Installs the peer file managers (mc, vifm, nnn) from Debian when they are
# missing and this runs as root; says which could not be had.
missing=
for p in mc vifm nnn; do
  command -v "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get update -qq >/dev/null 2>&1 || true
  for p in $missing; do
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null 2>&1 || echo "could not install $p" >&2
  done
fi
