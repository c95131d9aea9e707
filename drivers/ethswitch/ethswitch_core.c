// SPDX-License-Identifier: GPL-2.0
/*
 * KSZ8864RMN switch: the "smi" command interpreter.
 *
 * Commands are parsed at fixed columns, the way the help text shows them.
 * Every column past the end of the text reads as the empty text, so a short
 * command never looks beyond what was written.
 */
#include "ethswitch_core.h"

#define REG_CHIP_ID0 0
#define REG_CHIP_ID1 1
#define REG_CHIP_ID2 254
#define REG_IND_CTRL 110
#define REG_IND_INDEX 111
#define REG_DATA_FIRST 112 /* bits 71-64 of the data word */
#define REG_DATA_LAST 120 /* bits 7-0 */
// Nine data registers, 112 to 120, carry the 72-bit data word.
#define DATA_BYTES (REG_DATA_LAST - REG_DATA_FIRST + 1)

/* Indirect access control: bit 4 read, bits 3-2 the table. */
#define IND_STATIC_READ 0x10
#define IND_STATIC_WRITE 0x00
#define IND_VLAN_READ 0x14
#define IND_VLAN_WRITE 0x04
#define IND_DYNAMIC_READ 0x18
#define IND_MIB_READ 0x1c

#define STATIC_ENTRIES 32
#define DYN_NOT_READY 0x80 /* bit 55, in register 114 */
#define DYN_READY_POLLS 4
// An impossible count, returned when the registers could not be read.
#define DYN_COUNT_FAILED 65535
#define MIB_PORT_COUNTERS 32
// Eight drop counters start at this index: four Tx and then four Rx.
#define MIB_TX_DROP_FIRST 0x65
#define MIB_DROP_COUNTERS 8
#define VLAN_ENTRY_BITS 13
#define VLAN_ENTRY_MASK 0x1fffULL

// Maps a register number to its byte in d; for example D(d, 114) is d[2].
#define D(d, reg) ((d)[(reg) - REG_DATA_FIRST])

// Totals for each port and counter. Each mib dump adds its readings, and the shown code never
// clears them.
u64 mibCountersTotal[KSZ8864_MIB_PORTS * KSZ8864_MIB_NAMES];

const char *const pMibCounters[KSZ8864_MIB_NAMES] = {
	"RxLoPriorityByte",
	"RxHiPriorityByte",
	"RxUndersizePkt",
	"RxFragments",
	"RxOversize",
	"RxJabbers",
	"RxSymbolError",
	"RxCRCError",
	"RxAlignmentError",
	"RxControl8808Pkts",
	"RxPausePkts",
	"RxBroadcast",
	"RxMulticast",
	"RxUnicast",
	"Rx64Octets",
	"Rx65to127Octets",
	"Rx128to255Octets",
	"Rx256to511Octets",
	"Rx512to1023Octets",
	"Rx1024to1522Octets",
	"TxLoPriorityByte",
	"TxHiPriorityByte",
	"TxLateCollision",
	"TxPausePkts",
	"TxBroadcastPkts",
	"TxMulticastPkts",
	"TxUnicastPkts",
	"TxDeferred",
	"TxTotalCollisions",
	"TxExcessiveCollision",
	"TxSingleCollision",
	"TxMultipleCollision",
	"Port1 Tx Drop Packets",
	"Port2 Tx Drop Packets",
	"Port3 Tx Drop Packets",
	"Port4 Tx Drop Packets",
	"Port1 Rx Drop Packets",
	"Port2 Rx Drop Packets",
	"Port3 Rx Drop Packets",
	"Port4 Rx Drop Packets",
};

