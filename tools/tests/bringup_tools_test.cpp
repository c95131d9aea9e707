// SPDX-License-Identifier: GPL-2.0
/*
 * The register and frame-buffer tools run as processes against a private
 * board root.  The memory device is a sparse file there: a store through
 * the tool's mapping lands in the file, where the test reads it back.
 */
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tool_process.h"

namespace fs = std::filesystem;

namespace
{

/* The usage example's register, and the last word of the window below it. */
constexpr uint32_t kAddr = 0x48180B10;
// regrd_last_word_of_window reads this word, which is a different word from kAddr, so a read that
// lands on the wrong word shows a different value.
constexpr uint32_t kLastWord = 0x480FFFFC;
// The sparse memory file ends at 0x48200000, 0x7F4F0 bytes past kAddr. Each File case also checks
// that the tool left this size unchanged.
constexpr off_t kMemSize = 0x48200000;

// The three stored values are distinct, so a store or read 4 bytes off, or at the wrong window
// edge, shows up as a wrong word.
constexpr uint32_t kOldWord = 0xDEADBEEF;
constexpr uint32_t kLastWordValue = 0x600DF00D;
constexpr uint32_t kNeighbour = 0x5A5A5A5A;

// Exit status as ToolProcess::wait returns it, plus everything the tool wrote to stdout and
// stderr.
struct Result {
	int status;
	std::string out;
	std::string err;
};

// Each test gets its own temporary board root containing an empty dev directory, which is removed
// with all its contents at TearDown. Tools find the root through ZOL_ROOT.
class BoardRoot : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// mkdtemp replaces the XXXXXX in place, so tmpl then holds the created directory's path.
		char tmpl[] = "/tmp/bringup-test-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		root_ = tmpl;
		fs::create_directories(root_ + "/dev");
	}

	void TearDown() override { fs::remove_all(root_); }

	// A start failure is only an EXPECT, so the result is still returned and compared, and the
	// case fails with its own messages too.
	Result run(const char *tool, const std::vector<std::string> &args)
	{
		ToolProcess child(tool, args, { { "ZOL_ROOT", root_ } });
		EXPECT_TRUE(child.started()) << tool;
		int status = child.wait();
		return { status, child.out(), child.err() };
	}

	std::string root_;
};

/* What the memory device of a case is on the board root. */
enum class Mem {
	// Missing leaves dev/mem absent, so opening the device fails. File is the sparse file that
	// makeMemory builds.
	Missing,
	File,
	/* Opens for reading and writing but cannot be mapped. */
	Fifo,
};

// One register-tool run. word is only checked for File cases, which is why the Missing and Fifo
// rows leave it 0.
struct RegCase {
	const char *name;
	const char *tool;
	std::vector<std::string> args;
	Mem mem;
	int status;
	/* "%P" stands for the program as started. */
	std::string out;
	/* The word at kAddr afterwards, when the device is a file. */
	uint32_t word;
};

// Replaces each "%P" with the tool path, so expected usage text matches the argv[0] that
// physToolMain passes to usage.
std::string withProgram(std::string text, const char *tool)
{
	for (size_t at = text.find("%P"); at != std::string::npos; at = text.find("%P"))
		text.replace(at, 2, tool);
	return text;
}

const std::string kRegwrUsage = "Usage:   %P <addr> <data>\n"
				"Example: %P 0x48180B10 0x00000003\n";
const std::string kRegrdUsage = "Usage:   %P <addr>\n"
				"Example: %P 0x48180B10\n";

// Builds regwr's before-and-after lines for kAddr. For example, bwAw(0xDEADBEEF, 3) gives "Data :
// 0xdeadbeef", then "Data : 0x00000003".
std::string bwAw(uint32_t before, uint32_t after)
{
	char text[160];
	snprintf(text, sizeof(text),
		 "             BW Phy Addr : 0x48180b10 Data : 0x%08x\n"
		 "             AW Phy Addr : 0x48180b10 Data : 0x%08x\n",
		 before, after);
	return text;
}

// The refused-address message quotes the argument as typed, then the full usage text follows.
std::string invalid(const char *addr, const std::string &usage)
{
	return std::string("invalid addr [") + addr + "] specified.\n" + usage;
}

/* Exit statuses as the parent sees them. */
constexpr int kUsage = 255;
// physToolMain's -1, -2 and -3 reach the parent as exit bytes 255, 254 and 253.
constexpr int kBadAddr = 254;
constexpr int kNoDevice = 253;

