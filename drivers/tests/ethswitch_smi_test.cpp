// The switch's "smi" command language against a register-level model of the
// KSZ8864's indirect table access.
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ethswitch_host.h"

namespace
{

// Numbered like the table field in bits 3-2 of register 110, so SwitchModel::write indexes table[]
// with the decoded field directly.
enum Table { Static = 0, Vlan = 1, Dynamic = 2, Mib = 3 };
using Entry = std::array<uint8_t, 9>; // registers 112 to 120
using Writes = std::vector<std::pair<int, int>>;

// The switch as the command interpreter sees it: 256 registers, and a write
// of register 111 moves a table entry between the table and registers
// 112-120 as register 110 says.
struct SwitchModel : ethswitch_data {
	bool read(uint8_t r, uint16_t *value) override;
	void write(uint8_t r, uint16_t value) override;

	// Each stored value is cut to its low byte by write.
	uint8_t reg[256] = {};
	// One sparse map per Table value, keyed by the 10-bit index. operator[] in read and write adds
	// a zeroed entry for an index never set, so an unwritten entry reads back as nine zero bytes.
	std::map<unsigned, Entry> table[4];
	std::map<unsigned, int> notReadyPolls; // dynamic entry -> polls showing "not ready"
	// Set only by a read access through register 111, so failRead lambdas and the not-ready poll
	// know which entry registers 112-120 hold; a write access leaves both unchanged.
	unsigned loadedTable = 0;
	unsigned loadedIndex = 0;
	// Every write in call order with the value as passed, before masking, so a test can see 257
	// itself sent to register 111.
	Writes writes;
	// Register numbers of every read attempt, failed ones included, which readAny searches.
	std::vector<int> reads;
	// When set and true for a register, the read fails before any value is produced; it gets the
	// model so that it can fail for one loaded entry only.
	std::function<bool(const SwitchModel &, int reg)> failRead;
};

// The attempt is recorded before failRead is asked, so failed reads also count for readAny.
bool SwitchModel::read(uint8_t r, uint16_t *value)
{
	reads.push_back(r);
	if (failRead && failRead(*this, r))
		return false;
	uint16_t v = reg[r];
	// For register 114 while a dynamic entry is loaded, each read with polls left sets bit 7 and
	// uses one poll. operator[] makes an unset index 0, so it reads ready at once; with 3 polls,
	// reads one to three show not ready and the fourth is clean.
	if (r == 114 && loadedTable == Dynamic) {
		int &polls = notReadyPolls[loadedIndex];
		if (polls > 0) {
			polls--;
			v |= 0x80;
		}
	}
	*value = v;
	return true;
}

void SwitchModel::write(uint8_t r, uint16_t value)
{
	writes.emplace_back(r, value);
	reg[r] = value & 0xff;
	// Only a write of register 111 starts an access; writes of 110 or of the data registers just
	// store the byte.
	if (r != 111)
		return;
	unsigned ctrl = reg[110];
	unsigned t = (ctrl >> 2) & 3;
	// Example: ctrl 0x19 and value 257 give table (0x19 >> 2) & 3 = 2, Dynamic, and index 1 << 8 |
	// 0x01 = 257; bit 8 of the value itself is lost to the mask.
	unsigned index = (ctrl & 3) << 8 | (value & 0xff);
	// Bit 4 of the control byte selects a read, which copies the whole entry into 112-120 and
	// marks it loaded; with it clear, the nine data registers are stored into the entry.
	if (ctrl & 0x10) {
		Entry e = table[t][index];
		std::memcpy(&reg[112], e.data(), e.size());
		loadedTable = t;
		loadedIndex = index;
	} else {
		std::memcpy(table[t][index].data(), &reg[112], 9);
	}
}

// VLAN row: four 13-bit entries in bits 55-0 (registers 114-120).
Entry vlanRow(std::array<unsigned, 4> entries)
{
	uint64_t bits = 0;
	for (int k = 0; k < 4; k++)
		bits |= uint64_t(entries[k] & 0x1fff) << (13 * k);
	Entry e{};
	// Big-endian: e[2], register 114, takes bits 55-48 and e[8], register 120, bits 7-0, so entry
	// 0 sits in e[8] and the low five bits of e[7].
	for (int i = 0; i < 7; i++)
		e[2 + i] = bits >> (8 * (6 - i));
	return e;
}

// Inverse of vlanRow: reassembles the 56 bits from e[2] to e[8] and takes the k-th 13-bit field.
unsigned vlanEntry(const Entry &e, int k)
{
	uint64_t bits = 0;
	for (int i = 0; i < 7; i++)
		bits = bits << 8 | e[2 + i];
	return (bits >> (13 * k)) & 0x1fff;
}

// FID in bits 6-0, membership in bits 11-7 and valid in bit 12, unmasked: vlan(2, 10, 1) is 2 +
// 1280 + 4096 = 5378.
unsigned vlan(unsigned fid, unsigned members, unsigned valid)
{
	return fid | members << 7 | valid << 12;
}

// Count bits 9-3 go to e[0] and bits 2-0 to bits 7-5 of e[1], above age in bits 4-3 and port in
// bits 2-0; age and port are not masked. Count 257 gives e[0] = 0x20 and 0x20 in e[1].
Entry dynamicEntry(unsigned count, unsigned age, unsigned port, unsigned fid,
		   std::array<uint8_t, 6> mac)
{
	Entry e{};
	e[0] = (count >> 3) & 0x7f;
	e[1] = (count & 7) << 5 | age << 3 | port;
	e[2] = fid;
	std::copy(mac.begin(), mac.end(), e.begin() + 3);
	return e;
}

// The value goes big-endian into e[5] to e[8], registers 117-120, top two bits included.
Entry mibEntry(uint32_t value)
{
	Entry e{};
	for (int i = 0; i < 4; i++)
		e[5 + i] = value >> (8 * (3 - i));
	return e;
}

// Lines keep their newlines; text after the last newline is dropped, and an empty log gives no
// lines.
std::vector<std::string> lines(const std::string &text)
{
	std::vector<std::string> out;
	size_t start = 0;
	for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
		out.push_back(text.substr(start, nl - start + 1));
	return out;
}

class EthswitchSmi : public testing::Test
{
protected:
	// Pins the date shown in the MIB dump heading and zeroes the running MIB totals, which
	// otherwise carry over from earlier tests.
	void SetUp() override
	{
		const ksz8864_date date = { 3, 7, 2024, 9, 5, 3 };
		ethswitchHostPinDate(&date);
		kernelLog().clear();
		std::memset(mibCountersTotal, 0, sizeof(mibCountersTotal));
	}

