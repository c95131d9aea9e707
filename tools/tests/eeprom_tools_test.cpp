// SPDX-License-Identifier: GPL-2.0
/*
 * The EEPROM tools run as processes against a private copy of the board
 * tree's EEPROM file.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "eeprom_contents.h"
#include "eeprom_device.h"
#include "tool_process.h"

namespace fs = std::filesystem;

namespace
{

using Bytes = std::vector<uint8_t>;

// The board tree's EEPROM image, which is copied into each test's private root.
const char *const kBoardEeprom =
	ZOL_SOURCE_DIR "/platform/board/tree/sys/bus/i2c/devices/1-0050/eeprom";

const std::string kNvwriteUsage =
	"usage:  nvwrite --infile <binary-file> \n"
	"  where: <binary-file>  file containing the binary contents to load into the eeprom\n";
const std::string kNvsaveUsage =
	"usage:  nvsave --outfile <binary-file> \n"
	"  where: <binary-file>  file into which to dump the binary contents of the eeprom\n";
const std::string kNvimageUsage =
	"usage:  nvimage --outfile <filename> \n"
	"  where: <filename>  file to hold the binary contents being generated\n";
// The offsets span the 32 KiB EEPROM, and 0x8000 = 32768 is its largest read.
const std::string kNvpeekUsage =
	"usage:  nvpeek  <offset>  <bytes-to-read>\n"
	"  where: <offset>        is in range of [0x0000 .. 0x7FFF] (hex)\n"
	"  where: <bytes-to-read> is in range of [0x0001 .. 0x8000] (hex)\n";

// The program name in hwaddrput's usage is the path it was started with.
std::string hwaddrputUsage()
{
	return std::string("usage: ") + HWADDRPUT_BIN +
	       "  <mac1> [<mac2>]\n"
	       "  where: <mac1>  is the mac address in the form of AA:BB:CC:DD:EE:FF\n"
	       "         <mac2>  is optional.\n";
}

std::string unitidputUsage()
{
	return std::string("usage: ") + UNITIDPUT_BIN +
	       "  <serial#>\n"
	       "  where: <serial#>  is the serial number in ascii with a max length of 16\n";
}

// A missing or unreadable file gives an empty vector, because the stream fails before yielding any
// bytes.
Bytes readFile(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates first, so the file ends up holding exactly @data even if it was longer before.
void writeFile(const std::string &path, const Bytes &data)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(data.data()), data.size());
}

// The i / 251 term shifts the byte sequence every 251 bytes, so two 256-byte blocks differ and a
// misplaced block is caught. With seed 3, i = 251 gives 1757 + 3 + 1 = 1761, and 1761 mod 256 =
// 225.
Bytes pattern(size_t size, uint8_t seed)
{
	Bytes data(size);
	for (size_t i = 0; i < size; i++)
		data[i] = static_cast<uint8_t>(i * 7 + seed + i / 251);
	return data;
}

struct Result {
	int status;
	std::string out;
	std::string err;
};

// Each test works on a copy of the board EEPROM at root_ + kEepromDevice, and start_ holds that
// copy's bytes before any tool runs.
class EepromTools : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char tmpl[] = "/tmp/eeprom-test-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		root_ = tmpl;
		eeprom_ = root_ + kEepromDevice;
		fs::create_directories(fs::path(eeprom_).parent_path());
		fs::copy_file(kBoardEeprom, eeprom_);
		start_ = readFile(eeprom_);
		// startWith relies on this size: offset plus data size must stay within start_.
		ASSERT_EQ(start_.size(), kEepromSize);
	}

	void TearDown() override { fs::remove_all(root_); }

	// ZOL_ROOT is always set, and @extra, such as kTinyReads, is appended after it.
	Result run(const char *tool, const std::vector<std::string> &args,
		   const ToolProcess::Env &extra = {})
	{
		ToolProcess::Env env = { { "ZOL_ROOT", root_ } };
		env.insert(env.end(), extra.begin(), extra.end());
		ToolProcess child(tool, args, env);
		EXPECT_TRUE(child.started()) << tool;
		int status = child.wait();
		return { status, child.out(), child.err() };
	}

	Bytes eeprom() const { return readFile(eeprom_); }

	/* The board file as it started, with @data laid over it at @offset. */
	Bytes startWith(size_t offset, const Bytes &data) const
	{
		Bytes expect = start_;
		std::copy(data.begin(), data.end(), expect.begin() + offset);
		return expect;
	}

	std::string root_;
	std::string eeprom_;
	Bytes start_;
};