// Worked parses: "0xFFFFFFFF" is above INT32_MAX and stores 0x7FFFFFFF. "-1" stores 0xFFFFFFFF.
// "0x12zz" stops at z and stores 0x12. "reg" has no digits, reads 0 and is refused. "0x9000000C"
// clamps to 0x7FFFFFFF, whose low bits are 3, so it is refused. Extra trailing arguments are
// ignored.
const RegCase kRegCases[] = {
	{ "regwr_stores",
	  REGWR_BIN,
	  { "0x48180B10", "0x00000003" },
	  Mem::File,
	  0,
	  bwAw(kOldWord, 3),
	  3 },
	{ "regwr_bare_hex_minus_one",
	  REGWR_BIN,
	  { "48180b10", "-1" },
	  Mem::File,
	  0,
	  bwAw(kOldWord, 0xFFFFFFFF),
	  0xFFFFFFFF },
	{ "regwr_data_clamped",
	  REGWR_BIN,
	  { "0x48180B10", "0xFFFFFFFF" },
	  Mem::File,
	  0,
	  bwAw(kOldWord, 0x7FFFFFFF),
	  0x7FFFFFFF },
	{ "regwr_data_stops_at_non_digit",
	  REGWR_BIN,
	  { "0x48180B10", "0x12zz", "extra" },
	  Mem::File,
	  0,
	  bwAw(kOldWord, 0x12),
	  0x12 },
	{ "regwr_too_few", REGWR_BIN, { "0x48180B10" }, Mem::File, kUsage, kRegwrUsage, kOldWord },
	{ "regwr_addr_zero",
	  REGWR_BIN,
	  { "0", "3" },
	  Mem::File,
	  kBadAddr,
	  invalid("0", kRegwrUsage),
	  kOldWord },
	{ "regwr_addr_minus_one",
	  REGWR_BIN,
	  { "-1", "3" },
	  Mem::File,
	  kBadAddr,
	  invalid("-1", kRegwrUsage),
	  kOldWord },
	{ "regwr_addr_not_a_number",
	  REGWR_BIN,
	  { "reg", "3" },
	  Mem::File,
	  kBadAddr,
	  invalid("reg", kRegwrUsage),
	  kOldWord },
	{ "regwr_addr_unaligned",
	  REGWR_BIN,
	  { "0x48180B12", "3" },
	  Mem::File,
	  kBadAddr,
	  invalid("0x48180B12", kRegwrUsage),
	  kOldWord },
	/* Clamped to 0x7FFFFFFF, whose word would run past the window. */
	{ "regwr_addr_clamped",
	  REGWR_BIN,
	  { "0x9000000C", "3" },
	  Mem::File,
	  kBadAddr,
	  invalid("0x9000000C", kRegwrUsage),
	  kOldWord },
	{ "regwr_no_device",
	  REGWR_BIN,
	  { "0x48180B10", "3" },
	  Mem::Missing,
	  kNoDevice,
	  "could not open /dev/mem file.",
	  0 },
	{ "regwr_unmappable",
	  REGWR_BIN,
	  { "0x48180B10", "3" },
	  Mem::Fifo,
	  kNoDevice,
	  "Could not open the mem file ",
	  0 },

	{ "regrd_reads",
	  REGRD_BIN,
	  { "0x48180B10", "extra" },
	  Mem::File,
	  0,
	  "             Phy Addr : 0x48180b10 Data : 0xdeadbeef\n",
	  kOldWord },
	{ "regrd_last_word_of_window",
	  REGRD_BIN,
	  { "480FFFFC" },
	  Mem::File,
	  0,
	  "             Phy Addr : 0x480ffffc Data : 0x600df00d\n",
	  kOldWord },
	{ "regrd_too_few", REGRD_BIN, {}, Mem::File, kUsage, kRegrdUsage, kOldWord },
	{ "regrd_addr_zero",
	  REGRD_BIN,
	  { "0x0" },
	  Mem::File,
	  kBadAddr,
	  invalid("0x0", kRegrdUsage),
	  kOldWord },
	{ "regrd_addr_minus_one",
	  REGRD_BIN,
	  { "-1" },
	  Mem::File,
	  kBadAddr,
	  invalid("-1", kRegrdUsage),
	  kOldWord },
	{ "regrd_addr_not_a_number",
	  REGRD_BIN,
	  { "zz" },
	  Mem::File,
	  kBadAddr,
	  invalid("zz", kRegrdUsage),
	  kOldWord },
	{ "regrd_addr_unaligned",
	  REGRD_BIN,
	  { "0x480FFFFE" },
	  Mem::File,
	  kBadAddr,
	  invalid("0x480FFFFE", kRegrdUsage),
	  kOldWord },
	{ "regrd_no_device",
	  REGRD_BIN,
	  { "0x48180B10" },
	  Mem::Missing,
	  kNoDevice,
	  "could not open /dev/mem file.",
	  0 },
	{ "regrd_unmappable",
	  REGRD_BIN,
	  { "0x48180B10" },
	  Mem::Fifo,
	  kNoDevice,
	  "Could not open the mem file ",
	  0 },
};