	// The text goes in a buffer of exactly its size, as the kernel hands
	// it over, so that a look past its end shows under the sanitizer.
	int run(const std::string &text)
	{
		// Only the log and the write and read records start empty; registers and tables carry over
		// between runs in one test.
		kernelLog().clear();
		sw.writes.clear();
		sw.reads.clear();
		std::unique_ptr<char[]> buf(new char[text.size() + 1]);
		std::memcpy(buf.get(), text.c_str(), text.size() + 1);
		return ksz8864_smi_command(&sw, &id, buf.get());
	}

	const std::string &log() const { return kernelLog(); }

	// Looks only at the reads of the last run, failed ones included.
	bool readAny(std::initializer_list<int> regs) const
	{
		for (int r : sw.reads)
			for (int x : regs)
				if (r == x)
					return true;
		return false;
	}

	SwitchModel sw;
	ksz8864_id id = {};
};

const char helpText[] =
	"SMI Help\n"
	" read reg            : read a register\n"
	" write reg val       : write to a register\n"
	" dump dynamic        : dump the dynamic MAC table\n"
	" dump static         : dump the static MAC table\n"
	" dump vlan [VLAN-Id] : dump the VLAN table starting at VLAN-Id\n"
	" dump mib port       : dump the MIB table\n"
	" write static [entry#] [Port-Forwarding] [Valid] [Override] [Use-FID] [FID] [MAC]\n"
	" write vlan [VLAN-Id] [Filter-ID] [Port-membership] [Entry-valid]\n"
	"Examples:\n"
	" echo read 0x00 > smi\n"
	" echo write 0x01 0x30 > smi\n"
	" echo dump dynamic > smi\n"
	" echo dump static > smi\n"
	" echo dump vlan 45 > smi\n"
	" echo dump mib 1 > smi\n"
	" echo write static 1 4 1 0 1 0x0f 02:1a:2b:01:ef:de > smi\n"
	" echo write vlan 1 32 7 1 > smi\n";

TEST_F(EthswitchSmi, CommandsAtFixedColumns)
{
	struct Case {
		const char *text;
		std::string log;
		Writes writes;
	} cases[] = {
		{ "help", helpText, {} },
		{ "help\n", helpText, {} },
		{ "read 0x2a", "reg: 0x5c\n", {} },
		{ "read 2A\n", "reg: 0x5c\n", {} },
		{ "read", "reg: 0x00\n", {} },
		{ "write 0x05 0x80", "reg: 0x05, val: 0x80\n", { { 5, 0x80 } } },
		{ "write 0x05 0x1234\n", "reg: 0x05, val: 0x1234\n", { { 5, 0x1234 } } },
		// the value is read at column 11 whatever the register's width
		{ "write 1 0x30", "reg: 0x01, val: 0x00\n", { { 1, 0 } } },
		{ "write", "reg: 0x00, val: 0x00\n", { { 0, 0 } } },
		{ "bogus\n", "Error: bogus\n\n", {} },
		{ "", "Error: \n", {} },
		{ "dump", "Error: dump\n", {} },
		{ "dump tables\n", "Error: dump tables\n\n", {} },
		// incomplete table writes touch nothing
		{ "write vlan", "Error: write vlan\n", {} },
		{ "write vlan 5 1 4", "Error: write vlan 5 1 4\n", {} },
		{ "write static", "Error: write static\n", {} },
		{ "write static 1 6 1 0 1 0x01\n", "Error: write static 1 6 1 0 1 0x01\n\n", {} },
		// MIB totals exist for ports 1 to 4 only
		{ "dump mib 0", "Error: dump mib 0\n", {} },
		{ "dump mib 5\n", "Error: dump mib 5\n\n", {} },
		{ "dump mib -1", "Error: dump mib -1\n", {} },
	};
	// Gives "read 0x2a" and "read 2A" a value to show; every other register reads 0.
	sw.reg[0x2a] = 0x5c;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		// Every command returns 0, errors too; a rejected text is echoed with its own newline,
		// hence the doubled newline.
		EXPECT_EQ(run(c.text), 0);
		EXPECT_EQ(log(), c.log);
		EXPECT_EQ(sw.writes, c.writes);
	}
}

