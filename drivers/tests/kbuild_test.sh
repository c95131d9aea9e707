#!/bin/sh
# kbuild_test.sh KDIR DRIVERS_DIR OUT
#   Builds both modules from scratch with warnings as errors and checks what
#   the module loader and udev will see of them.  Exits 77 (skipped) without
#   a kernel build tree.
set -eu

kdir=$1
drivers=$2
out=$3
modinfo=${MODINFO:-modinfo}

if [ -z "$kdir" ] || [ ! -f "$kdir/Makefile" ]; then
	echo "skipped: no kernel headers (install linux-headers-amd64 or set KDIR)"
	exit 77
fi

rm -rf "$out"
sh "$drivers/kbuild.sh" "$kdir" "$drivers/ethswitch" "$out/ethswitch"
sh "$drivers/kbuild.sh" "$kdir" "$drivers/fanctl" "$out/fanctl"

fail=0
# expect MODULE FIELD VALUE: one of the field's values is exactly VALUE
expect() {
	if ! "$modinfo" -F "$2" "$1" | grep -qxF -- "$3"; then
		echo "${1##*/}: no $2 \"$3\"; it has:"
		"$modinfo" -F "$2" "$1"
		fail=1
	fi
}

sw=$out/ethswitch/ksz8864.ko
expect "$sw" name ksz8864
expect "$sw" license GPL
expect "$sw" description "Driver for ZOLTIB KSZ8864RMN MII/SMI"
# the MDIO bus type comes from the PHY library
expect "$sw" depends libphy

fan=$out/fanctl/lm96163.ko
expect "$fan" name lm96163
expect "$fan" license GPL
expect "$fan" description "Driver for ZOLTIB LM96163 (FanCtrl) support"
expect "$fan" alias i2c:lm96163
expect "$fan" parm "write_timeout:Time (in ms) to try writes (default 10) (uint)"
expect "$fan" parm "force: (array of int)"

[ "$fail" -eq 0 ] && echo "ksz8864.ko and lm96163.ko built without warnings"
exit "$fail"
