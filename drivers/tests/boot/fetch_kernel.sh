#!/bin/sh
# fetch_kernel.sh KDIR OUT MODULE...
#   Puts Debian's kernel image of exactly the version of the headers in KDIR
#   into OUT (the image that "image" names, "release", and lib/modules/RELEASE
#   with the named modules and what they depend on), for booting in qemu.  The package is
#   downloaded and unpacked, never installed; a tree that already matches is
#   kept.  When the image cannot be had, OUT/missing says why and the build
#   goes on: the boot test then fails with that reason.
set -eu

kdir=$1
out=$2
shift 2

mkdir -p "$out"
out=$(cd "$out" && pwd)

give_up() {
	echo "$*" >"$out/missing"
	echo "kernel image: $*" >&2
	exit 0
}

uts=$kdir/include/generated/utsrelease.h
[ -n "$kdir" ] && [ -f "$uts" ] || give_up "no kernel headers (install linux-headers-amd64)"
release=$(sed -n 's/.*UTS_RELEASE "\(.*\)"/\1/p' "$uts")
version=$(dpkg-query -W -f '${Version}' "linux-headers-$release" 2>/dev/null) ||
	give_up "linux-headers-$release is no installed package"
package=linux-image-$release-unsigned
want="$package=$version $*"

if [ -f "$out/image" ] && [ "$(cat "$out/package" 2>/dev/null)" = "$want" ]; then
	exit 0
fi
rm -rf "$out/missing" "$out/image" "$out/vmlinu"[xz] "$out/lib" "$out/package" "$out/release" \
	"$out/unpack"

mkdir -p "$out/unpack"
# apt drops its privileges for the download; the build tree may not be
# the download user's to write, so the file goes to a directory of its own
if ! (cd "$out/unpack" && apt-get download -q "$package=$version") >"$out/download.log" 2>&1; then
	cat "$out/download.log" >&2
	rm -rf "$out/unpack"
	give_up "apt-get download $package=$version failed (see $out/download.log)"
fi
dpkg-deb -x "$out/unpack/${package}_"*.deb "$out/unpack/root"

root=$out/unpack/root
mods=lib/modules/$release
cp "$root/boot/vmlinuz-$release" "$out/vmlinuz"
mkdir -p "$out/$mods"
cp "$root/$mods"/modules.builtin "$root/$mods"/modules.builtin.modinfo "$root/$mods"/modules.order \
	"$out/$mods/"

# the named modules and, recursively, the modules they depend on
todo="$*"
done_list=" "
while :; do
	# shellcheck disable=SC2086
	set -- $todo
	[ $# -gt 0 ] || break
	name=$1
	shift
	todo="$*"
	case "$done_list" in *" $name "*) continue ;; esac
	done_list="$done_list$name "
	# the dependency list spells with "_" what a file name may spell with "-"
	file=$(find "$root/$mods/kernel" -name "$name.ko*" -o -name "$(echo "$name" | tr _ -).ko*" |
		head -n 1)
	[ -n "$file" ] || give_up "$package has no module $name"
	rel=${file#"$root/"}
	mkdir -p "$out/${rel%/*}"
	cp "$file" "$out/$rel"
	deps=$(/sbin/modinfo -F depends "$file" | tr ',' ' ')
	todo="$todo $deps"
done

rm -rf "$out/unpack"

# Decompressing the kernel in the emulated CPU takes longer than booting
# it, so it is done here, once: qemu starts the plain ELF image through its
# PVH entry (the Xen note of type 18).  Kernels without one boot compressed.
echo vmlinuz >"$out/image"
offset=$(LC_ALL=C grep -abo "$(printf '\3757zXZ')" "$out/vmlinuz" | head -n 1 | cut -d: -f1)
if [ -n "$offset" ] && tail -c +$((offset + 1)) "$out/vmlinuz" |
	xz -dc --single-stream >"$out/vmlinux" 2>/dev/null &&
	readelf -n "$out/vmlinux" | grep -q 'Xen.*(0x00000012)'; then
	echo vmlinux >"$out/image"
else
	rm -f "$out/vmlinux"
fi
echo "$release" >"$out/release"
echo "$want" >"$out/package"