TEST_F(EthswitchSmi, OnlyAFailedReadFailsTheWrite)
{
	// Every read fails: only the plain read command returns -1, the others report or skip and
	// still return 0.
	sw.failRead = [](const SwitchModel &, int) { return true; };
	EXPECT_EQ(run("read 0x10\n"), -1);
	EXPECT_EQ(log(), "ksz8864_store: SMI read error.\n");

	for (const char *text : { "info", "dump static", "dump vlan 3", "dump mib 2",
				  "dump dynamic", "write vlan 3 1 1 1" }) {
		SCOPED_TRACE(text);
		EXPECT_EQ(run(text), 0);
	}
}

TEST_F(EthswitchSmi, InfoReadsTheIdentityOnlyOnce)
{
	sw.reg[0] = 0x95;
	sw.reg[1] = 0x06;
	sw.reg[254] = 0x80;
	// Count field 2 in dynamic entry 0 is what info shows as the number of entries.
	sw.table[Dynamic][0] = dynamicEntry(2, 0, 0, 0, {});
	const std::string expected = "KSZ8864 info\n"
				     "Family ID                      : 0x95\n"
				     "Chip ID                        : 0x1\n"
				     "Revision ID                    : 0x3\n"
				     "Number of dynamic MAC entries  : 2\n";

	EXPECT_EQ(run("information"), 0);
	EXPECT_EQ(log(), expected);
	EXPECT_TRUE(readAny({ 0, 1, 254 }));

	// A changed family register must not show: the second run reuses the first identity read and
	// reads none of registers 0, 1 and 254.
	sw.reg[0] = 0x11;
	EXPECT_EQ(run("info\n"), 0);
	EXPECT_EQ(log(), expected);
	EXPECT_FALSE(readAny({ 0, 1, 254 }));
}

