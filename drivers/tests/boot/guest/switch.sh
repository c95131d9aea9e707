# The Ethernet switch module: first with no MDIO device at all, then on
# the smimodel MDIO bus, whose device at address 0 stands for the switch.
smi=/sys/module/ksz8864/drivers/smi
model=/sys/module/smimodel/parameters

# smi_cmd TEXT: one write of the text; the kernel log of the command goes
# to /tmp/out, its register writes to /tmp/writes
smi_cmd() {
	klog_clear
	printf "$1" >$smi
	status=$?
	: >/tmp/out
	: >/tmp/writes
	klog_split
	return $status
}

# smi_expect NAME TEXT: the command succeeds and logs what stdin holds
smi_expect() {
	if smi_cmd "$2"; then
		expect_text "$1" /tmp/out
	else
		fail "$1: the write of \"$2\" failed"
	fi
}

# smi_writes NAME: the register writes of the last command
smi_writes() {
	expect_text "$1" /tmp/writes
}

klog_clear
expect_ok "switch module loads without an MDIO device" modprobe ksz8864
expect "switch load logs" "$(klog_only ksz8864:)" "ksz8864_init() <enter>
Allocating Static Major Number
ksz8864_init() <exit> err = 0"
expect "smi file mode" "$(stat -c %a $smi)" 644
expect_ok "switch character device major 103" has_major 103 ksz8864
klog_clear
expect "reading smi gives nothing" "$(cat $smi | wc -c)" 0
expect "reading smi logs the empty page" "$(klog_only ksz8864:)" "ksz8864_show() buf:"

expect_refused "read without a device fails" smi_cmd "read 0x00"
expect "read without a device logs" "$(cat /tmp/out)" "ksz8864_store: SMI read error."
smi_expect "write without a device" "write 0x05 0x80" <<'END'
reg: 0x05, val: 0x80
END
smi_expect "info without a device" "info" <<'END'
KSZ8864 info
getChipId: SMI read error.
Family ID                      : 0x00
Chip ID                        : 0x0
Revision ID                    : 0x0
getNumDynMacTabEnt: SMI read error.
Number of dynamic MAC entries  : 65535
END

mknod /dev/ksz8864 c 103 0
klog_clear
chardev /dev/ksz8864 50 0 >/dev/null
chardev /dev/ksz8864 51 0 >/dev/null
expect "switch ioctl 9 answers 0" "$(chardev /dev/ksz8864 9 0)" "ioctl 0"
expect "switch device open, ioctl and release log" "$(klog_only ksz8864:)" \
	"ksz8864_open()
ksz8864_ioctl(..., 50, ...)
ksz8864_release()
ksz8864_open()
ksz8864_ioctl(..., 51, ...)
ksz8864_release()
ksz8864_open()
unrecognized ioctl cmd: 9
ksz8864_release()"

# the bus is looked up on every access: a device that comes later is used
expect_ok "MDIO model loads" modprobe smimodel trace=1 oui=$ZOL_OUI
smi_expect "read once the device is there" "read 0x00" <<'END'
reg: 0x95
END
smi_expect "the identity is read only once" "info" <<'END'
KSZ8864 info
Family ID                      : 0x00
Chip ID                        : 0x0
Revision ID                    : 0x0
Number of dynamic MAC entries  : 3
END

klog_clear
expect_ok "switch module unloads" rmmod ksz8864
expect "unload logs" "$(klog_only ksz8864:)" "ksz8864_exit()"
expect_refused "major 103 released" has_major 103 ksz8864
expect_refused "smi file gone" test -e $smi
expect_ok "switch module loads after unload" modprobe ksz8864

# what the controller's networking task writes at start-up, each command
# in one write without a newline
smi_expect "controller: static MAC entry" "write static 1 6 1 0 1 0x01 ff:ff:ff:ff:ff:ff" <<'END'
  1. 6 1 0 1 0x1 ff:ff:ff:ff:ff:ff