/* Every read split into tiny pieces, as the driver splits reads at page ends. */
const ToolProcess::Env kTinyReads = { { "ZOL_EEPROM_READ_MAX", "5" } };

TEST(EepromBoardTree, StartsWithAValidRecord)
{
	Bytes data = readFile(kBoardEeprom);
	ASSERT_EQ(data.size(), kEepromSize);

	// The marker appears at offset 0 and again at 52. The first MAC byte's low two bits must be
	// 10: the locally administered bit set and the multicast bit clear.
	const Bytes marker = { 0x0C, 0x0F, 0xFE, 0xE0 };
	EXPECT_EQ(Bytes(data.begin(), data.begin() + 4), marker);
	EXPECT_EQ(Bytes(data.begin() + 52, data.begin() + 56), marker);
	/* Locally administered unicast addresses only. */
	for (size_t offset : { kEepromMac1Offset, kEepromMac2Offset })
		EXPECT_EQ(data[offset] & 0x03, 0x02) << offset;
}

TEST_F(EepromTools, NvimageWritesTheDefaultRecord)
{
	std::string image = root_ + "/image.bin";
	Result r = run(NVIMAGE_BIN, { "--outfile", image });
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "");

	// The default record is kEepromRecordSize bytes long, with the head at 0, the marker repeated
	// at 52, and everything else zero.
	Bytes expect(kEepromRecordSize, 0);
	const Bytes head = { 0x0C, 0x0F, 0xFE, 0xE0, 0x01, 0x01, 0x01, 0x00 };
	std::copy(head.begin(), head.end(), expect.begin());
	std::copy(head.begin(), head.begin() + 4, expect.begin() + 52);
	EXPECT_EQ(readFile(image), expect);

	/* The image is meant for nvwrite; the rest of the EEPROM stays. */
	r = run(NVWRITE_BIN, { "--infile", image });
	EXPECT_EQ(r.status, 0) << r.out;
	EXPECT_EQ(eeprom(), startWith(0, expect));
}

TEST_F(EepromTools, NvwriteLoadsFilesFromOffsetZero)
{
	// The EEPROM is reset to start_ each round, so each size is judged on its own. For kEepromSize
	// the seed is 32768 & 0xff = 0.
	for (size_t size : { size_t(100), size_t(64), size_t(1), kEepromSize }) {
		SCOPED_TRACE(size);
		Bytes data = pattern(size, size & 0xff);
		std::string file = root_ + "/in.bin";
		writeFile(file, data);
		writeFile(eeprom_, start_);

		Result r = run(NVWRITE_BIN, { "--infile", file });
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, "writing file contents to eeprom ...\n");
		EXPECT_EQ(eeprom(), startWith(0, data));
	}
}

TEST_F(EepromTools, NvwriteRefusesFilesThatDoNotFit)
{
	// An empty file is refused with the same "exceeds capacity" text as one byte too many (32769),
	// and the EEPROM stays untouched.
	for (size_t size : { size_t(0), kEepromSize + 1 }) {
		SCOPED_TRACE(size);
		std::string file = root_ + "/in.bin";
		writeFile(file, pattern(size, 1));

		Result r = run(NVWRITE_BIN, { "--infile", file });
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.out, "error: file size [" + std::to_string(size) +
					 "] exceeds eeprom storage capacity [32768]\n" +
					 kNvwriteUsage);
		EXPECT_EQ(eeprom(), start_);
	}
}

