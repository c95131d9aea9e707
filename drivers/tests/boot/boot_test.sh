#!/bin/sh
# boot_test.sh KERNEL GUEST OUT CHARDEV OUI MODULE.ko...
#   Boots the kernel image that fetch_kernel.sh put into KERNEL in qemu,
#   with an initramfs of busybox, the kernel's own modules that KERNEL
#   holds, the given modules, the ioctl helper CHARDEV and the check
#   scripts of GUEST; the checks print one line each on the serial console,
#   after the plan of how many there are, and verdict.sh judges them.
#   Fails when qemu, busybox or the kernel image is missing.
set -eu

kernel=$1
guest=$2
out=$3
chardev=$4
oui=$5
shift 5

qemu=${QEMU:-qemu-system-x86_64}
busybox=${BUSYBOX:-/bin/busybox}
limit=${BOOT_TIMEOUT:-80}

begin=$(date +%s)

die() {
	echo "boot test: $*" >&2
	exit 1
}

command -v "$qemu" >/dev/null || die "no $qemu (install qemu-system-x86)"
[ -x "$busybox" ] || die "no $busybox (install busybox-static)"
readelf -l "$busybox" | grep -q INTERP && die "$busybox is not static (install busybox-static)"
[ -f "$kernel/missing" ] && die "no kernel image: $(cat "$kernel/missing")"
[ -f "$kernel/image" ] || die "no kernel image in $kernel (build the tree first)"
image=$kernel/$(cat "$kernel/image")
release=$(cat "$kernel/release")

rm -rf "$out"
root=$out/root
mkdir -p "$root/bin" "$root/proc" "$root/sys" "$root/dev" "$root/checks"
cp "$busybox" "$root/bin/busybox"
# the init script makes the other applets' links, in one process
ln -s busybox "$root/bin/sh"
cp "$chardev" "$root/bin/chardev"
cp "$guest/init" "$root/init"
cp "$guest"/*.sh "$root/checks/"
chmod 755 "$root/init"

mkdir -p "$root/lib/modules"
cp -r "$kernel/lib/modules/$release" "$root/lib/modules/"
mkdir -p "$root/lib/modules/$release/extra"
cp "$@" "$root/lib/modules/$release/extra/"
/sbin/depmod -b "$root" "$release"

(cd "$root" && find . | "$busybox" cpio -o -H newc 2>/dev/null) >"$out/initramfs.cpio"

start=$(date +%s)
status=0
# no_timer_check: on a loaded host the emulated CPU can miss the kernel's
# early timer test, which then panics ("IO-APIC + timer doesn't work")
timeout "$limit" "$qemu" -nodefaults -no-user-config -machine pc -accel tcg -m 256 \
	-display none -no-reboot -net none -serial "file:$out/serial.log" \
	-kernel "$image" -initrd "$out/initramfs.cpio" \
	-append "console=ttyS0 panic=-1 no_timer_check quiet loglevel=3 printk.time=0 ZOL_OUI=$oui" \
	</dev/null >"$out/qemu.log" 2>&1 || status=$?
end=$(date +%s)

tr -d '\r' <"$out/serial.log" >"$out/console.log"
cat "$out/console.log"
[ "$status" -eq 124 ] && die "the test kernel did not power off within $limit s"
[ "$status" -eq 0 ] || { cat "$out/qemu.log"; die "qemu failed ($status)"; }
echo "boot test: $((end - begin)) s of wall time, $((end - start)) s of them in qemu"
sh "$(dirname "$0")/verdict.sh" "$out/console.log"
