# The fan controller module on the kernel's i2c-stub, then on i2cmodel, a
# plain I2C bus.  The PIIX4 SMBus of the machine comes first, so that the
# stub is bus 1, where the module creates its client by default.
bus=1
fan=/sys/bus/i2c/devices/1-004c
smbus_trace=/sys/kernel/tracing/events/smbus

# reg REGISTER: the chip's register byte, as i2cget prints it
reg() {
	i2cget -f -y $bus 0x4c "$1" b
}

setreg() {
	i2cset -f -y $bus 0x4c "$1" "$2" b
}

# attr_write ATTRIBUTE TEXT: one write of the text, as the system makes it
attr_write() {
	printf "$2" >"$fan/$1"
}

modprobe i2c-dev
modprobe i2c-piix4
modprobe i2c-stub chip_addr=0x4c
expect "stub adapter is bus 1" "$(cat /sys/bus/i2c/devices/i2c-1/name)" "SMBus stub driver"
stub_functionality=$(cat /sys/module/i2c_stub/parameters/functionality)

# start values, before the driver binds
setreg 0x00 45
setreg 0x05 60
setreg 0x4c 24
setreg 0x46 0x12
setreg 0x47 0xab
setreg 0x02 0x7f
setreg 0xfe 0x01
setreg 0xff 0x49

klog_clear
expect_ok "fan module loads" modprobe lm96163
expect "load logs the forced bus and address" "$(klog_only lm96163:force:)" "bus 1
address 76"
expect "write_timeout parameter" "$(cat /sys/module/lm96163/parameters/write_timeout)" 10
expect "force parameter" "$(cat /sys/module/lm96163/parameters/force)" "1,76"
expect "driver bound to 1-004c" "$(basename "$(readlink $fan/driver)")" lm96163
expect_ok "fan character device major 102" has_major 102 lm96163

stat -c '%n %a' $fan/temperature $fan/reg02 $fan/reg03 $fan/setpoint $fan/speed \
	$fan/tachcount_lsb $fan/tachcount_msb $fan/reg07 $fan/reg13 $fan/reg16 $fan/reg30 \
	$fan/reg33 $fan/reg45 $fan/reg4A $fan/reg4B $fan/reg4D $fan/reg4E $fan/reg4F \
	$fan/reg50 $fan/reg51 $fan/reg52 $fan/reg53 $fan/reg54 $fan/reg55 $fan/reg56 \
	$fan/reg57 $fan/reg58 $fan/reg59 $fan/reg5A $fan/reg5B $fan/reg5C $fan/reg5D \
	$fan/reg5E $fan/reg5F $fan/reg60 $fan/reg61 $fan/reg62 $fan/reg63 $fan/reg64 \
	$fan/reg65 $fan/reg66 $fan/reg67 $fan/regBF $fan/regFE $fan/regFF 2>&1 |
	sed "s|^$fan/||" >/tmp/modes
expect_text "the 45 attribute files and their modes" /tmp/modes <<'END'
temperature 444
reg02 444
reg03 644
setpoint 644
speed 644
tachcount_lsb 444
tachcount_msb 444
reg07 644
reg13 644
reg16 644
reg30 644
reg33 444
reg45 644
reg4A 644
reg4B 644
reg4D 644
reg4E 644
reg4F 644
reg50 644
reg51 644
reg52 644
reg53 644
reg54 644
reg55 644
reg56 644
reg57 644
reg58 644
reg59 644
reg5A 644
reg5B 644
reg5C 644
reg5D 644
reg5E 644
reg5F 644
reg60 644
reg61 644
reg62 644
reg63 644
reg64 644
reg65 644
reg66 644
reg67 644
regBF 644
regFE 444
regFF 444
END
expect "no attribute past the 45" \
	"$(ls $fan | grep -c -E '^(reg..|temperature|setpoint|speed|tachcount_.sb)$')" 45