TEST_F(EepromTools, NvsaveDumpsTheWholeEeprom)
{
	Bytes data = pattern(kEepromSize, 3);
	writeFile(eeprom_, data);

	for (const ToolProcess::Env &env : { ToolProcess::Env{}, kTinyReads }) {
		std::string file = root_ + "/out.bin";
		// The output file is prefilled with 40000 bytes, so a match proves nvsave truncated it to
		// exactly 32768 bytes.
		writeFile(file, pattern(40000, 9));

		Result r = run(NVSAVE_BIN, { "--outfile", file }, env);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, "writing eeprom contents to output file ...\n"
				 "this will take a little while; please be patient ...\n");
		EXPECT_EQ(readFile(file), data);
	}
}

TEST_F(EepromTools, NvpeekDumpsARange)
{
	struct Case {
		std::vector<std::string> args;
		std::string out;
	} cases[] = {
		{ { "0x18", "0xc" },
		  "reading from offset=0x0018, bytes=0x000C\n"
		  "\n0018: 02 1A 2B 00 00 01 02 1A 2B 00 00 02 \n\n" },
		{ { "0x0", "0x14" },
		  "reading from offset=0x0000, bytes=0x0014\n"
		  "\n0000: 0C 0F FE E0 01 01 01 00 5A 54 30 30 30 30 30 30 "
		  "\n0010: 30 31 00 00 \n\n" },
		{ { "0x7ffe", "0x2" },
		  "reading from offset=0x7FFE, bytes=0x0002\n"
		  "\n7FFE: FF FF \n\n" },
	};

	for (const Case &c : cases) {
		// Every range must print the same with normal reads as with reads split into 5-byte
		// pieces.
		for (const ToolProcess::Env &env : { ToolProcess::Env{}, kTinyReads }) {
			SCOPED_TRACE(c.args[0] + " " + c.args[1]);
			Result r = run(NVPEEK_BIN, c.args, env);
			EXPECT_EQ(r.status, 0);
			EXPECT_EQ(r.out, c.out);
		}
	}
}

TEST_F(EepromTools, NvpeekReadsMoreThanOnePage)
{
	Bytes data = pattern(kEepromSize, 5);
	writeFile(eeprom_, data);

	std::string expect = "reading from offset=0x0000, bytes=0x8000\n";
	// Builds the expected dump line by line: "\n%04X: " before every 16th byte, and "%02X " for
	// each byte. For example, i = 16 starts "\n0010: ".
	for (size_t i = 0; i < kEepromSize; i++) {
		char text[16];
		if (i % 16 == 0) {
			snprintf(text, sizeof(text), "\n%04zX: ", i);
			expect += text;
		}
		snprintf(text, sizeof(text), "%02X ", data[i]);
		expect += text;
	}
	expect += "\n\n";

	Result r = run(NVPEEK_BIN, { "0x0", "0x8000" }, { { "ZOL_EEPROM_READ_MAX", "4096" } });
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, expect);
}

TEST_F(EepromTools, MacAddressesRoundTrip)
{
	Result r = run(HWADDRPUT_BIN, { "02:1A:2B:0B:0B:01" });
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(eeprom(), startWith(24, { 0x02, 0x1A, 0x2B, 0x0B, 0x0B, 0x01 }));

	r = run(HWADDRSHOW_BIN, {}, kTinyReads);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "mac1: 02:1A:2B:0B:0B:01\nmac2: 02:1A:2B:00:00:02\n");

	/* Lower case, short fields, low 8 bits of a wide field, trailing text ignored. */
	r = run(HWADDRPUT_BIN, { "6:5:4:3:2:1", "a:b:c:d:e:1ff-xyz" });
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(eeprom(),
		  startWith(24, { 6, 5, 4, 3, 2, 1, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0xFF }));

	r = run(HWADDRSHOW_BIN, {}, kTinyReads);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "mac1: 06:05:04:03:02:01\nmac2: 0A:0B:0C:0D:0E:FF\n");
}