END
smi_writes "controller: static MAC entry registers" <<'END'
110 0x10
113 0x01
114 0xa6
115 0xff
116 0xff
117 0xff
118 0xff
119 0xff
120 0xff
110 0x00
111 0x01
END
smi_expect "controller: VLAN 1" "write vlan 1 1 4 1" <<'END'
VID:    1. FID:  1 VLAN Membership port(s):00100 Valid:1
END
smi_writes "controller: VLAN 1 registers" <<'END'
110 0x14
111 0x00
110 0x00
114 0x00
115 0x00
116 0x00
117 0x02
118 0x40
119 0x20
120 0x00
110 0x04
111 0x00
END
smi_expect "controller: VLAN 269" "write vlan 269 2 10 1" <<'END'
VID:  269. FID:  2 VLAN Membership port(s):01010 Valid:1
END
smi_writes "controller: VLAN 269 registers" <<'END'
110 0x14
111 0x43
110 0x00
114 0x00
115 0x00
116 0x00
117 0x02
118 0xa0
119 0x40
120 0x00
110 0x04
111 0x43
END
for w in "0x32 0x46 50" "0x05 0x80 5" "0x84 0x66 132"; do
	set -- $w
	smi_expect "controller: write $1 $2" "write $1 $2" <<END
reg: $1, val: $2
END
	expect "controller: write $1 $2 register" "$(cat /tmp/writes)" "$3 $2"
done

smi_cmd "dump vlan 0"
expect "controller: VLAN 1 in the table" "$(sed -n 3p /tmp/out)" \
	"VID:    1. FID:  1 VLAN Membership port(s):00100 Valid:1"

smi_expect "info reads the identity after a new load" "information" <<'END'
KSZ8864 info
Family ID                      : 0x95
Chip ID                        : 0x1
Revision ID                    : 0x5
Number of dynamic MAC entries  : 3
END
smi_cmd "write 0x00 0x11"
smi_expect "second info keeps the identity" "info" <<'END'
KSZ8864 info
Family ID                      : 0x95
Chip ID                        : 0x1
Revision ID                    : 0x5
Number of dynamic MAC entries  : 3
END

# register round trips, the controller's registers included
for rv in "0x00 0x11" "0x32 0x46" "0x05 0x80" "0x84 0x66" "0x40 0x1234" "0xfe 0x80"; do
	set -- $rv
	smi_cmd "write $1 $2"
	smi_expect "read $1" "read $1
" <<END
reg: $2
END
done