static const char *const help_lines[] = {
	"SMI Help\n",
	" read reg            : read a register\n",
	" write reg val       : write to a register\n",
	" dump dynamic        : dump the dynamic MAC table\n",
	" dump static         : dump the static MAC table\n",
	" dump vlan [VLAN-Id] : dump the VLAN table starting at VLAN-Id\n",
	" dump mib port       : dump the MIB table\n",
	" write static [entry#] [Port-Forwarding] [Valid] [Override] [Use-FID] [FID] [MAC]\n",
	" write vlan [VLAN-Id] [Filter-ID] [Port-membership] [Entry-valid]\n",
	"Examples:\n",
	" echo read 0x00 > smi\n",
	" echo write 0x01 0x30 > smi\n",
	" echo dump dynamic > smi\n",
	" echo dump static > smi\n",
	" echo dump vlan 45 > smi\n",
	" echo dump mib 1 > smi\n",
	" echo write static 1 4 1 0 1 0x0f 02:1a:2b:01:ef:de > smi\n",
	" echo write vlan 1 32 7 1 > smi\n",
};

// The command text with its length, so that parsing never reads past the end.
struct smi_text {
	const char *buf;
	size_t len;
};

static const char *column(const struct smi_text *t, size_t col)
{
	// A column past the end gives the terminating NUL, which parses as empty text or 0.
	return col < t->len ? t->buf + col : t->buf + t->len;
}

static int starts_with(const struct smi_text *t, size_t col, const char *word)
{
	size_t n = strlen(word);

	// Checking col <= len first keeps the unsigned subtraction from wrapping.
	return col <= t->len && t->len - col >= n && memcmp(t->buf + col, word, n) == 0;
}

static u8 hex_byte(const struct smi_text *t, size_t col)
{
	return simple_strtoul(column(t, col), NULL, 16) & 0xff;
}

/* Five characters, port 5 (bit 4) first. */
static void port_string(char *s, unsigned int bits)
{
	int i;

	// For example, bits 0x05 give "00101".
	for (i = 0; i < 5; i++)
		s[i] = (bits & (0x10 >> i)) ? '1' : '0';
	s[5] = '\0';
}

/* Data registers high down to low into d; d[0] is register 112. */
static int read_data(struct ethswitch_data *sw, int high, int low, u8 *d)
{
	int reg;
	u16 v;

	// A failed read stops at once, leaving only the higher registers filled.
	for (reg = high; reg >= low; reg--) {
		if (ksz8864_read(sw, reg, &v))
			return -1;
		D(d, reg) = v & 0xff;
	}
	return 0;
}

static void table_select(struct ethswitch_data *sw, u8 ctrl, u16 index)
{
	// Bits 9-8 of the index go into the control's low bits. Index 0x105 with IND_VLAN_READ writes
	// 0x15 to register 110, and the index register is written last.
	ksz8864_write(sw, REG_IND_CTRL, ctrl | ((index >> 8) & 3));
	ksz8864_write(sw, REG_IND_INDEX, index);
}

/* A failed read leaves the control register as it is. */
static int table_read(struct ethswitch_data *sw, u8 ctrl, u16 index, int high, int low, u8 *d)
{
	table_select(sw, ctrl, index);
	if (read_data(sw, high, low, d))
		return -1;
	// Control goes back to 0 only after all data was read.
	ksz8864_write(sw, REG_IND_CTRL, 0);
	return 0;
}

int getNumDynMacTabEnt(struct ethswitch_data *sw)
{
	u8 d[DATA_BYTES];

	// A count of 65535 signals failure, so callers compare against DYN_COUNT_FAILED.
	if (table_read(sw, IND_DYNAMIC_READ, 0, 113, 112, d)) {
		printk("getNumDynMacTabEnt: SMI read error.\n");
		return DYN_COUNT_FAILED;
	}
	/* bits 70-61 of the data word */
	return (D(d, 112) & 0x7f) * 8 + (D(d, 113) >> 5);
}

int readVlanTabReg(struct ethswitch_data *sw, u16 row, u64 *data)
{
	u8 d[DATA_BYTES];
	int reg;

	// Registers 114 to 120 hold 56 bits, enough for four 13-bit VLAN entries.
	if (table_read(sw, IND_VLAN_READ, row, REG_DATA_LAST, 114, d)) {
		printk("readVlanTabReg: SMI read error.\n");
		return -1;
	}
	*data = 0;
	// Register 114 becomes the top byte and 120 the bottom byte.
	for (reg = 114; reg <= REG_DATA_LAST; reg++)
		*data = (*data << 8) | D(d, reg);
	return 0;
}

