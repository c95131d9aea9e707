#!/bin/sh
# scripts/demo as a user runs it: it comes up with the real media daemon,
# keeps the terminal's signals from the appliance, refuses a second
# appliance's ports (and suggests another HTTP port only when that will
# work, when another program holds the HTTP port alone), and one Ctrl-C (SIGINT to its process group) or a
# SIGTERM to the script ends it within 5 s with no process, queue or mount
# left behind.  Runs in fresh namespaces (nsrun), so port 8080 and the
# control port are the test's own.
#
# usage: demo_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
export BUILD_DIR=$2
work=$(mktemp -d /tmp/zol-demo-test.XXXXXX)
roots=""
demos=""
failures=0

fail() {
	echo "FAIL: $*"
	failures=$((failures + 1))
}

cleanup() {
	# Only a demo still running as this script's child: a reaped one's
	# number may belong to another process by now.
	for p in $demos; do
		[ "$(ps -o ppid= -p "$p" | tr -d ' ')" = $$ ] || continue
		kill -TERM "$p" && wait "$p"
	done
	for r in $roots; do
		rm -rf "$r"
	done
	rm -rf "$work"
}
trap cleanup EXIT

# Starts the demo in a process group of its own, as a shell does for a
# foreground job, with SIGINT and SIGQUIT not ignored as they are for a
# background job; sets $pid and $out.
start_demo() {
	out=$work/$1.out
	shift
	env --default-signal=INT,QUIT "$@" setsid "$src/scripts/demo" --no-build >"$out" 2>&1 &
	pid=$!
	demos="$demos $pid"
}

# Waits up to $2 tenths of a second for the command in $1 to succeed.
within() {
	n=0
	while ! eval "$1"; do
		[ $n -lt "$2" ] || return 1
		sleep 0.1
		n=$((n + 1))
	done
}

banner_of() { grep -q '^The appliance runs' "$1"; }
root_of() { sed -n 's/^The appliance runs (ctrld pid [0-9]*, board tree \(.*\))\.$/\1/p' "$1"; }

# Processes that carry the board tree in their environment: the appliance's.
processes_of() {
	grep -lsz "^ZOL_ROOT=$1\$" /proc/[0-9]*/environ | cut -d/ -f3
}

answers() { curl -s -o /dev/null -m 2 "http://127.0.0.1:$1/status"; }

# Gone, or a zombie that only waits to be reaped.
ended() {
	state=$(ps -o stat= -p "$1")
	[ -z "$state" ] || [ "${state#Z}" != "$state" ]
}

check_nothing_left() {
	what=$1
	root=$2
	left=$(processes_of "$root")
	[ -z "$left" ] || fail "$what: processes left: $(ps -o pid,comm -p "$(echo $left | tr ' ' ,)")"
	[ -z "$(ipcs -q | awk '$1 ~ /^0x/')" ] || fail "$what: queues left: $(ipcs -q)"
	! grep -q "$root" /proc/self/mountinfo || fail "$what: mounts left"
	! answers 8080 || fail "$what: the HTTP API still answers"
	[ -z "$(ss -Hlun 'sport = :31415')" ] || fail "$what: the control port is still bound"
	grep -q "stopped; the board tree and its logs stay in $root" "$out" ||
		fail "$what: the demo does not say where the board tree stays: $(cat "$out")"
	[ -f "$root/var/log/ctrld.out" ] || fail "$what: the logs did not stay"
}

# --- one demo, and a second one that must not share its ports ---------------
start_demo first
first=$pid
first_out=$out
within "banner_of $out" 600 || { fail "first demo: no banner: $(cat "$out")"; exit 1; }
root=$(root_of "$out")
roots="$roots $root"
answers 8080 || fail "first demo: the HTTP API does not answer"

ctrld=$(sed -n 's/^The appliance runs (ctrld pid \([0-9]*\),.*/\1/p' "$out")
daemon=$(pgrep --ns "$ctrld" --nslist pid -x avpiped.xv5T)
[ -n "$daemon" ] || fail "first demo: the media daemon does not run beside ctrld"
cmp -s "$root/mnt/zol/sys/bin/avpiped.xv5T" "$BUILD_DIR/media/avpiped" ||
	fail "first demo: the board tree holds the stand-in, not avpiped"