TEST_F(EepromTools, HwaddrputWritesNothingUnlessBothAddressesParse)
{
	const std::vector<std::vector<std::string>> cases = {
		{ "02:1A:2B:0B:0B" },
		{ "" },
		{ "zz:1A:2B:0B:0B:01" },
		{ "02:1A:2B:0B:0B:01", "02:1A:2B" },
		{ "02-1A-2B-0B-0B-01", "02:1A:2B:0B:0B:02" },
	};

	for (const auto &args : cases) {
		// The message quotes the second address only when two were given and the first contains a
		// colon. "02-1A-..." has no colon, so that case blames the first address.
		const std::string &bad = args.size() == 2 && args[0].find(':') != std::string::npos
						 ? args[1]
						 : args[0];
		SCOPED_TRACE(bad);
		Result r = run(HWADDRPUT_BIN, args);
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.out, "error: invalid mac address [" + bad + "]\n");
		EXPECT_EQ(eeprom(), start_);
	}
}

TEST_F(EepromTools, SerialNumberRoundTrip)
{
	struct Case {
		std::string serial;
		Bytes stored;
		std::string shown;
	} cases[] = {
		{ "ABC123",
		  { 'A', 'B', 'C', '1', '2', '3', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
		  "ABC123" },
		{ "0123456789ABCDEFGHIJ",
		  { '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E',
		    'F' },
		  "0123456789ABCDEF" },
		{ "", Bytes(16, 0), "" },
	};

	// The serial is stored in 16 bytes at offset 8 and zero-padded. A 20-character serial keeps
	// its first 16 characters, and an empty serial writes 16 zeros.
	for (const Case &c : cases) {
		SCOPED_TRACE(c.serial);
		Result r = run(UNITIDPUT_BIN, { c.serial });
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(eeprom(), startWith(8, c.stored));

		r = run(UNITIDSHOW_BIN, {}, kTinyReads);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, "\nserialnum: " + c.shown + "\n\n");
	}
}

TEST_F(EepromTools, UnitidshowSkipsUnprintableBytes)
{
	// 0, 0x01, 0x7F and 0xFF are skipped, and zeros do not end the serial: the 'D' in the 16th
	// byte is still shown.
	writeFile(eeprom_, startWith(8, { 'A', 0, 'B', 0x01, 0x7F, 'C', 0xFF, 0, 0, 0, 0, 0, 0, 0,
					  0, 'D' }));

	Result r = run(UNITIDSHOW_BIN, {});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "\nserialnum: ABCD\n\n");
}

