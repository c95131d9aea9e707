#!/bin/sh
# kbuild.sh KDIR SRC OUT [make variables...]
#   Builds the module whose Kbuild file is in SRC against the kernel build
#   tree KDIR.  The build runs in OUT on a copy of the sources, so the
#   source tree stays clean.  Compiler and modpost warnings fail the build.
set -eu

kdir=$1
src=$2
out=$3
shift 3

mkdir -p "$out"
# kbuild runs in the kernel tree, where relative paths mean something else
out=$(cd "$out" && pwd)
src=$(cd "$src" && pwd)
for f in "$src"/Kbuild "$src"/*.c "$src"/*.h; do
	[ -e "$f" ] || continue
	# unchanged files keep their time stamps, so make rebuilds only what changed
	cmp -s "$f" "$out/${f##*/}" || cp -p "$f" "$out/"
done

log="$out/kbuild.log"
if ! make -C "$kdir" M="$out" KCFLAGS=-Werror "$@" modules >"$log" 2>&1; then
	cat "$log"
	echo "kbuild: building $src failed" >&2
	exit 1
fi
if grep -qi 'warning' "$log"; then
	cat "$log"
	echo "kbuild: $src builds with warnings" >&2
	exit 1
fi
touch "$out/kbuild.stamp"