# fan_reads: the attributes as the controller's watch and the console read them
fan_reads() {
	# REGISTER VALUE ATTRIBUTE TEXT
	while read -r r v a want; do
		setreg "$r" "$v"
		read -r got <$fan/$a
		expect "read $a with $v in $r" "$got" "$want"
	done <<'END'
0x00 45 temperature 45
0x00 200 temperature 200
0x05 60 setpoint 60
0x4c 24 speed 24
0x4c 63 speed 63
0x4c 80 speed 63
0x46 0x12 tachcount_lsb 0x12
0x47 0xab tachcount_msb 0xAB
0x02 0x7f reg02 0x7F
0x33 0x00 reg33 0x00
0xfe 0x01 regFE 0x01
0xff 0x49 regFF 0x49
0xbf 0xc3 regBF 0xC3
END
}

# fan_writes: each text is written once; the register then holds the byte
fan_writes() {
	# ATTRIBUTE TEXT REGISTER BYTE
	while read -r a text r want; do
		setreg "$r" 0xee
		if attr_write "$a" "$text"; then
			expect "write $text to $a" "$(reg "$r")" "$want"
		else
			fail "write $text to $a: the write failed"
		fi
	done <<'END'
reg30 0x00 0x30 0x00
speed 24 0x4c 0x18
setpoint 69 0x05 0x45
reg16 0xBF 0x16 0xbf
regBF 0x01 0xbf 0x01
reg03 0x04 0x03 0x04
speed 64 0x4c 0x3f
speed 100 0x4c 0x3f
speed 300 0x4c 0x2c
speed 63\n 0x4c 0x3f
setpoint 0x20 0x05 0x00
setpoint 4\000 0x05 0x04
setpoint 29 0x05 0x1d
setpoint -5 0x05 0x00
setpoint 261 0x05 0x05
reg50 7f 0x50 0x7f
reg45 1ff 0x45 0xff
reg4A zz 0x4a 0x00
reg67 0X3c\n 0x67 0x3c
END
}

# Reads and writes go through SMBus transfers of the bus mode that probe
# chose: word reads where the adapter has them, byte reads otherwise;
# writes are I2C block writes of one byte either way.
# smbus_protocols: the protocols of the transfers that COMMAND... made
smbus_protocols() {
	echo >/sys/kernel/tracing/trace
	echo 1 >$smbus_trace/smbus_read/enable
	echo 1 >$smbus_trace/smbus_write/enable
	"$@" >/dev/null
	echo 0 >$smbus_trace/smbus_read/enable
	echo 0 >$smbus_trace/smbus_write/enable
	sed -n 's/.* i2c-1 a=04c f=0000 c=\([0-9a-f]*\) \([A-Z0-9_]*\).*/\1 \2/p' /sys/kernel/tracing/trace
}

fan_reads
fan_writes
expect "word mode reads" "$(smbus_protocols cat $fan/setpoint)" "5 WORD_DATA"
expect "word mode writes" "$(smbus_protocols attr_write setpoint 33)" "5 I2C_BLOCK_DATA"

# what nobody may write is refused, and the register stays
for a in temperature tachcount_lsb tachcount_msb reg02 reg33 regFE regFF; do
	expect_refused "$a refuses writes" attr_write $a 0x11
done
expect "refused write leaves temperature" "$(reg 0x00)" 0xc8

# the character device: open and release only log; the ioctl answers 0
# (50 and 51 need a plain receive, which the stub's SMBus cannot make)
mknod /dev/lm96163 c 102 0
klog_clear
expect "fan ioctl 7 answers 0" "$(chardev /dev/lm96163 7 0)" "ioctl 0"
expect "fan ioctl 50 answers 0" "$(chardev /dev/lm96163 50 1)" "ioctl 0"
expect "fan device open, ioctl and release log" "$(klog_only lm96163:)" \
	"opening a lm96163 device
unrecognized ioctl cmd: 7
closing a lm96163 device
opening a lm96163 device
closing a lm96163 device"

expect_ok "fan module unloads" rmmod lm96163
expect_refused "client gone with the module" test -e $fan
expect_refused "major 102 released" has_major 102 lm96163

# byte mode: the stub without SMBus word reads
echo 0x0c1f0000 >/sys/module/i2c_stub/parameters/functionality
expect_ok "fan module loads again, byte mode" modprobe lm96163
fan_reads
fan_writes
expect "byte mode reads" "$(smbus_protocols cat $fan/speed)" "4c BYTE_DATA"
expect "byte mode writes" "$(smbus_protocols attr_write speed 5)" "4c I2C_BLOCK_DATA"
rmmod lm96163

