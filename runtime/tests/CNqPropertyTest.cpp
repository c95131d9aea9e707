/*
 * Checks CNqProperty, a store of key=value lines, where device paths such as "/props.txt" land in
 * a fresh TempRoot directory. A parameterised table writes raw text, runs the static loadFile on
 * it and compares the whole resulting map, so each row pins one rule of the line format. The
 * fixture tests build an instance, change it with setProperty and write it with store. They then
 * read the bytes back to check ordering, file mode, when writing happens, a write cut short by a
 * size limit, refused keys, the getters and integer clamping.
 */
#include <climits>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "CNqProperty.h"
#include "TempRoot.h"
#include "nqLog.h"

namespace
{

// name becomes the generated test name through the lambda that ends the instantiation; expected is
// the complete map loadFile must leave.
struct ParseCase {
	const char *name;
	std::string text;
	NqPropMap expected;
};

class PropertyParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(PropertyParse, ReadsTheFileFormat)
{
	TempRoot root;
	root.write("/p.txt", GetParam().text);
	// No expected map holds "stale", so every row also checks that loading replaces the map's old
	// contents instead of merging into them.
	NqPropMap values{ { "stale", "1" } };
	EXPECT_TRUE(CNqProperty::loadFile("/p.txt", values));
	EXPECT_EQ(values, GetParam().expected);
}

// A line ends at \n, \r, \r\n or \n\r, and the first empty line stops reading. In "a=1\r\r\nb=2\n"
// the first \r ends a=1 and \r\n then ends an empty line, so b=2 is never reached.
INSTANTIATE_TEST_SUITE_P(
	Table, PropertyParse,
	testing::Values(
		ParseCase{ "EmptyLineEnds", "a=1\nb=2\n\nc=3\n", { { "a", "1" }, { "b", "2" } } },
		ParseCase{ "NoTrimming", "x = y\n", { { "x ", " y" } } },
		ParseCase{ "FirstEqualsSplits", "k==v\n", { { "k", "=v" } } },
		ParseCase{ "EmptyValue", "k=\n", { { "k", "" } } },
		ParseCase{ "CrLf", "a=1\r\nb=2\r\n", { { "a", "1" }, { "b", "2" } } },
		ParseCase{ "LfCr", "a=1\n\rb=2\n\r", { { "a", "1" }, { "b", "2" } } },
		ParseCase{ "LoneCr", "a=1\rb=2\r", { { "a", "1" }, { "b", "2" } } },
		ParseCase{ "CrCrLfIsAnEmptyLine", "a=1\r\r\nb=2\n", { { "a", "1" } } },
		ParseCase{ "LfLfCrIsAnEmptyLine", "a=1\n\n\rb=2\n", { { "a", "1" } } },
		ParseCase{ "LastDuplicateWins", "a=1\nb=2\na=3\n", { { "a", "3" }, { "b", "2" } } },
		ParseCase{ "LineWithoutEqualsSkipped", "junk\na=1\n", { { "a", "1" } } },
		ParseCase{ "NoFinalBreak", "a=1\nb=2", { { "a", "1" }, { "b", "2" } } },
		ParseCase{ "EmptyFile", "", {} }, ParseCase{ "LeadingEmptyLine", "\na=1\n", {} }),
	[](const testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

TEST(PropertyLoad, MissingFileGivesEmptyValues)
{
	TempRoot root;
	NqPropMap values{ { "stale", "1" } };
	EXPECT_FALSE(CNqProperty::loadFile("/missing.txt", values));
	EXPECT_TRUE(values.empty());
}

class PropertyStore : public testing::Test
{
protected:
	TempRoot root_;
};

TEST_F(PropertyStore, SortedByBytesAndAtomicallyReplaced)
{
	root_.write("/props.txt", "old=1\n");
	// The constructor reads the existing file, which is why old=1 appears in the stored text
	// below.
	CNqProperty store("/props.txt", nullptr, nullptr);
	store.setProperty("a", "1");
	store.setProperty("B", "2");
	store.setProperty("ab", 3);
	EXPECT_TRUE(store.store());
	// Keys sort by byte value: 'B' (0x42) comes before 'a' (0x61), and "a" before "ab" because a
	// prefix sorts first; the int overload stored 3 as "3".
	EXPECT_EQ(root_.read("/props.txt"), "B=2\na=1\nab=3\nold=1\n");

	struct stat st;
	ASSERT_EQ(stat(root_.path("/props.txt").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0644u);
	/* No temporary file is left beside it. */
	size_t entries = 0;
	for (const auto &e : std::filesystem::directory_iterator(root_.dir())) {
		(void)e;
		entries++;
	}
	// A temporary file left beside props.txt would make this 4.
	EXPECT_EQ(entries, 3u); /* props.txt, tmp, var */
}

TEST_F(PropertyStore, WritesOnlyWhenDirty)
{
	CNqProperty store("/props.txt", nullptr, nullptr);
	EXPECT_TRUE(store.store());
	EXPECT_FALSE(std::filesystem::exists(root_.path("/props.txt")));

	store.setProperty("k", "v");
	store.setProperty("k", "v");
	EXPECT_TRUE(store.store());
	EXPECT_EQ(root_.read("/props.txt"), "k=v\n");

	std::filesystem::remove(root_.path("/props.txt"));
	// The pending change was already written, so with nothing dirty store does not recreate the
	// removed file.
	EXPECT_TRUE(store.store());
	EXPECT_FALSE(std::filesystem::exists(root_.path("/props.txt")));
}

/* A write that fails half way keeps the old file whole and the change pending. */
TEST_F(PropertyStore, FailedStoreKeepsTheOldFileAndStaysDirty)
{
	root_.write("/props.txt", "k=old\n");
	CNqProperty store("/props.txt", nullptr, nullptr);
	store.setProperty("k", std::string(4096, 'n').c_str());

	struct rlimit saved;
	getrlimit(RLIMIT_FSIZE, &saved);
	struct rlimit small = saved;
	small.rlim_cur = 1024;
	// Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of killing the test
	// process.
	signal(SIGXFSZ, SIG_IGN);
	setrlimit(RLIMIT_FSIZE, &small);
	bool stored = store.store();
	bool loaded = store.load();
	setrlimit(RLIMIT_FSIZE, &saved);

	EXPECT_FALSE(stored);
	EXPECT_EQ(root_.read("/props.txt"), "k=old\n");
	/* A reload does not throw the pending change away. */
	EXPECT_FALSE(loaded);
	EXPECT_EQ(store.getLength("k", ""), 4096u);

	EXPECT_TRUE(store.store());
	// 4096 value bytes plus "k=" and the final "\n" make 4099.
	EXPECT_EQ(root_.read("/props.txt").size(), 4096u + 3);
}

/* Keys and values that would write extra entries into the file are refused. */
TEST_F(PropertyStore, InjectionIsRefused)
{
	CNqProperty store("/props.txt", nullptr, nullptr);
	// An '=' or a line break in a key would split the line differently on the next load, so none
	// of these may be stored.
	const char *keys[] = { "a=b", "a\nevil", "a\revil" };
	for (const char *key : keys)
		store.setProperty(key, "1");
	store.setProperty("video", "hdmi\nAudioPhalTask=false");
	store.setProperty("video2", "hdmi\rx=y");

	char dst[64];
	EXPECT_STREQ(store.getProperty("a", dst, "none", sizeof(dst)), "none");
	EXPECT_STREQ(store.getProperty("video", dst, "none", sizeof(dst)), "none");
	EXPECT_TRUE(store.store());
	EXPECT_FALSE(std::filesystem::exists(root_.path("/props.txt")));
}

TEST_F(PropertyStore, StoreFileSkipsEntriesItCannotWrite)
{
	// storeFile drops the key "b=c" and the value "3\n" but still writes the rest and reports
	// success.
	NqPropMap values{ { "a", "1" }, { "b=c", "2" }, { "d", "3\n" } };
	EXPECT_TRUE(CNqProperty::storeFile("/props.txt", values));
	EXPECT_EQ(root_.read("/props.txt"), "a=1\n");
}

TEST_F(PropertyStore, Getters)
{
	root_.write("/props.txt", "n=42abc\nt=abcdef\nz=x\n");
	CNqProperty store("/props.txt", nullptr, nullptr);

	char dst[4];
	// A 4-byte buffer holds three characters and the terminator; a size of 0 at the next call
	// copies the whole value.
	EXPECT_STREQ(store.getProperty("t", dst, "", 4), "abc");
	char whole[16];
	EXPECT_STREQ(store.getProperty("t", whole, "", 0), "abcdef");
	EXPECT_STREQ(store.getProperty("missing", whole, "dflt", 16), "dflt");
	// Only the leading digits of "42abc" count; "x" with no digits gives 0, not the default, and a
	// null key also gives 0.
	EXPECT_EQ(store.getProperty("n", 7), 42);
	EXPECT_EQ(store.getProperty("z", 7), 0);
	EXPECT_EQ(store.getProperty("missing", 7), 7);
	EXPECT_EQ(store.getLength("t", "xy"), 6u);
	EXPECT_EQ(store.getLength("missing", "xy"), 2u);
	EXPECT_EQ(store.getProperty(nullptr, 7), 0);
}

/* Numbers past the range of int clamp alike on every word size. */
TEST_F(PropertyStore, IntegersOutOfRangeClamp)
{
	// 4294967296 is 2^32, which would wrap to 0 if cut to 32 bits; the second number exceeds even
	// a 64-bit long; -2147483649 is one below INT_MIN.
	root_.write("/props.txt", "big=4294967296\nhuge=99999999999999999999\nlow=-2147483649\n"
				  "max=2147483647\nmin=-2147483648\n");
	CNqProperty store("/props.txt", nullptr, nullptr);

	EXPECT_EQ(store.getProperty("big", 7), INT_MAX);
	EXPECT_EQ(store.getProperty("huge", 7), INT_MAX);
	EXPECT_EQ(store.getProperty("low", 7), INT_MIN);
	EXPECT_EQ(store.getProperty("max", 7), INT_MAX);
	EXPECT_EQ(store.getProperty("min", 7), INT_MIN);
}

TEST_F(PropertyStore, OneInstancePerPath)
{
	CNqProperty *a = CNqProperty::getInstance("/one.txt");
	EXPECT_EQ(CNqProperty::getInstance("/one.txt"), a);
	EXPECT_NE(CNqProperty::getInstance("/two.txt"), a);
}

} /* namespace */
