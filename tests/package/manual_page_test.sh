#!/usr/bin/env bash
# manual_page_test.sh PAGE SRC ZOL.EXE: the manual renders without a warning,
# and names every option the launcher takes and every variable the programs
# read, so that it does not fall behind them.
set -euo pipefail
page=$1 src=$2 zol=$3
fail=0
complain() { echo "manual_page: $*" >&2; fail=1; }

warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || complain "groff warns:"$'\n'"$warnings"
text=$(MANWIDTH=80 man --warnings -l "$page" 2>"${TMPDIR:-/tmp}/manual_page.$$.err") || complain "man -l failed"
warnings=$(cat "${TMPDIR:-/tmp}/manual_page.$$.err"); rm -f "${TMPDIR:-/tmp}/manual_page.$$.err"
[ -z "$warnings" ] || complain "man warns:"$'\n'"$warnings"

# The text of one section, from its heading to the next.
section() { awk -v s="$1" '/^[A-Z]/ { on = ($0 == s) } on' <<<"$text"; }

options=$(section OPTIONS)
for opt in $("$zol" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$opt" <<<"$options" || complain "the option $opt is not in OPTIONS"
done

# Variables the programs read; those ending in _FD pass descriptors between
# the programs themselves and are nobody's to set.
environment=$(section ENVIRONMENT)
for var in $(grep -rhoE 'getenv\("[A-Za-z_]+"\)' "$src" | sed -E 's/getenv\("(.*)"\)/\1/' | sort -u); do
  case $var in *_FD) continue ;; esac
  grep -qw -- "$var" <<<"$environment" || complain "the variable $var is not in ENVIRONMENT"
done
exit $fail