TEST_F(EthswitchSmi, InfoDoesNotRetryAFailedIdentityRead)
{
	sw.reg[0] = 0x95;
	sw.reg[1] = 0x06;
	// Register 1 fails, so chip and revision show 0 while the family still shows 0x95.
	sw.failRead = [](const SwitchModel &, int reg) { return reg == 1; };
	const std::string expected = "KSZ8864 info\n"
				     "getChipId: SMI read error.\n"
				     "Family ID                      : 0x95\n"
				     "Chip ID                        : 0x0\n"
				     "Revision ID                    : 0x0\n"
				     "Number of dynamic MAC entries  : 0\n";
	run("info");
	EXPECT_EQ(log(), expected);

	sw.failRead = nullptr;
	run("info");
	// Characters 0-12 are the heading line and from 40 on the four value lines, so only the
	// 27-character error line is gone; the zeros stay cached and are not read again.
	EXPECT_EQ(log(), expected.substr(0, 13) + expected.substr(40));
	EXPECT_FALSE(readAny({ 0, 1, 254 }));
}

TEST_F(EthswitchSmi, WriteStaticLoadsTheEntryThatDumpStaticShows)
{
	EXPECT_EQ(run("write static 1 6 1 0 1 0x01 ff:ff:ff:ff:ff:ff"), 0);
	EXPECT_EQ(log(), "  1. 6 1 0 1 0x1 ff:ff:ff:ff:ff:ff\n");
	// Register 114 packs Use-FID in bit 7, Override in bit 6, Valid in bit 5 and the ports in bits
	// 4-0: 1, 0, 1, 00110 give 0xa6. 113 holds the FID, 115-120 the MAC, and the entry is stored
	// only by the final 0x00 and 111 pair.
	Writes expected = { { 110, 0x10 }, { 113, 0x01 }, { 114, 0xa6 } };
	for (int reg = 115; reg <= 120; reg++)
		expected.emplace_back(reg, 0xff);
	expected.insert(expected.end(), { { 110, 0x00 }, { 111, 1 } });
	EXPECT_EQ(sw.writes, expected);

	// a two-digit entry moves the MAC one column to the right
	run("write static 12 31 1 1 0 0x7f 02:1a:2b:01:ef:de\n");
	EXPECT_EQ(log(), " 12. 31 1 1 0 0x7f 02:1a:2b:01:ef:de\n");
	run("write static 3 4 1 0 1 0x0f 02:1a:2b:01:ef:de");

	run("dump static");
	std::vector<std::string> shown = lines(log());
	// 32 entries plus the heading; entries 0 and 31, never written, come from the model's
	// zero-filled defaults.
	ASSERT_EQ(shown.size(), 33u);
	EXPECT_EQ(shown[0], "Static MAC table\n");
	EXPECT_EQ(shown[1], "  0. FWP:00000 VALID:0 OR:0 USEFID:0 FID:0x00 00:00:00:00:00:00\n");
	EXPECT_EQ(shown[2], "  1. FWP:00110 VALID:1 OR:0 USEFID:1 FID:0x01 ff:ff:ff:ff:ff:ff\n");
	EXPECT_EQ(shown[4], "  3. FWP:00100 VALID:1 OR:0 USEFID:1 FID:0x0f 02:1a:2b:01:ef:de\n");
	EXPECT_EQ(shown[13], " 12. FWP:11111 VALID:1 OR:1 USEFID:0 FID:0x7f 02:1a:2b:01:ef:de\n");
	EXPECT_EQ(shown[32], " 31. FWP:00000 VALID:0 OR:0 USEFID:0 FID:0x00 00:00:00:00:00:00\n");
}

TEST_F(EthswitchSmi, DumpStaticGoesOnAfterAFailedEntry)
{
	sw.failRead = [](const SwitchModel &s, int reg) {
		return s.loadedTable == Static && s.loadedIndex == 5 && reg == 116;
	};
	run("dump static");
	std::vector<std::string> shown = lines(log());
	// Entry 5's line gives way to two error lines, 1 + 31 + 2 = 34, and the dump goes on with
	// entry 6.
	ASSERT_EQ(shown.size(), 34u);
	EXPECT_EQ(shown[6], "readStaMacTabReg: SMI read error.\n");
	EXPECT_EQ(shown[7], "Error: static MAC table register read.\n");
	EXPECT_EQ(shown[8].substr(0, 8), "  6. FWP");
}

