#!/bin/sh
# verdict.sh CONSOLE
#   Judges the boot checks' console output: the run passes only when the
#   guest announced its plan ("1..N", once, N at least 1) and exactly N
#   "ok:" lines and no "not ok:" line came.  A check that is lost, a run
#   cut short and a run that checked nothing all fail, each saying so.
set -eu

console=$1

fail() {
	echo "boot test: $*" >&2
	exit 1
}

count() {
	grep -c "$1" "$console" || true
}

plans=$(count '^1\.\.[0-9][0-9]*$')
[ "$plans" != 0 ] || fail "the guest announced no plan: it ran no checks, or not ours"
[ "$plans" = 1 ] || fail "the guest announced $plans plans"
planned=$(sed -n 's/^1\.\.\([0-9][0-9]*\)$/\1/p' "$console")
[ "$planned" -gt 0 ] || fail "the guest planned no checks"
failed=$(count '^not ok: ')
passed=$(count '^ok: ')
[ "$failed" = 0 ] || fail "$failed of $planned checks failed"
[ "$passed" = "$planned" ] || fail "$passed checks passed, $planned were planned"
exit 0
