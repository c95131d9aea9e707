#!/bin/sh
# verdict_test.sh VERDICT: the boot test's verdict on console outputs of
# the kinds a run can give, without booting a kernel.
set -u
verdict=$1
work=$(mktemp -d /tmp/zol-verdict.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME WANT(pass|fail) LINE...: the console output made of the lines
case_of() {
	name=$1
	want=$2
	shift 2
	printf '%s\n' "$@" >"$work/console"
	if sh "$verdict" "$work/console" 2>"$work/err"; then got=pass; else got=fail; fi
	if [ "$got" = "$want" ]; then
		echo "ok: $name ($got$( [ "$got" = pass ] || echo ": $(cat "$work/err")"))"
	else
		echo "FAIL: $name: $got, want $want"
		failures=$((failures + 1))
	fi
}

case_of "a good run" pass \
	"boot checks: start at 1.20 s" "1..3" "ok: a" "ok: b" "ok: c" \
	"boot checks: end at 9.50 s" "boot checks done: 3 ok, 0 failed"
case_of "a run with 0 ok" fail \
	"boot checks: start at 1.20 s" "boot checks: end at 1.30 s" \
	"boot checks done: 0 ok, 0 failed"
case_of "a plan of none" fail \
	"1..0" "boot checks done: 0 ok, 0 failed"
case_of "a run with one check missing" fail \
	"1..3" "ok: a" "ok: c" "boot checks done: 2 ok, 0 failed"
case_of "a run cut short" fail \
	"1..3" "ok: a" "Kernel panic - not syncing: Attempted to kill init!"
case_of "a run with a not ok" fail \
	"1..3" "ok: a" "not ok: b: got [1], want [2]" "ok: c" \
	"boot checks done: 2 ok, 1 failed"
case_of "a run with a check too many" fail \
	"1..2" "ok: a" "ok: b" "ok: c" "boot checks done: 3 ok, 0 failed"
case_of "a run that never announced its plan" fail \
	"ok: a" "ok: b" "ok: c" "boot checks done: 3 ok, 0 failed"
case_of "a run with two plans" fail \
	"1..2" "ok: a" "ok: b" "1..2" "ok: c" "ok: d"
case_of "an ok only inside another line" fail \
	"1..1" "check ok: a"

[ $failures = 0 ] || exit 1
echo "boot verdict: every case judged as it should be"