TEST_F(EthswitchSmi, WriteVlanChangesOneEntryOfItsRow)
{
	struct Case {
		const char *text;
		unsigned row;
		unsigned k;
		unsigned entry;
		const char *log;
		int ctrlRead;
		int ctrlWrite;
	} cases[] = {
		{ "write vlan 269 2 10 1", 67, 1, vlan(2, 10, 1),
		  "VID:  269. FID:  2 VLAN Membership port(s):01010 Valid:1\n", 0x14, 0x04 },
		{ "write vlan 1 1 4 1\n", 0, 1, vlan(1, 4, 1),
		  "VID:    1. FID:  1 VLAN Membership port(s):00100 Valid:1\n", 0x14, 0x04 },
		{ "write vlan 1 32 7 1", 0, 1, vlan(32, 7, 1),
		  "VID:    1. FID: 32 VLAN Membership port(s):00111 Valid:1\n", 0x14, 0x04 },
		{ "write vlan 1000 3 31 0", 250, 0, vlan(3, 31, 0),
		  "VID: 1000. FID:  3 VLAN Membership port(s):11111 Valid:0\n", 0x14, 0x04 },
		// rows above 255 carry index bits 9-8 in the control register
		{ "write vlan 1030 5 31 1", 257, 2, vlan(5, 31, 1),
		  "VID: 1030. FID:  5 VLAN Membership port(s):11111 Valid:1\n", 0x15, 0x05 },
		// only the low bits of each number are stored; the log shows them as given
		{ "write vlan 7 200 33 3", 1, 3, vlan(200 & 0x7f, 1, 1),
		  "VID:    7. FID:200 VLAN Membership port(s):00001 Valid:3\n", 0x14, 0x04 },
	};
	// Every entry of the row is set, the last with all 13 bits, so a write that spills into a
	// neighbouring entry shows in the check below.
	const std::array<unsigned, 4> before = { vlan(10, 31, 1), vlan(5, 1, 0), vlan(127, 0, 1),
						 0x1fff };
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		// Reset for each case, as two cases share row 0; row is VID / 4 and k is VID % 4, so 269
		// gives row 67, entry 1.
		sw.table[Vlan][c.row] = vlanRow(before);
		EXPECT_EQ(run(c.text), 0);
		EXPECT_EQ(log(), c.log);
		for (unsigned k = 0; k < 4; k++)
			EXPECT_EQ(vlanEntry(sw.table[Vlan][c.row], k),
				  k == c.k ? c.entry : before[k])
				<< "entry " << k;
		// The row is read with control 0x14, read bit plus table 1 in bits 3-2, then 110 is
		// cleared, 114-120 rewritten and the row stored with 0x04; for row 257 index bit 8 adds
		// 0x01, giving 0x15 and 0x05.
		Writes expected = { { 110, c.ctrlRead }, { 111, int(c.row) }, { 110, 0 } };
		for (int reg = 114; reg <= 120; reg++)
			expected.emplace_back(reg, sw.table[Vlan][c.row][reg - 112]);
		expected.insert(expected.end(), { { 110, c.ctrlWrite }, { 111, int(c.row) } });
		EXPECT_EQ(sw.writes, expected);
	}
}

// Under the sanitizer: a negative VID must not become a negative shift.
TEST_F(EthswitchSmi, NegativeVidsStayWithinTheTable)
{
	EXPECT_EQ(run("write vlan -3 1 1 1 1"), 0);
	EXPECT_EQ(log(), "VID:   -3. FID:  1 VLAN Membership port(s):00001 Valid:1\n");
	EXPECT_EQ(run("dump vlan -5"), 0);
	// Still the heading and sixteen VID lines.
	EXPECT_EQ(lines(log()).size(), 17u);
}

TEST_F(EthswitchSmi, WriteVlanLeavesARowThatCouldNotBeRead)
{
	sw.failRead = [](const SwitchModel &, int reg) { return reg == 117; };
	run("write vlan 269 2 10 1");
	EXPECT_EQ(log(), "readVlanTabReg: SMI read error.\nError: VLAN table register read.\n");
	// Register 117 fails during the row read, so only the read access is written and nothing goes
	// back.
	EXPECT_EQ(sw.writes, (Writes{ { 110, 0x14 }, { 111, 67 } }));
}

