# Result lines and helpers of the module checks.
passed=0
failed=0

pass() {
	passed=$((passed + 1))
	echo "ok: $1"
}

fail() {
	failed=$((failed + 1))
	echo "not ok: $1"
}

# expect NAME ACTUAL EXPECTED
expect() {
	if [ "$2" = "$3" ]; then
		pass "$1"
	else
		fail "$1: got [$2], want [$3]"
	fi
}

# expect_ok NAME COMMAND...: the command succeeds
expect_ok() {
	name=$1
	shift
	if "$@"; then pass "$name"; else fail "$name: [$*] failed"; fi
}

# expect_refused NAME COMMAND...: the command fails
expect_refused() {
	name=$1
	shift
	if "$@" 2>/dev/null; then fail "$name: [$*] succeeded"; else pass "$name"; fi
}

# expect_text NAME FILE: FILE holds exactly the text on standard input
expect_text() {
	if diff -u - "$2" >/tmp/diff; then
		pass "$1"
	else
		fail "$1"
		sed 's/^/    /' /tmp/diff
	fi
}

# The kernel log since the last klog_clear, without the modules' trace
# lines; the run boots with printk.time=0, so lines carry no time stamp.
klog_clear() {
	dmesg -c >/dev/null
}

# klog_split: the results of the last command into /tmp/out (the kernel log
# without the modules' trace lines) and the MDIO model's register writes
# into /tmp/writes, in one pass
klog_split() {
	# the store's trace line quotes the command, and with it its newline
	dmesg | awk '/^ksz8864:ksz8864_store\(\) buf:/ { quoted = 1; next }
		quoted && $0 == "" { quoted = 0; next }
		{ quoted = 0 }
		/^smimodel: w / { print substr($0, 13) >"/tmp/writes"; next }
		!/^(ksz8864|lm96163|smimodel|i2cmodel):/ { print >"/tmp/out" }'
}

# Lines that start with the given prefix, the prefix removed.
klog_only() {
	dmesg | sed -n "s/^$1//p"
}

# Time since boot in hundredths of a second.
uptime_cs() {
	read -r up _ </proc/uptime
	echo "${up%.*}${up#*.}" | sed 's/^0*//;s/^$/0/'
}

# has_major NUMBER NAME: /proc/devices lists the character major
has_major() {
	grep -qx " *$1 $2" /proc/devices
}
