/*
 * Tests zol::log against files under a TempRoot: nothing is written until zol::enable, initlog
 * empties its new file and closes the old one, hex lasts until dec, links are not followed, long
 * names work, and concurrent insertions do not tear. Each test switches the global log with
 * initlog, and TearDown moves it onto another file of the same root, which leaves it disabled for
 * the next test.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TempRoot.h"
#include "zollog.h"

namespace
{

class ZolLog : public testing::Test
{
protected:
	/* Leaves the global log off, on a file of this root. */
	void TearDown() override { zol::initlog("/tmp/after.log"); }

	TempRoot root_;
};

TEST_F(ZolLog, WritesOnlyWhileEnabled)
{
	// Still disabled from the previous test, so this is dropped.
	zol::log << "before" << zol::endl;
	zol::initlog("/tmp/test.log");
	EXPECT_FALSE(zol::log.IsEnabled());
	zol::log << "dropped" << 1 << zol::endl;
	// A long and an unsigned beyond int range print their full values.
	zol::log << zol::enable << "on " << 7 << ' ' << -3L << ' ' << 4000000000u << zol::endl;
	zol::log << zol::disable << "off" << zol::endl;
	zol::log << zol::enable << "again" << zol::endl;
	EXPECT_TRUE(zol::log.IsEnabled());

	EXPECT_EQ(root_.read("/tmp/test.log"), "on 7 -3 4000000000\nagain\n");
}

TEST_F(ZolLog, InitlogEmptiesTheNewFileAndClosesTheOld)
{
	root_.write("/tmp/test.log", "old content\n");
	zol::initlog("/tmp/test.log");
	EXPECT_EQ(root_.read("/tmp/test.log"), "");

	zol::log << zol::enable << "first" << zol::endl;
	zol::initlog("/tmp/second.log");
	// initlog leaves the log disabled, so "lost" is dropped.
	zol::log << "lost" << zol::endl;
	zol::log << zol::enable << "second" << zol::endl;
	// The switch closed test.log, so "first" was flushed to it.
	EXPECT_EQ(root_.read("/tmp/test.log"), "first\n");
	EXPECT_EQ(root_.read("/tmp/second.log"), "second\n");
}

/* A fresh log is created empty and stays so until it is enabled. */
TEST_F(ZolLog, NewLogIsEmptyUntilEnabled)
{
	root_.write("/tmp/transient.log", "from the last run\n");
	{
		// Constructing a zollog truncates its file; without enable, nothing is added.
		zol::zollog log("/tmp/transient.log");
		log << "nothing" << zol::endl;
	}
	EXPECT_EQ(root_.read("/tmp/transient.log"), "");
}

TEST_F(ZolLog, HexPersistsUntilDec)
{
	zol::initlog("/tmp/test.log");
	/* Applied while off: no effect. */
	zol::log << zol::hex;
	// The hex above was skipped, since a disabled log passes no manipulator to the stream, so 255
	// prints in decimal.
	zol::log << zol::enable << 255 << zol::endl;
	zol::log << zol::hex << 255 << zol::endl;
	/* A pointer keeps every bit of its word, 32 or 64. */
	zol::log << 4096u << ' ' << reinterpret_cast<void *>(UINTPTR_MAX) << zol::endl;
	zol::log << zol::dec << 255 << ' ' << reinterpret_cast<void *>(0x10) << zol::endl;

	// UINTPTR_MAX gives 2 * sizeof(void *) digits, 16 on a 64-bit build.
	EXPECT_EQ(root_.read("/tmp/test.log"),
		  "255\nff\n1000 " + std::string(2 * sizeof(void *), 'f') + "\n255 16\n");
}

/* A link planted under /tmp is not followed: the target stays untouched. */
TEST_F(ZolLog, DoesNotFollowLinks)
{
	root_.write("/victim", "precious\n");
	// O_NOFOLLOW makes the open fail, so the log gets no file and drops "written".
	ASSERT_EQ(symlink(root_.path("/victim").c_str(), root_.path("/tmp/link.log").c_str()), 0);
	zol::initlog("/tmp/link.log");
	zol::log << zol::enable << "written" << zol::endl;
	EXPECT_EQ(root_.read("/victim"), "precious\n");
}

TEST_F(ZolLog, LongPathsUnderTheRoot)
{
	// Longer than the 32-byte fileName_; the file is opened through hostPath_, which keeps the
	// whole path.
	std::string device = "/tmp/a-rather-long-log-file-name-of-more-than-32-bytes.log";
	zol::initlog(device.c_str());
	zol::log << zol::enable << "long" << zol::endl;
	EXPECT_EQ(root_.read(device), "long\n");
}

/* Insertions of concurrent writers never tear or corrupt one another. */
TEST_F(ZolLog, ConcurrentWriters)
{
	zol::initlog("/tmp/test.log");
	zol::log << zol::enable;

	constexpr int kThreads = 8;
	constexpr int kLines = 2000;
	std::vector<std::thread> writers;
	for (int t = 0; t < kThreads; t++) {
		// Each thread writes 2000 lines of 100 copies of its own letter; every hundredth line adds
		// an endl, whose extra newline yields the empty lines skipped below.
		writers.emplace_back([t] {
			std::string line(100, static_cast<char>('a' + t));
			line += '\n';
			for (int i = 0; i < kLines; i++) {
				zol::log << line.c_str();
				if (i % 100 == 0)
					zol::log << zol::endl;
			}
		});
	}
	for (std::thread &w : writers)
		w.join();
	zol::log << zol::disable;
	// Switching files closes test.log, flushing everything before it is read.
	zol::initlog("/tmp/other.log");

	std::istringstream text(root_.read("/tmp/test.log"));
	std::string line;
	int counts[kThreads] = {};
	int total = 0;
	while (std::getline(text, line)) {
		if (line.empty())
			continue;
		// A torn insertion would show as a wrong length or a mixed line.
		ASSERT_EQ(line.size(), 100u) << line;
		ASSERT_EQ(line.find_first_not_of(line[0]), std::string::npos) << line;
		counts[line[0] - 'a']++;
		total++;
	}
	EXPECT_EQ(total, kThreads * kLines);
	for (int count : counts)
		EXPECT_EQ(count, kLines);
}

} /* namespace */