TEST_F(EthswitchSmi, DumpVlanShowsSixteenVidsFromARowBoundary)
{
	sw.table[Vlan][11] = vlanRow({ 0, vlan(3, 6, 1), 0, 0 });
	sw.table[Vlan][14] = vlanRow({ 0, 0, 0, vlan(127, 16, 1) });
	// VID 45 is rounded down to its row's first VID, 44, and the sixteen VIDs cover rows 11 to 14.
	run("dump vlan 45");
	std::vector<std::string> shown = lines(log());
	ASSERT_EQ(shown.size(), 17u);
	EXPECT_EQ(shown[0], "VLAN table\n");
	EXPECT_EQ(shown[1], "VID:   44. FID:  0 VLAN Membership port(s):00000 Valid:0\n");
	EXPECT_EQ(shown[2], "VID:   45. FID:  3 VLAN Membership port(s):00110 Valid:1\n");
	EXPECT_EQ(shown[16], "VID:   59. FID:127 VLAN Membership port(s):10000 Valid:1\n");

	// without a VID the dump starts at 0; a row that fails is skipped
	sw.failRead = [](const SwitchModel &s, int reg) {
		return s.loadedTable == Vlan && s.loadedIndex == 1 && reg == 120;
	};
	run("dump vlan");
	shown = lines(log());
	// Row 1, VIDs 4-7, fails: its four lines give way to two error lines, 1 + 12 + 2 = 15, and VID
	// 8 follows.
	ASSERT_EQ(shown.size(), 15u);
	EXPECT_EQ(shown[1], "VID:    0. FID:  0 VLAN Membership port(s):00000 Valid:0\n");
	EXPECT_EQ(shown[5], "readVlanTabReg: SMI read error.\n");
	EXPECT_EQ(shown[6], "Error: VLAN table register read.\n");
	EXPECT_EQ(shown[7].substr(0, 10), "VID:    8.");
}

TEST_F(EthswitchSmi, DumpMibKeepsRunningTotals)
{
	// Port p's counters start at index 32 × p.
	sw.table[Mib][32] = mibEntry(1000);	  // port 1, RxLoPriorityByte
	sw.table[Mib][63] = mibEntry(0xffffffff); // port 1, TxMultipleCollision: 30 bits
	sw.table[Mib][64] = mibEntry(5);	  // port 2, RxLoPriorityByte
	sw.table[Mib][0x65] = mibEntry(7);	  // port 1 Tx drops

	run("dump mib");
	std::vector<std::string> shown = lines(log());
	ASSERT_EQ(shown.size(), 41u);
	EXPECT_EQ(shown[0], "Port 1 MIB count @ 3-7-2024 9:5:3\n");
	EXPECT_EQ(shown[1], "RxLoPriorityByte      :          1000\n");
	// 0xffffffff shows as 1073741823, 2^30 - 1, once the top two bits are dropped.
	EXPECT_EQ(shown[32], "TxMultipleCollision   :    1073741823\n");
	EXPECT_EQ(shown[33], "Port1 Tx Drop Packets :             7\n");
	EXPECT_EQ(shown[40], "Port4 Rx Drop Packets :             0\n");

	run("dump mib 1\n");
	shown = lines(log());
	// Totals grow across dumps: the same values read again show 1000 + 1000 and 7 + 7.
	EXPECT_EQ(shown[1], "RxLoPriorityByte      :          2000\n");
	EXPECT_EQ(shown[33], "Port1 Tx Drop Packets :            14\n");

	// the drop counters of every port's dump add up in port 1's block
	run("dump mib 2");
	shown = lines(log());
	EXPECT_EQ(shown[0], "Port 2 MIB count @ 3-7-2024 9:5:3\n");
	EXPECT_EQ(shown[1], "RxLoPriorityByte      :             5\n");
	EXPECT_EQ(shown[33], "Port1 Tx Drop Packets :            21\n");
	// The totals hold port 2's first counter at index 40 and port 1's Tx drops at index 32.
	EXPECT_EQ(mibCountersTotal[0], 2000u);
	EXPECT_EQ(mibCountersTotal[40], 5u);
	EXPECT_EQ(mibCountersTotal[32], 21u);
}