/* Usage and argument errors leave the EEPROM alone and end with status -1. */
TEST_F(EepromTools, UsageErrors)
{
	struct Case {
		const char *tool;
		std::vector<std::string> args;
		// nvpeek refuses decimal "24 12" and a zero count with the same scan message.
		std::string out;
	} cases[] = {
		{ NVWRITE_BIN, {}, kNvwriteUsage },
		{ NVWRITE_BIN, { "--outfile", "x" }, kNvwriteUsage },
		{ NVWRITE_BIN,
		  { "--infile", "/nonexistent/x" },
		  "error: couldn't open file: [/nonexistent/x]\n" + kNvwriteUsage },
		{ NVSAVE_BIN, { "--outfile" }, kNvsaveUsage },
		{ NVSAVE_BIN, { "--infile", "x" }, kNvsaveUsage },
		{ NVSAVE_BIN,
		  { "--outfile", "/nonexistent/x" },
		  "error: couldn't open file: [/nonexistent/x]\n" + kNvsaveUsage },
		{ NVIMAGE_BIN, {}, kNvimageUsage },
		{ NVIMAGE_BIN, { "--outfile", "a", "b" }, kNvimageUsage },
		{ NVIMAGE_BIN,
		  { "--outfile", "/nonexistent/x" },
		  "error: couldn't open file: [/nonexistent/x]\n" + kNvimageUsage },
		{ NVPEEK_BIN, { "0x18" }, kNvpeekUsage },
		{ NVPEEK_BIN,
		  { "24", "12" },
		  "error: couldn't scan either <offset> or <bytes-to-read>\n" },
		{ NVPEEK_BIN,
		  { "0x18", "0x0" },
		  "error: couldn't scan either <offset> or <bytes-to-read>\n" },
		{ NVPEEK_BIN,
		  { "0x18", "0xzz" },
		  "error: couldn't scan either <offset> or <bytes-to-read>\n" },
		{ HWADDRPUT_BIN, {}, hwaddrputUsage() },
		{ HWADDRPUT_BIN,
		  { "1:2:3:4:5:6", "1:2:3:4:5:6", "1:2:3:4:5:6" },
		  hwaddrputUsage() },
		{ HWADDRSHOW_BIN, { "x" }, std::string("usage: ") + HWADDRSHOW_BIN + " \n" },
		{ UNITIDPUT_BIN, {}, unitidputUsage() },
		{ UNITIDPUT_BIN, { "A", "B" }, unitidputUsage() },
		{ UNITIDSHOW_BIN, { "x" }, std::string("usage: ") + UNITIDSHOW_BIN + " \n" },
	};

	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.tool) + " " + (c.args.empty() ? "" : c.args[0]));
		Result r = run(c.tool, c.args);
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.out, c.out);
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(eeprom(), start_);
	}
}

/* Device failures: a missing EEPROM, a short one, one that refuses writes. */
TEST_F(EepromTools, DeviceErrors)
{
	std::string image = root_ + "/image.bin";
	writeFile(image, pattern(100, 0));
	std::string out = root_ + "/out.bin";

	// Full links to /dev/full, which opens but fails every write, so the tool's -1 is printed as
	// unsigned: 4294967295.
	enum Device { Missing, Short, Full };
	struct Case {
		Device device;
		const char *tool;
		std::vector<std::string> args;
		std::string out;
	} cases[] = {
		{ Missing,
		  NVWRITE_BIN,
		  { "--infile", image },
		  "error: cannot open eeprom device [" + eeprom_ + "]\n" },
		{ Missing,
		  NVSAVE_BIN,
		  { "--outfile", out },
		  "error: cannot open eeprom device [" + eeprom_ + "]\n" },
		{ Missing,
		  NVPEEK_BIN,
		  { "0x0", "0x1" },
		  "reading from offset=0x0000, bytes=0x0001\n"
		  "error: cannot open eeprom device [" +
			  eeprom_ + "]\n" },
		{ Missing,
		  HWADDRPUT_BIN,
		  { "1:2:3:4:5:6" },
		  "error: cannot open eeprom device (for mac1 write) [" + eeprom_ + "]\n" },
		{ Missing,
		  HWADDRSHOW_BIN,
		  {},
		  "error: cannot open eeprom device [" + eeprom_ + "]\n" },
		{ Missing,
		  UNITIDPUT_BIN,
		  { "X" },
		  "error: cannot open eeprom device [" + eeprom_ + "]\n" },
		{ Missing,
		  UNITIDSHOW_BIN,
		  {},
		  "error: cannot open eeprom device [" + eeprom_ + "]\n" },

		/* The short EEPROM holds 100 bytes. */
		{ Short,
		  NVSAVE_BIN,
		  { "--outfile", out },
		  "writing eeprom contents to output file ...\n"
		  "this will take a little while; please be patient ...\n"
		  "error: read from eeprom failed. return code = 36\n" },
		{ Short,
		  NVPEEK_BIN,
		  { "0x60", "0x10" },
		  "reading from offset=0x0060, bytes=0x0010\n"
		  "error: eeprom read failed. return code = 4\n" },
		{ Short,
		  NVPEEK_BIN,
		  { "0x8000", "0x1" },
		  "reading from offset=0x8000, bytes=0x0001\n"
		  "error: eeprom read failed. return code = 0\n" },

		{ Full,
		  NVWRITE_BIN,
		  { "--infile", image },
		  "writing file contents to eeprom ...\n"
		  "error: write to eeprom failed. return code = 4294967295\n" },
		{ Full,
		  HWADDRPUT_BIN,
		  { "1:2:3:4:5:6", "1:2:3:4:5:7" },
		  "error: eeprom write (mac1) failed. return code = 4294967295\n" },
		{ Full,
		  UNITIDPUT_BIN,
		  { "X" },
		  "error: eeprom write failed. return code = 4294967295\n" },
	};

	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.tool) + " " + std::to_string(c.device));
		// The device is removed first, so Missing leaves nothing there and the other kinds start
		// fresh.
		fs::remove(eeprom_);
		if (c.device == Short)
			writeFile(eeprom_, Bytes(start_.begin(), start_.begin() + 100));
		else if (c.device == Full)
			fs::create_symlink("/dev/full", eeprom_);

		Result r = run(c.tool, c.args);
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.out, c.out);
	}

	/* A short read of the last partial page, past the end of a full-size EEPROM. */
	fs::remove(eeprom_);
	writeFile(eeprom_, start_);
	// 0x7fff + 2 runs one byte past the 32768-byte end, so only 1 byte can be read.
	Result r = run(NVPEEK_BIN, { "0x7fff", "0x2" }, kTinyReads);
	EXPECT_EQ(r.status, 255);
	EXPECT_EQ(r.out, "reading from offset=0x7FFF, bytes=0x0002\n"
			 "error: eeprom read failed. return code = 1\n");
}