# an adapter with nothing but quick commands: probe fails, the load does not
echo 0x00010000 >/sys/module/i2c_stub/parameters/functionality
klog_clear
expect_ok "fan module loads on a quick-only adapter" modprobe lm96163
expect "probe reports the unsupported adapter" "$(klog_only lm96163:check)" 2
expect_refused "no attributes without a bound driver" test -e $fan/temperature
expect_refused "no major 102 without a bound driver" has_major 102 lm96163
expect_ok "unloads without a bound driver" rmmod lm96163
echo "$stub_functionality" >/sys/module/i2c_stub/parameters/functionality

# no adapter with the forced bus number
klog_clear
expect_ok "fan module loads without its bus" modprobe lm96163 force=7,0x4c
expect "missing bus logged" "$(klog_only lm96163:no)" " adapter on bus 7"
expect_refused "no client without its bus" test -e /sys/bus/i2c/devices/7-004c
expect_ok "unloads without its bus" rmmod lm96163

# an absent chip: every transfer is retried for write_timeout ms, reads
# show the substitutes and writes still succeed
klog_clear
expect_ok "fan module loads for an absent chip" modprobe lm96163 force=1,0x4d
expect "the address is logged in decimal" "$(klog_only lm96163:force:address)" " 77"
absent=/sys/bus/i2c/devices/1-004d
expect "absent temperature" "$(cat $absent/temperature)" 255
expect "absent setpoint" "$(cat $absent/setpoint)" 255
expect "absent speed" "$(cat $absent/speed)" 63
expect "absent reg30" "$(cat $absent/reg30)" 0xAA
expect "absent tachcount_lsb" "$(cat $absent/tachcount_lsb)" 0xAA
expect_ok "write to an absent chip succeeds" sh -c "printf 24 >$absent/speed"
start=$(uptime_cs)
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
	cat $absent/reg30 >/dev/null
done
took=$(($(uptime_cs) - start))
if [ "$took" -ge 20 ]; then
	pass "absent chip: 20 reads retry at least 10 ms each (${took}0 ms)"
else
	fail "absent chip: 20 reads took ${took}0 ms, less than 20 x 10 ms of retries"
fi
rmmod lm96163
expect_ok "client of the absent chip gone" test ! -e $absent

expect_ok "fan module loads after unload" modprobe lm96163
setreg 0x05 42
expect "second load reads" "$(cat $fan/setpoint)" 42
expect_ok "fan character device again" has_major 102 lm96163
rmmod lm96163

# plain I2C: register reads are one combined transfer, writes one message
bus=2
fan=/sys/bus/i2c/devices/2-004c
modprobe i2cmodel nr=2 trace=1
expect_ok "fan module loads on a plain I2C bus" modprobe lm96163 force=2,0x4c
fan_reads
fan_writes
setreg 0x05 0x3c
klog_clear
cat $fan/setpoint >/dev/null
attr_write speed 24
expect "plain I2C transfers" "$(klog_only 'i2cmodel: ')" "4c w[05] r[3c]
4c w[4c 18]"

# the ioctl receives two bytes, sets or clears bit 4 + (arg & 3) of them as
# a word, low byte first, and sends them back
ioctl_case() {
	# CMD ARG LOW HIGH: the two bytes that the receive gets
	setreg 0x21 "$4"
	setreg 0x20 "$3"
	klog_clear
	chardev /dev/lm96163 "$1" "$2" >/dev/null
	klog_only 'i2cmodel: 4c '
}
expect "ioctl 50 sets bit 5" "$(ioctl_case 50 1 0x0f 0x81)" "r[0f 81]
w[2f 81]"
expect "ioctl 50 takes the low two bits of arg" "$(ioctl_case 50 7 0x0f 0x81)" "r[0f 81]
w[8f 81]"
expect "ioctl 51 clears bit 4" "$(ioctl_case 51 0 0x1f 0x81)" "r[1f 81]
w[0f 81]"
expect_ok "fan module unloads from the plain I2C bus" rmmod lm96163
rmmod i2cmodel