TEST_F(EthswitchSmi, DumpMibSkipsACounterThatCouldNotBeRead)
{
	sw.table[Mib][33] = mibEntry(9);
	// Counter 33, port 1's second, fails at register 118.
	sw.failRead = [](const SwitchModel &s, int reg) {
		return s.loadedTable == Mib && s.loadedIndex == 33 && reg == 118;
	};
	run("dump mib 1");
	std::vector<std::string> shown = lines(log());
	// One counter line gives way to two error lines, 41 + 1 = 42, and that counter's total stays
	// 0.
	ASSERT_EQ(shown.size(), 42u);
	EXPECT_EQ(shown[2], "readMibTab: SMI read error.\n");
	EXPECT_EQ(shown[3], "Error: MIB table register read.\n");
	EXPECT_EQ(shown[4].substr(0, 14), "RxUndersizePkt");
	EXPECT_EQ(mibCountersTotal[1], 0u);
}

TEST_F(EthswitchSmi, DumpDynamicWalksCountPlusOneEntries)
{
	// count field 3: entries 0 to 3
	sw.table[Dynamic][0] = dynamicEntry(3, 1, 6, 0x05, { 0x02, 0x1a, 0x2b, 0, 0, 1 });
	sw.table[Dynamic][1] = dynamicEntry(0, 0, 1, 0, {});
	sw.table[Dynamic][2] = dynamicEntry(0, 3, 4, 0x7f, { 0, 0x11, 0x22, 0x33, 0x44, 0x55 });
	sw.table[Dynamic][3] = dynamicEntry(0, 0, 2, 0, {});
	// Entry 0 has no poll count and is ready at once; entry 2 turns ready on its fourth read of
	// 114, while entries 1 and 3 are still not ready when the driver stops polling and are
	// reported.
	sw.notReadyPolls[1] = 100;
	sw.notReadyPolls[2] = 3;
	sw.notReadyPolls[3] = 4;
	run("dump dynamic");
	// The heading shows the count field, 3, though four entries are walked.
	EXPECT_EQ(log(), "Dynamic MAC table number of entries: 3\n"
			 "  0. SP:9 FID:0x05 AGE:0x01 02:1a:2b:00:00:01 ZOL\n"
			 "Error: dynamic MAC table register 0x001 not ready.\n"
			 "  2. SP:4 FID:0x7f AGE:0x03 00:11:22:33:44:55 \n"
			 "Error: dynamic MAC table register 0x003 not ready.\n");
}

TEST_F(EthswitchSmi, DumpDynamicTableStates)
{
	Entry empty = dynamicEntry(0, 0, 0, 0, {});
	// Bit 7 of register 112 marks the table empty, and the dump stops at that message.
	empty[0] = 0x80;
	struct Case {
		const char *what;
		Entry first;
		int failReg;
		std::string log;
	} cases[] = {
		{ "empty bit", empty, -1, "Dynamic MAC table is empty.\n" },
		{ "count 0", dynamicEntry(0, 2, 3, 1, { 0, 1, 2, 3, 4, 5 }), -1,
		  "Dynamic MAC table number of entries: 0\n"
		  "  0. SP:3 FID:0x01 AGE:0x02 00:01:02:03:04:05 \n" },
		{ "empty bit unreadable", dynamicEntry(0, 0, 0, 0, {}), 112,
		  "getDynMacTabEmptyBit: SMI read error.\nDynamic MAC table is empty.\n" },
		{ "count unreadable", dynamicEntry(0, 0, 0, 0, {}), 113,
		  "getNumDynMacTabEnt: SMI read error.\n" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		sw.table[Dynamic][0] = c.first;
		int failReg = c.failReg;
		// Captured by value; failReg -1 matches no register.
		sw.failRead = [failReg](const SwitchModel &, int reg) { return reg == failReg; };
		run("dump dynamic\n");
		EXPECT_EQ(log(), c.log);
	}
}

TEST_F(EthswitchSmi, DumpDynamicReachesEntriesAbove255)
{
	// Count 257 walks 258 entries, which with the heading make 259 lines.
	sw.table[Dynamic][0] = dynamicEntry(257, 0, 0, 0, {});
	run("dump dynamic");
	EXPECT_EQ(lines(log()).size(), 259u);
	// Last entry 257: control 0x19 is read bit 0x10, table 2 as 0x08 and index bit 8 as 0x01; 111
	// gets 257 whole, and the control byte is cleared afterwards.
	Writes last(sw.writes.end() - 3, sw.writes.end());
	EXPECT_EQ(last, (Writes{ { 110, 0x19 }, { 111, 257 }, { 110, 0 } }));
}

} // namespace