# The terminal's signals reach the script only.
script_session=$(ps -o sid= -p "$first" | tr -d ' ')
for p in $(processes_of "$root"); do
	session=$(ps -o sid= -p "$p" | tr -d ' ')
	[ "$session" != "$script_session" ] || fail "process $p shares the terminal's session"
done
ignored=$(awk '/^SigIgn:/ { print $2 }' "/proc/$ctrld/status")
[ $((0x$ignored & 6)) = 0 ] || fail "ctrld ignores SIGINT or SIGQUIT (SigIgn $ignored)"

for port in 8080 8081; do
	start_demo second ZOL_HTTP_PORT=$port
	within "ended $pid" 100 || fail "second demo on port $port did not give up"
	wait "$pid"
	status=$?
	[ $status != 0 ] || fail "second demo on port $port exits with status 0"
	! banner_of "$out" || fail "second demo on port $port printed its banner"
	grep -q 'is taken' "$out" || fail "second demo on port $port does not say why: $(cat "$out")"
	grep -q 'another appliance runs' "$out" ||
		fail "second demo on port $port does not name the other appliance: $(cat "$out")"
	! grep -q 'ZOL_HTTP_PORT=' "$out" ||
		fail "second demo on port $port suggests another HTTP port: $(cat "$out")"
	roots="$roots $(sed -n 's|.*printed: \(.*\)/var/log/ctrld.out$|\1|p' "$out")"
done
[ "$(ss -Hlunp 'sport = :31415' | wc -l)" = 1 ] || fail "the control port is shared"
ss -Hlunp 'sport = :31415' | grep -q "pid=$daemon," || fail "the first daemon lost its control port"
answers 8080 || fail "the first demo stopped answering"

# --- Ctrl-C: SIGINT to the demo's process group ------------------------------
kill -INT "-$first"
within "ended $first" 50 || fail "Ctrl-C: the demo still runs after 5 s"
wait "$first"
[ $? = 0 ] || fail "Ctrl-C: the demo exits with a failure"
out=$first_out
check_nothing_left "Ctrl-C" "$root"

# --- SIGTERM to the script alone ---------------------------------------------
start_demo third
within "banner_of $out" 600 || {
	roots="$roots $(sed -n 's|.*printed: \(.*\)/var/log/ctrld.out$|\1|p' "$out")"
	fail "third demo: no banner: $(cat "$out")"
	exit 1
}
root=$(root_of "$out")
roots="$roots $root"
kill -TERM "$pid"
within "ended $pid" 50 || fail "SIGTERM: the demo still runs after 5 s"
wait "$pid"
check_nothing_left "SIGTERM" "$root"

# --- the HTTP port held by another program: the suggested port works --------
busybox httpd -f -p 127.0.0.1:8080 -h "$work" &
holder=$!
demos="$demos $holder"
within "[ -n \"\$(ss -Hltn 'sport = :8080')\" ]" 50 || fail "busybox httpd does not listen"
start_demo fourth
within "ended $pid" 100 || fail "a demo on a taken HTTP port did not give up"
wait "$pid"
[ $? != 0 ] || fail "a demo on a taken HTTP port exits with status 0"
suggestion=$(sed -n 's/.*\(ZOL_HTTP_PORT=[0-9]*\) scripts\/demo --no-build$/\1/p' "$out")
grep -q 'TCP port 8080 is taken by busybox' "$out" && [ "$suggestion" = ZOL_HTTP_PORT=8081 ] ||
	fail "a demo on a taken HTTP port does not suggest a free one: $(cat "$out")"
if [ -n "$suggestion" ]; then
	start_demo fifth "$suggestion"
	within "banner_of $out" 600 || fail "the suggested port does not work: $(cat "$out")"
	root=$(root_of "$out")
	roots="$roots $root"
	answers 8081 || fail "the demo on the suggested port does not answer"
	kill -TERM "$pid"
	within "ended $pid" 50 || fail "the demo on the suggested port still runs after 5 s"
	wait "$pid"
fi
kill -TERM "$holder"
wait "$holder"

[ $failures = 0 ] || exit 1
echo "demo: starts, refuses a second appliance, suggests only a free HTTP port, stops on Ctrl-C and on SIGTERM"