smi_expect "help" "help" <<'END'
SMI Help
 read reg            : read a register
 write reg val       : write to a register
 dump dynamic        : dump the dynamic MAC table
 dump static         : dump the static MAC table
 dump vlan [VLAN-Id] : dump the VLAN table starting at VLAN-Id
 dump mib port       : dump the MIB table
 write static [entry#] [Port-Forwarding] [Valid] [Override] [Use-FID] [FID] [MAC]
 write vlan [VLAN-Id] [Filter-ID] [Port-membership] [Entry-valid]
Examples:
 echo read 0x00 > smi
 echo write 0x01 0x30 > smi
 echo dump dynamic > smi
 echo dump static > smi
 echo dump vlan 45 > smi
 echo dump mib 1 > smi
 echo write static 1 4 1 0 1 0x0f 02:1a:2b:01:ef:de > smi
 echo write vlan 1 32 7 1 > smi
END

smi_expect "write static with every field" "write static 31 31 0 1 0 0x7f 02:1a:2b:01:ef:de
" <<'END'
 31. 31 0 1 0 0x7f 02:1a:2b:01:ef:de
END
smi_cmd "dump static"
sed -n '1p;3p;33p' /tmp/out >/tmp/lines
expect_text "dump static" /tmp/lines <<'END'
Static MAC table
  1. FWP:00110 VALID:1 OR:0 USEFID:1 FID:0x01 ff:ff:ff:ff:ff:ff
 31. FWP:11111 VALID:0 OR:1 USEFID:0 FID:0x7f 02:1a:2b:01:ef:de
END
expect "dump static shows 32 entries" "$(grep -c '^ *[0-9]*\. FWP:' /tmp/out)" 32
expect "dump static leaves the other entries empty" \
	"$(grep -c 'FWP:00000 VALID:0 OR:0 USEFID:0 FID:0x00 00:00:00:00:00:00' /tmp/out)" 30

smi_cmd "write vlan 268 3 31 1"
smi_cmd "write vlan 271 5 1 0"
smi_cmd "write vlan 1030 127 16 1"
smi_expect "write vlan keeps the row's other entries" "dump vlan 269" <<'END'
VLAN table
VID:  268. FID:  3 VLAN Membership port(s):11111 Valid:1
VID:  269. FID:  2 VLAN Membership port(s):01010 Valid:1
VID:  270. FID:  0 VLAN Membership port(s):00000 Valid:0
VID:  271. FID:  5 VLAN Membership port(s):00001 Valid:0
VID:  272. FID:  0 VLAN Membership port(s):00000 Valid:0
VID:  273. FID:  0 VLAN Membership port(s):00000 Valid:0
VID:  274. FID:  0 VLAN Membership port(s):00000 Valid:0
VID:  275. FID:  0 VLAN Membership port(s):00000 Valid:0
VID:  276. FID:  0 VLAN Membership port(s):00000 Valid:0
VID:  277. FID:  0 VLAN Membership port(s):00000 Valid:0
VID:  278. FID:  0 VLAN Membership port(s):00000 Valid:0
VID:  279. FID:  0 VLAN Membership port(s):00000 Valid:0
VID:  280. FID:  0 VLAN Membership port(s):00000 Valid:0
VID:  281. FID:  0 VLAN Membership port(s):00000 Valid:0
VID:  282. FID:  0 VLAN Membership port(s):00000 Valid:0
VID:  283. FID:  0 VLAN Membership port(s):00000 Valid:0
END
smi_cmd "dump vlan 1030"
expect "VLAN rows above 255 go through bits 9-8 of the control register" \
	"$(sed -n 4p /tmp/out; head -n 2 /tmp/writes)" \
	"VID: 1030. FID:127 VLAN Membership port(s):10000 Valid:1
110 0x15
111 0x101"
smi_cmd "dump vlan 45"
expect "dump vlan 45 shows VIDs 44 to 59" "$(sed -n '2s/\..*//p;$s/\..*//p' /tmp/out)" "VID:   44
VID:   59"

# dynamic table: entry 1 is ready at the fourth poll, entry 2 never is
zol=$(printf '%06x' $((ZOL_OUI)) | sed 's/\(..\)\(..\)\(..\)/\1:\2:\3/')
smi_expect "dump dynamic" "dump dynamic" <<END
Dynamic MAC table number of entries: 3
  0. SP:2 FID:0x10 AGE:0x00 $zol:a0:b0:00 ZOL
  1. SP:3 FID:0x11 AGE:0x01 00:11:22:a0:b0:01 
Error: dynamic MAC table register 0x002 not ready.
  3. SP:9 FID:0x13 AGE:0x03 00:11:22:a0:b0:03 
END
echo 0 >$model/dyn_count
smi_expect "dump dynamic with a count of 0" "dump dynamic" <<END
Dynamic MAC table number of entries: 0
  0. SP:2 FID:0x10 AGE:0x00 $zol:a0:b0:00 ZOL
END
echo -1 >$model/dyn_count
smi_expect "dump dynamic of an empty table" "dump dynamic" <<'END'
Dynamic MAC table is empty.
END
echo 3 >$model/dyn_count

# MIB counters: the model's counter i holds i x 1000 + 7, with the top two
# bits of the 32 set, which the driver drops
mib_names="RxLoPriorityByte RxHiPriorityByte RxUndersizePkt RxFragments RxOversize RxJabbers
RxSymbolError RxCRCError RxAlignmentError RxControl8808Pkts RxPausePkts RxBroadcast RxMulticast
RxUnicast Rx64Octets Rx65to127Octets Rx128to255Octets Rx256to511Octets Rx512to1023Octets
Rx1024to1522Octets TxLoPriorityByte TxHiPriorityByte TxLateCollision TxPausePkts
TxBroadcastPkts TxMulticastPkts TxUnicastPkts TxDeferred TxTotalCollisions
TxExcessiveCollision TxSingleCollision TxMultipleCollision"

# mib_table PORT TIMES DROP_TIMES: what a dump of the port shows after the
# port was read TIMES times and the drop counters DROP_TIMES times
mib_table() {
	n=0
	for name in $mib_names; do
		printf '%-22s: %13d\n' "$name" $(((($1 * 32 + n) * 1000 + 7) * $2))
		n=$((n + 1))
	done
	for d in Tx Rx; do
		for p in 1 2 3 4; do
			printf '%-22s: %13d\n' "Port$p $d Drop Packets" $(((0x65 + n - 32) * 1000 * $3 + 7 * $3))
			n=$((n + 1))
		done
	done
}

for dump in "dump mib:1:1:1" "dump mib 1:1:2:2" "dump mib 2:2:1:3"; do
	cmd=${dump%%:*}
	rest=${dump#*:}
	port=${rest%%:*}
	rest=${rest#*:}
	smi_cmd "$cmd"
	expect "$cmd: header" "$(head -n 1 /tmp/out |
		sed 's/^Port \([0-9]\) MIB count @ [0-9]*-[0-9]*-20[0-9][0-9] [0-9]*:[0-9]*:[0-9]*$/\1/')" "$port"
	tail -n +2 /tmp/out >/tmp/mib
	# not through a pipe: a check in a subshell would not be counted
	mib_table "$port" "${rest%%:*}" "${rest#*:}" >/tmp/mib_want
	expect_text "$cmd: totals" /tmp/mib </tmp/mib_want
done

smi_expect "dump mib of port 5 is refused" "dump mib 5" <<'END'
Error: dump mib 5
END
smi_expect "unknown command" "bogus 1 2" <<'END'
Error: bogus 1 2
END
smi_expect "unknown table" "dump tables
" <<'END'
Error: dump tables

END
smi_expect "write static without a MAC" "write static 2 1 1 0 0 0x01" <<'END'
Error: write static 2 1 1 0 0 0x01
END
smi_expect "write vlan without its fields" "write vlan 5" <<'END'
Error: write vlan 5
END

# reads that fail
echo 256 >$model/fail_reg
expect_refused "failed read fails the write" smi_cmd "read 0x05"
expect "failed read logs" "$(cat /tmp/out)" "ksz8864_store: SMI read error."
smi_cmd "dump static"
expect "dump static with failed reads" "$(sort /tmp/out | uniq -c | sed 's/^ *//')" \
	"32 Error: static MAC table register read.
1 Static MAC table
32 readStaMacTabReg: SMI read error."
smi_expect "dump vlan with failed reads" "dump vlan 0" <<'END'
VLAN table
readVlanTabReg: SMI read error.
Error: VLAN table register read.
readVlanTabReg: SMI read error.
Error: VLAN table register read.
readVlanTabReg: SMI read error.
Error: VLAN table register read.
readVlanTabReg: SMI read error.
Error: VLAN table register read.
END
expect "a failed table read leaves the control register" "$(tail -n 2 /tmp/writes)" "110 0x14
111 0x03"
smi_expect "write vlan after a failed row read" "write vlan 8 1 1 1" <<'END'
readVlanTabReg: SMI read error.
Error: VLAN table register read.
END
expect "write vlan writes no row it could not read" "$(cat /tmp/writes)" "110 0x14
111 0x02"
smi_expect "dump dynamic with failed reads" "dump dynamic" <<'END'
getDynMacTabEmptyBit: SMI read error.
Dynamic MAC table is empty.
END
smi_cmd "dump mib 3"
expect "dump mib with failed reads" "$(tail -n +2 /tmp/out | sort | uniq -c | sed 's/^ *//')" \
	"40 Error: MIB table register read.
40 readMibTab: SMI read error."
echo 114 >$model/fail_reg
smi_expect "dump dynamic with the entry reads failing" "dump dynamic" <<'END'
Dynamic MAC table number of entries: 3
readDynMacTabReg: SMI read error.
Error: dynamic MAC table register 0x000 not ready.
readDynMacTabReg: SMI read error.
Error: dynamic MAC table register 0x001 not ready.
readDynMacTabReg: SMI read error.
Error: dynamic MAC table register 0x002 not ready.
readDynMacTabReg: SMI read error.
Error: dynamic MAC table register 0x003 not ready.
END
echo -1 >$model/fail_reg
smi_cmd "dump mib 3"
expect "totals of failed reads stay out" "$(sed -n 2p /tmp/out)" \
	"$(printf '%-22s: %13d' RxLoPriorityByte $((96 * 1000 + 7)))"

# the device going away leaves the driver without a bus again
expect_ok "MDIO model unloads" rmmod smimodel
expect_refused "read after the device left fails" smi_cmd "read 0x00"
expect_ok "switch module unloads" rmmod ksz8864
expect_ok "libphy unloads after both" rmmod libphy