/*
 * hwaddrput opens the device once per address, a second apart; the second
 * address can still fail after the first has been written.
 */
TEST_F(EepromTools, HwaddrputSecondAddressFailure)
{
	struct Case {
		bool full;
		std::string out;
	} cases[] = {
		{ false, "error: cannot open eeprom device (for mac2 write) [" + eeprom_ + "]\n" },
		{ true, "error: eeprom write (mac2) failed. return code = 4294967295\n" },
	};
	const Bytes mac1 = { 0x02, 0x00, 0x00, 0x00, 0x00, 0x09 };

	for (const Case &c : cases) {
		SCOPED_TRACE(c.full);
		fs::remove(eeprom_);
		writeFile(eeprom_, start_);

		ToolProcess child(HWADDRPUT_BIN, { "02:00:00:00:00:09", "02:00:00:00:00:0a" },
				  { { "ZOL_ROOT", root_ } });
		ASSERT_TRUE(child.started());

		/* Swap the device away once the first address is in. */
		bool written = false;
		// The poll gives up after 5000 rounds of about 1 ms. The size check keeps a read of a
		// missing or short file from passing.
		for (int i = 0; i < 5000 && !written; i++) {
			Bytes now = eeprom();
			written = now.size() == kEepromSize &&
				  std::equal(mac1.begin(), mac1.end(), now.begin() + 24);
			if (!written)
				poll(nullptr, 0, 1);
		}
		ASSERT_TRUE(written);
		Bytes partly = eeprom();
		fs::remove(eeprom_);
		if (c.full)
			fs::create_symlink("/dev/full", eeprom_);

		EXPECT_EQ(child.wait(), 255);
		EXPECT_EQ(child.out(), c.out);
		// The snapshot taken before the swap must show mac1 written and every other byte
		// unchanged.
		EXPECT_EQ(partly, startWith(24, mac1));
	}
}

} // namespace