int readMibTab(struct ethswitch_data *sw, u16 index, u32 *data)
{
	u8 d[DATA_BYTES];

	if (table_read(sw, IND_MIB_READ, index, REG_DATA_LAST, 117, d)) {
		printk("readMibTab: SMI read error.\n");
		return -1;
	}
	*data = D(d, 120) | D(d, 119) << 8 | D(d, 118) << 16 | (u32)(D(d, 117) & 0x3f) << 24;
	return 0;
}

static void smi_error(const struct smi_text *t)
{
	printk("Error: %s\n", t->buf);
}

static void cmd_info(struct ethswitch_data *sw, struct ksz8864_id *id)
{
	u16 v;

	printk("KSZ8864 info\n");
	// read is set before the reads, so after a failure later info commands show the fields already
	// filled without reading again.
	if (!id->read) {
		id->read = 1;
		if (ksz8864_read(sw, REG_CHIP_ID0, &v))
			goto read_error;
		id->family_id = v & 0xff;
		if (ksz8864_read(sw, REG_CHIP_ID1, &v))
			goto read_error;
		id->revision_id = (v >> 1) & 7;
		if (ksz8864_read(sw, REG_CHIP_ID2, &v))
			goto read_error;
		id->chip_id = (v >> 7) & 1;
	}
	goto show;
read_error:
	printk("getChipId: SMI read error.\n");
show:
	printk("Family ID                      : 0x%.2x\n", id->family_id);
	printk("Chip ID                        : 0x%.1x\n", id->chip_id);
	printk("Revision ID                    : 0x%.1x\n", id->revision_id);
	printk("Number of dynamic MAC entries  : %d\n", getNumDynMacTabEnt(sw));
}

static int cmd_read(struct ethswitch_data *sw, const struct smi_text *t)
{
	// Column 5 follows "read ". Only the low byte is kept, so "read 0x1ff" reads 0xff, and a
	// trailing newline stops the number.
	u8 reg = simple_strtoul(column(t, 5), NULL, 16) & 0xff;
	u16 v;

	// This is the only failure that reaches the command file as an error.
	if (ksz8864_read(sw, reg, &v)) {
		printk("ksz8864_store: SMI read error.\n");
		return -1;
	}
	printk("reg: 0x%.2x\n", v);
	return 0;
}

static void cmd_write(struct ethswitch_data *sw, const struct smi_text *t)
{
	// Fixed columns: in "write 0x01 0x30" the register starts at column 6 and the value at 11,
	// while in "write 1 30" column 11 is past the end and the value is 0.
	u8 reg = simple_strtoul(column(t, 6), NULL, 16) & 0xff;
	u16 val = simple_strtoul(column(t, 11), NULL, 16) & 0xffff;

	printk("reg: 0x%.2x, val: 0x%.2x\n", reg, val);
	ksz8864_write(sw, reg, val);
}

/*
 * The static table keeps Use-FID in bit 55 and the FID in bits 62-56 of the
 * data word, next to override (54), valid (53) and the ports (52-48).
 */