void PrintTo(const RegCase &c, std::ostream *os)
{
	*os << c.name;
}

// Combines the board-root fixture with RegCase parameters; each row gets a fresh root and memory
// file.
class RegisterTools : public BoardRoot, public ::testing::WithParamInterface<RegCase>
{
protected:
	std::string mem() const { return root_ + "/dev/mem"; }

	// ftruncate extends the file to kMemSize without writing data, so it stays sparse. The words
	// written on either side of kAddr catch a store that lands 4 bytes off.
	void makeMemory()
	{
		int fd = open(mem().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
		ASSERT_GE(fd, 0);
		ASSERT_EQ(ftruncate(fd, kMemSize), 0);
		close(fd);
		poke(kAddr - 4, kNeighbour);
		poke(kAddr, kOldWord);
		poke(kAddr + 4, kNeighbour);
		poke(kLastWord, kLastWordValue);
	}

	/* Memory words are in the processor's own byte order. */
	void poke(off_t at, uint32_t word)
	{
		// The file offset is the physical address itself. That assumes the tool maps the device at
		// the address's offset, as with a real memory device.
		int fd = open(mem().c_str(), O_WRONLY | O_CLOEXEC);
		ASSERT_GE(fd, 0);
		ASSERT_EQ(pwrite(fd, &word, sizeof(word), at), (ssize_t)sizeof(word));
		close(fd);
	}

	// Uses EXPECT rather than ASSERT because it returns a value. On a failed open or short read,
	// the returned word stays 0 and the caller's comparison fails too.
	uint32_t peek(off_t at)
	{
		uint32_t word = 0;
		int fd = open(mem().c_str(), O_RDONLY | O_CLOEXEC);
		EXPECT_GE(fd, 0);
		EXPECT_EQ(pread(fd, &word, sizeof(word), at), (ssize_t)sizeof(word));
		close(fd);
		return word;
	}
};

TEST_P(RegisterTools, Run)
{
	const RegCase &c = GetParam();
	if (c.mem == Mem::File) {
		ASSERT_NO_FATAL_FAILURE(makeMemory());
	} else if (c.mem == Mem::Fifo) {
		// A FIFO node opens O_RDWR on Linux without blocking, but it cannot be mapped, which
		// exercises the unmapped-window path.
		ASSERT_EQ(mkfifo(mem().c_str(), 0600), 0);
	}

	Result r = run(c.tool, c.args);
	EXPECT_EQ(r.status, c.status);
	EXPECT_EQ(r.out, withProgram(c.out, c.tool));
	EXPECT_EQ(r.err, "");

	// After a File run, the target word must hold the case's value, and the neighbours, the last
	// word and the file size must be unchanged.
	if (c.mem == Mem::File) {
		EXPECT_EQ(peek(kAddr), c.word);
		EXPECT_EQ(peek(kAddr - 4), kNeighbour);
		EXPECT_EQ(peek(kAddr + 4), kNeighbour);
		EXPECT_EQ(peek(kLastWord), kLastWordValue);
		EXPECT_EQ(fs::file_size(mem()), (uintmax_t)kMemSize);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, RegisterTools, ::testing::ValuesIn(kRegCases),
			 [](const ::testing::TestParamInfo<RegCase> &info) {
				 return std::string(info.param.name);
			 });

// err is the expected stderr, which is where the tests expect the tool to print its values and
// usage. stdout must be pixel repeated count times.
struct PatternCase {
	const char *name;
	std::vector<std::string> args;
	std::string err;
	/* The pixel as it leaves, least significant byte first. */
	std::string pixel;
	size_t count;
};

const std::string kPatternUsage = "Usage:   %P <value-in-hex> <length-in-dec>  >  <outfile> \n"
				  "Example: %P 0x00RRGGBB 2073600 > fboutfile\n";

// Worked parses: "1122334455667788" keeps the low 32 bits, 0x55667788. "0x00RRGGBB" stops at R and
// reads 0. "xyz many" gives value 0 and length 0, so no bytes are written. A single argument
// prints usage and still exits with 0.
const PatternCase kPatternCases[] = {
	{ "red",
	  { "0x00FF0000", "2" },
	  "value is: 0x00FF0000\nlen is: 2\n",
	  std::string("\x00\x00\xFF\x00", 4),
	  2 },
	{ "one_full_hd_frame",
	  { "0x00102030", "2073600" },
	  "value is: 0x00102030\nlen is: 2073600\n",
	  std::string("\x30\x20\x10\x00", 4),
	  2073600 },
	{ "low_32_bits_of_64",
	  { "1122334455667788", "1" },
	  "value is: 0x55667788\nlen is: 1\n",
	  std::string("\x88\x77\x66\x55", 4),
	  1 },
	/* The example's placeholder reads as far as its first non-digit. */
	{ "placeholder_reads_zero",
	  { "0x00RRGGBB", "3" },
	  "value is: 0x00000000\nlen is: 3\n",
	  std::string(4, '\0'),
	  3 },
	{ "not_numbers", { "xyz", "many" }, "value is: 0x00000000\nlen is: 0\n", "", 0 },
	{ "usage", { "0x00FF0000" }, kPatternUsage, "", 0 },
};

void PrintTo(const PatternCase &c, std::ostream *os)
{
	*os << c.name;
}

class PatternTool : public BoardRoot, public ::testing::WithParamInterface<PatternCase>
{
};

TEST_P(PatternTool, Run)
{
	const PatternCase &c = GetParam();
	Result r = run(FBPATTERN_BIN, c.args);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, withProgram(c.err, FBPATTERN_BIN));

	std::string expect;
	// one_full_hd_frame expects 2073600 × 4 = 8294400 bytes.
	expect.reserve(c.pixel.size() * c.count);
	for (size_t i = 0; i < c.count; i++)
		expect += c.pixel;
	// The size is asserted first, and the contents are then checked with a bare ==, so a mismatch
	// does not print megabytes of output.
	ASSERT_EQ(r.out.size(), expect.size());
	EXPECT_TRUE(r.out == expect);
}

INSTANTIATE_TEST_SUITE_P(Cases, PatternTool, ::testing::ValuesIn(kPatternCases),
			 [](const ::testing::TestParamInfo<PatternCase> &info) {
				 return std::string(info.param.name);
			 });

class ProbeTool : public BoardRoot
{
};

TEST_F(ProbeTool, UsageWithoutNode)
{
	Result r = run(FBPROBE_BIN, {});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, withProgram("Usage:   %P <fb>\nExample: %P /dev/fb0\n", FBPROBE_BIN));
}