static void cmd_write_static(struct ethswitch_data *sw, const struct smi_text *t)
{
	int entry, ports, valid, override, usefid;
	unsigned int fid;
	const char *blank;
	size_t mac_col;
	u8 mac[6];
	int i;

	// Column 13 follows "write static ".
	if (sscanf(column(t, 13), "%d %d %d %d %d %x", &entry, &ports, &valid, &override, &usefid,
		   &fid) != 6) {
		smi_error(t);
		return;
	}
	// The MAC starts after the first blank at or after column 27. In the help example that blank
	// is at 27, so the MAC starts at column 28.
	blank = strchr(column(t, 27), ' ');
	if (!blank) {
		smi_error(t);
		return;
	}
	mac_col = blank - t->buf + 1;
	// Two hex digits and a separator per byte; simple_strtoul stops at the colon.
	for (i = 0; i < 6; i++)
		mac[i] = hex_byte(t, mac_col + 3 * i);

	// The data registers are loaded before the write control and the index, and the index goes
	// last.
	ksz8864_write(sw, REG_IND_CTRL, IND_STATIC_READ);
	ksz8864_write(sw, 113, fid & 0x7f);
	// For example, use-FID 1, override 0, valid 1 and ports 4 give 0xa4.
	ksz8864_write(sw, 114,
		      (usefid & 1) << 7 | (override & 1) << 6 | (valid & 1) << 5 | (ports & 0x1f));
	for (i = 0; i < 6; i++)
		ksz8864_write(sw, 115 + i, mac[i]);
	ksz8864_write(sw, REG_IND_CTRL, IND_STATIC_WRITE);
	ksz8864_write(sw, REG_IND_INDEX, entry & 0xffff);

	printk("%3d. %d %d %d %d 0x%.1x %.2x:%.2x:%.2x:%.2x:%.2x:%.2x\n", entry, ports, valid,
	       override, usefid, fid, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

static void vlan_line(int vid, unsigned int entry)
{
	char members[6];

	// A 13-bit entry holds the FID in bits 6-0, the members in bits 11-7 and valid in bit 12.
	port_string(members, (entry >> 7) & 0x1f);
	printk("VID: %4d. FID:%3d VLAN Membership port(s):%s Valid:%d\n", vid, entry & 0x7f,
	       members, (entry >> 12) & 1);
}

/*
 * VIDs are taken as unsigned, so that a negative one cannot turn into a
 * negative entry number or shift.
 */
static void cmd_write_vlan(struct ethswitch_data *sw, const struct smi_text *t)
{
	int vid, fid, members, valid;
	unsigned int k, shift;
	size_t col;
	char ports[6];
	u16 row;
	u64 data;
	int reg;

	// Column 11 follows "write vlan ".
	if (sscanf(column(t, 11), "%d", &vid) != 1) {
		smi_error(t);
		return;
	}
	// The next field's column follows the VID's digit count; because sscanf skips blanks, one or
	// two digits both work at column 13.
	col = (unsigned int)vid <= 99 ? 13 : (unsigned int)vid <= 999 ? 14 : 15;
	if (sscanf(column(t, col), "%d%d%d", &fid, &members, &valid) != 3) {
		smi_error(t);
		return;
	}
	// Four VIDs share a row: VID 45 is row 11, entry 1, shifted by 13 bits.
	row = ((unsigned int)vid / 4) & 0xffff;
	k = (unsigned int)vid % 4;

	/* A row that could not be read is not written back. */
	if (readVlanTabReg(sw, row, &data)) {
		printk("Error: VLAN table register read.\n");
		return;
	}
	shift = VLAN_ENTRY_BITS * k;
	data &= ~(VLAN_ENTRY_MASK << shift);
	data |= (u64)((fid & 0x7f) | (members & 0x1f) << 7 | (valid & 1) << 12) << shift;
	// Register 114 gets bits 55-48 and register 120 gets bits 7-0.
	for (reg = 114; reg <= REG_DATA_LAST; reg++)
		ksz8864_write(sw, reg, (data >> (8 * (REG_DATA_LAST - reg))) & 0xff);
	// Selecting the row with the write control stores the loaded data.
	table_select(sw, IND_VLAN_WRITE, row);

	port_string(ports, members & 0x1f);
	printk("VID: %4d. FID:%3d VLAN Membership port(s):%s Valid:%d\n", vid, fid, ports, valid);
}

static void dump_dynamic_entry(struct ethswitch_data *sw, int i)
{
	u8 d[DATA_BYTES];
	int polls, sp;
	u32 oui;
	u16 v;

	table_select(sw, IND_DYNAMIC_READ, i);
	// Up to four reads of register 114, waiting for the not-ready bit to clear; if it never
	// clears, the control is reset before reporting.
	for (polls = 0; polls < DYN_READY_POLLS; polls++) {
		if (ksz8864_read(sw, 114, &v))
			goto read_error;
		if (!(v & DYN_NOT_READY))
			break;
	}
	if (polls == DYN_READY_POLLS) {
		ksz8864_write(sw, REG_IND_CTRL, 0);
		goto not_ready;
	}
	if (read_data(sw, REG_DATA_LAST, REG_DATA_FIRST, d))
		goto read_error;
	ksz8864_write(sw, REG_IND_CTRL, 0);

	sp = D(d, 113) & 7;
	// A source port above 4 is shown as 9.
	if (sp > 4)
		sp = 9;
	// The first three MAC bytes are compared with KSZ8864_ZOL_OUI to mark the line.
	oui = D(d, 115) << 16 | D(d, 116) << 8 | D(d, 117);
	printk("%3d. SP:%d FID:0x%.2x AGE:0x%.2x %.2x:%.2x:%.2x:%.2x:%.2x:%.2x %s\n", i, sp,
	       D(d, 114) & 0x7f, (D(d, 113) >> 3) & 3, D(d, 115), D(d, 116), D(d, 117),
	       D(d, 118), D(d, 119), D(d, 120), oui == KSZ8864_ZOL_OUI ? "ZOL" : "");
	return;

read_error:
	printk("readDynMacTabReg: SMI read error.\n");
not_ready:
	printk("Error: dynamic MAC table register 0x%.3x not ready.\n", i);
}

static void cmd_dump_dynamic(struct ethswitch_data *sw)
{
	u8 d[DATA_BYTES];
	int n, i;

	if (table_read(sw, IND_DYNAMIC_READ, 0, 112, 112, d)) {
		printk("getDynMacTabEmptyBit: SMI read error.\n");
		printk("Dynamic MAC table is empty.\n");
		return;
	}
	// Bit 7 of register 112 set means the table is empty.
	if (D(d, 112) & 0x80) {
		printk("Dynamic MAC table is empty.\n");
		return;
	}
	n = getNumDynMacTabEnt(sw);
	/* without a count there is nothing sensible to walk */
	if (n == DYN_COUNT_FAILED)
		return;
	printk("Dynamic MAC table number of entries: %d\n", n);
	for (i = 0; i <= n; i++)
		dump_dynamic_entry(sw, i);
}

static void cmd_dump_static(struct ethswitch_data *sw)
{
	u8 d[DATA_BYTES];
	char ports[6];
	int entry;

	printk("Static MAC table\n");
	// A failed entry is reported and skipped, and the walk goes on.
	for (entry = 0; entry < STATIC_ENTRIES; entry++) {
		if (table_read(sw, IND_STATIC_READ, entry, REG_DATA_LAST, 113, d)) {
			printk("readStaMacTabReg: SMI read error.\n");
			printk("Error: static MAC table register read.\n");
			continue;
		}
		port_string(ports, D(d, 114) & 0x1f);
		printk("%3d. FWP:%s VALID:%d OR:%d USEFID:%d FID:0x%.2x %.2x:%.2x:%.2x:%.2x:%.2x:%.2x\n",
		       entry, ports, (D(d, 114) >> 5) & 1, (D(d, 114) >> 6) & 1, D(d, 114) >> 7,
		       D(d, 113) & 0x7f, D(d, 115), D(d, 116), D(d, 117), D(d, 118), D(d, 119),
		       D(d, 120));
	}
}

static void cmd_dump_vlan(struct ethswitch_data *sw, const struct smi_text *t)
{
	int vid = 0;
	unsigned int r, k;
	u16 row;
	u64 data;

	printk("VLAN table\n");
	// Column 10 follows "dump vlan "; with no number the dump starts at VID 0.
	sscanf(column(t, 10), "%d", &vid);
	// Four rows, 16 VIDs: "dump vlan 45" shows rows 11 to 14, VIDs 44 to 59.
	for (r = 0; r < 4; r++) {
		row = ((unsigned int)vid / 4 + r) & 0xffff;
		if (readVlanTabReg(sw, row, &data)) {
			printk("Error: VLAN table register read.\n");
			continue;
		}
		for (k = 0; k < 4; k++)
			vlan_line(4 * row + k, (data >> (VLAN_ENTRY_BITS * k)) & VLAN_ENTRY_MASK);
	}
}

static void mib_add(struct ethswitch_data *sw, u16 index, int slot)
{
	u32 v;

	if (readMibTab(sw, index, &v)) {
		printk("Error: MIB table register read.\n");
		return;
	}
	mibCountersTotal[slot] += v;
	// The name comes from slot % KSZ8864_MIB_NAMES, so every port's block reuses the same names.
	printk("%-22s: %13lld\n", pMibCounters[slot % KSZ8864_MIB_NAMES], mibCountersTotal[slot]);
}

static void cmd_dump_mib(struct ethswitch_data *sw, const struct smi_text *t)
{
	struct ksz8864_date now;
	char date[40], clock[40];
	int port = 1;
	int n;

	// Column 9 follows "dump mib "; port defaults to 1.
	sscanf(column(t, 9), "%d", &port);
	/* the totals exist for ports 1 to 4 only */
	if (port < 1 || port > KSZ8864_MIB_PORTS) {
		smi_error(t);
		return;
	}
	ksz8864_wall_clock(&now);
	snprintf(date, sizeof(date), "%d-%d-%ld", now.mon, now.mday, now.year);
	snprintf(clock, sizeof(clock), "%d:%d:%d", now.hour, now.min, now.sec);
	printk("Port %d MIB count @ %s %s\n", port, date, clock);

	// Port 2 reads MIB indexes 64 to 95 into slots KSZ8864_MIB_NAMES to KSZ8864_MIB_NAMES + 31.
	for (n = 0; n < MIB_PORT_COUNTERS; n++)
		mib_add(sw, port * MIB_PORT_COUNTERS + n, (port - 1) * KSZ8864_MIB_NAMES + n);
	/* the drop counters always add up in port 1's block */
	for (n = 0; n < MIB_DROP_COUNTERS; n++)
		mib_add(sw, MIB_TX_DROP_FIRST + n, MIB_PORT_COUNTERS + n);
}

static void cmd_help(void)
{
	size_t i;

	for (i = 0; i < sizeof(help_lines) / sizeof(help_lines[0]); i++)
		printk("%s", help_lines[i]);
}

int ksz8864_smi_command(struct ethswitch_data *sw, struct ksz8864_id *id, const char *buf)
{
	// sysfs hands over NUL-terminated text, so strlen gives its length, including any newline that
	// echo added.
	struct smi_text t = { buf, strlen(buf) };

	// Matching is by prefix. "write static" and "write vlan" are tested before a plain write,
	// which would otherwise take them as register writes.
	if (starts_with(&t, 0, "info")) {
		cmd_info(sw, id);
	} else if (starts_with(&t, 0, "read")) {
		return cmd_read(sw, &t);
	} else if (starts_with(&t, 0, "write")) {
		if (starts_with(&t, 6, "static"))
			cmd_write_static(sw, &t);
		else if (starts_with(&t, 6, "vlan"))
			cmd_write_vlan(sw, &t);
		else
			cmd_write(sw, &t);
	} else if (starts_with(&t, 0, "dump")) {
		if (starts_with(&t, 5, "dynamic"))
			cmd_dump_dynamic(sw);
		else if (starts_with(&t, 5, "static"))
			cmd_dump_static(sw);
		else if (starts_with(&t, 5, "vlan"))
			cmd_dump_vlan(sw, &t);
		else if (starts_with(&t, 5, "mib"))
			cmd_dump_mib(sw, &t);
		else
			smi_error(&t);
	} else if (starts_with(&t, 0, "help")) {
		cmd_help();
	} else {
		smi_error(&t);
	}
	// Every command except read returns 0, including unknown commands, which only log an error.
	return 0;
}