// The message shows the node as it was given, not the board-root path that is actually opened.
TEST_F(ProbeTool, MissingNode)
{
	Result r = run(FBPROBE_BIN, { "/dev/fb0" });
	EXPECT_EQ(r.status, 255);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "error opening frame buffer node: /dev/fb0\n");
}

/* True once @pid holds a descriptor on @path. */
bool holdsOpen(pid_t pid, const fs::path &path)
{
	// The error_code overloads keep an ended process or an unreadable fd entry from throwing. A
	// failed iteration yields nothing, and the function returns false.
	std::error_code ec;
	for (const auto &entry :
	     fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
		// Each /proc/<pid>/fd entry is a link to the opened file's path, which is compared with
		// the root-prefixed node.
		if (fs::read_symlink(entry.path(), ec) == path)
			return true;
	}
	return false;
}

TEST_F(ProbeTool, HoldsNodeOpenUntilKilled)
{
	const fs::path node = root_ + "/dev/fb0";
	{
		int fd = open(node.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
		ASSERT_GE(fd, 0);
		close(fd);
	}

	ToolProcess child(FBPROBE_BIN, { "/dev/fb0" }, { { "ZOL_ROOT", root_ } });
	ASSERT_TRUE(child.started());

	/* Only a guard against a tool that never opens the node. */
	bool held = false;
	// The poll gives up after 2000 × 5 ms, which is 10 s.
	for (int i = 0; i < 2000 && !held; i++) {
		held = holdsOpen(child.pid(), node);
		if (!held)
			usleep(5000);
	}
	EXPECT_TRUE(held);

	// The test expects wait() to return -1 for a child ended by the signal, so any exit status
	// means the tool returned on its own.
	kill(child.pid(), SIGTERM);
	EXPECT_EQ(child.wait(), -1) << "fbprobe ended by itself";
	EXPECT_EQ(child.out(), "");
	EXPECT_EQ(child.err(), "");
}

} // namespace
