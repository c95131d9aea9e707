/*
 * Checks the nqFile calls against device paths inside a TempRoot whose fixture creates /opt/zol:
 * sizes, modification times, stat and file-system records, copying, symbolic links, the
 * close-on-exec flag and the unsupported attribute calls. touch sets a file's time from local
 * calendar fields through mktime, so the expected date and time strings hold in any time zone.
 * Copy correctness is a parameterised test over sizes on both sides of 1024 bytes.
 */
#include <errno.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "TempRoot.h"
#include "nqDisk.h"
#include "nqFile.h"

namespace fs = std::filesystem;

namespace
{

class NqFile : public testing::Test
{
protected:
	void SetUp() override { fs::create_directories(root_.path("/opt/zol")); }

	/* Sets the modification time of a device path to a local time. */
	time_t touch(const std::string &devicePath, int year, int month, int day, int hour,
		     int minute, int second)
	{
		struct tm local = {};
		local.tm_year = year - 1900;
		local.tm_mon = month - 1;
		local.tm_mday = day;
		local.tm_hour = hour;
		local.tm_min = minute;
		local.tm_sec = second;
		// -1 lets mktime decide whether daylight saving applies on that date.
		local.tm_isdst = -1;
		time_t t = mktime(&local);
		// Access and modification times both become t with no microseconds.
		struct timeval times[2] = { { t, 0 }, { t, 0 } };
		utimes(root_.path(devicePath).c_str(), times);
		return t;
	}

	TempRoot root_;
};

TEST_F(NqFile, SizeAndModificationTime)
{
	root_.write("/opt/zol/five", "12345");
	time_t t = touch("/opt/zol/five", 2021, 3, 4, 5, 6, 7);

	EXPECT_EQ(nqFileSize("/opt/zol/five"), 5);
	int fd = open(root_.path("/opt/zol/five").c_str(), O_RDONLY | O_CLOEXEC);
	EXPECT_EQ(nqFileSizeByFd(fd), 5);
	close(fd);

	int modified = 0, second = -1;
	EXPECT_EQ(nqFileTimeGet("/opt/zol/five", &modified, &second), 0);
	EXPECT_EQ(modified, static_cast<int>(t));
	EXPECT_EQ(second, 0);
	// Null output pointers are accepted.
	EXPECT_EQ(nqFileTimeGet("/opt/zol/five", nullptr, nullptr), 0);
}

TEST_F(NqFile, StatRecord)
{
	root_.write("/opt/zol/file", "abc");
	chmod(root_.path("/opt/zol/file").c_str(), 0640);
	touch("/opt/zol/file", 2021, 3, 4, 5, 6, 7);

	NqFileStat_s st;
	ASSERT_EQ(nqFileStat("/opt/zol/file", &st), 0);
	// Only owner permission bits show: the group read of 0640 is not reported.
	EXPECT_EQ(st.flags, NQ_FILE_REGULAR | NQ_FILE_OWNER_READ | NQ_FILE_OWNER_WRITE);
	EXPECT_EQ(st.size, 3u);
	// Time reads as HH:MM:SS and date as MM/DD/YYYY, from the local fields touch set.
	EXPECT_STREQ(st.time, "05:06:07");
	EXPECT_STREQ(st.date, "03/04/2021");
	EXPECT_EQ(st.month, 3);
	EXPECT_EQ(st.day, 4);
	EXPECT_EQ(st.year, 2021);
	EXPECT_EQ(st.hour, 5);
	EXPECT_EQ(st.minute, 6);
	EXPECT_EQ(st.second, 7);

	chmod(root_.path("/opt/zol").c_str(), 0700);
	ASSERT_EQ(nqFileStat("/opt/zol", &st), 0);
	EXPECT_EQ(st.flags, NQ_FILE_DIRECTORY | NQ_FILE_OWNER_READ | NQ_FILE_OWNER_WRITE |
				    NQ_FILE_OWNER_EXEC);

	/* The dot flag looks at the path as given. */
	char cwd[4096];
	ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
	ASSERT_EQ(chdir(root_.path("/opt").c_str()), 0);
	EXPECT_EQ(nqFileStat("./zol/file", &st), 0);
	EXPECT_TRUE(st.flags & NQ_FILE_DOT);
	EXPECT_EQ(chdir(cwd), 0);
}

TEST_F(NqFile, MissingFilesAndNullArguments)
{
	NqFileStat_s st;
	NqFsStat_s vfs;
	int modified;
	EXPECT_EQ(nqFileSize("/opt/zol/none"), -1);
	EXPECT_EQ(nqFileSize(nullptr), -1);
	EXPECT_EQ(nqFileSizeByFd(-1), -1);
	EXPECT_EQ(nqFileTimeGet("/opt/zol/none", &modified, nullptr), -1);
	EXPECT_EQ(nqFileTimeGet(nullptr, &modified, nullptr), -1);
	EXPECT_EQ(nqFileStat("/opt/zol/none", &st), -1);
	EXPECT_EQ(nqFileStat("/opt/zol", nullptr), -1);
	EXPECT_EQ(nqFileSystemStat("/opt/zol/none", &vfs), -1);
	EXPECT_EQ(nqFileSystemStat("/opt/zol", nullptr), -1);
	EXPECT_EQ(nqFileDelete("/opt/zol/none"), -1);
	EXPECT_EQ(nqDiskPathSize("/opt/zol/none"), 0u);
	EXPECT_EQ(nqDiskPathFree("/opt/zol/none"), 0u);
}

/* A file larger than an int can count is an error, not a wrapped size. */
TEST_F(NqFile, SizeBeyondInt)
{
	std::string path = root_.path("/opt/zol/big");
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
	ASSERT_GE(fd, 0);
	// 3LL << 30 is 3221225472 bytes, past INT_MAX 2147483647; ftruncate makes the file sparse, so
	// it takes no disk space.
	if (ftruncate(fd, 3LL << 30) < 0) {
		close(fd);
		GTEST_SKIP() << "no sparse file of 3 GiB here";
	}
	errno = 0;
	EXPECT_EQ(nqFileSizeByFd(fd), -1);
	EXPECT_EQ(errno, EOVERFLOW);
	close(fd);
	// The path form fails the same way, while nqFileStat carries the full size.
	EXPECT_EQ(nqFileSize("/opt/zol/big"), -1);
	NqFileStat_s st;
	EXPECT_EQ(nqFileStat("/opt/zol/big", &st), 0);
	EXPECT_EQ(st.size, 3u << 30);
}

TEST_F(NqFile, FileSystemOfThePath)
{
	// reserved starts at 1 so the check below proves nqFileSystemStat writes it as 0.
	NqFsStat_s vfs = { 1, 0, 0, 0 };
	ASSERT_EQ(nqFileSystemStat("/opt/zol", &vfs), 0);
	EXPECT_EQ(vfs.reserved, 0u);
	EXPECT_GT(vfs.blockSize, 0u);
	EXPECT_GT(vfs.blocks, 0u);
	EXPECT_LE(vfs.blocksAvailable, vfs.blocks);
	// nqDiskPathSize is the block size times the block count of the same file system.
	EXPECT_EQ(nqDiskPathSize("/opt/zol"), static_cast<uint64_t>(vfs.blockSize) * vfs.blocks);
}

class FileCopy : public NqFile, public testing::WithParamInterface<size_t>
{
};

/* Sizes around the 1024-byte pieces, over a longer old destination. */
TEST_P(FileCopy, CopiesEveryByte)
{
	std::string text;
	for (size_t i = 0; i < GetParam(); i++)
		text += static_cast<char>(i * 7 + i / 251);
	root_.write("/opt/zol/src", text);
	// A longer old destination makes the copy truncate; a leftover tail of 'x' would fail the
	// comparison.
	root_.write("/opt/zol/dst", std::string(6000, 'x'));

	EXPECT_EQ(nqFileCopy("/opt/zol/src", "/opt/zol/dst"), 0);
	EXPECT_EQ(root_.read("/opt/zol/dst"), text);
}

// Empty, one byte, one below, at and one above 1024, and 5000, which is four full 1024-byte pieces
// plus 904.
INSTANTIATE_TEST_SUITE_P(Sizes, FileCopy, testing::Values(0, 1, 1023, 1024, 1025, 5000));

TEST_F(NqFile, CopyNewFileMode)
{
	root_.write("/opt/zol/src", "abc");
	// umask 0 shows the mode nqFileCopy creates for a new file, 0644.
	mode_t old = umask(0);
	EXPECT_EQ(nqFileCopy("/opt/zol/src", "/opt/zol/new"), 0);
	umask(old);
	struct stat st;
	ASSERT_EQ(stat(root_.path("/opt/zol/new").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(NqFile, CopyFailures)
{
	root_.write("/opt/zol/src", "keep me");
	root_.write("/tmp/target", "untouched");
	symlink(root_.path("/tmp/target").c_str(), root_.path("/tmp/link").c_str());
	link(root_.path("/opt/zol/src").c_str(), root_.path("/opt/zol/hard").c_str());

	struct Case {
		const char *source;
		const char *destination;
	} cases[] = {
		{ "/opt/zol/none", "/opt/zol/dst" },
		{ "/opt/zol/src", "/opt/zol/nodir/dst" },
		{ "/opt/zol/src", "/opt/zol" },
		/* The same file under two names would be emptied before it is read. */
		{ "/opt/zol/src", "/opt/zol/src" },
		{ "/opt/zol/src", "/opt/zol/hard" },
		/* A link planted in /tmp is not written through. */
		{ "/opt/zol/src", "/tmp/link" },
		{ nullptr, "/opt/zol/dst" },
		{ "/opt/zol/src", nullptr },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(nqFileCopy(c.source, c.destination), -1)
			<< (c.source ? c.source : "null") << " -> "
			<< (c.destination ? c.destination : "null");
	}
	// No refused copy may have written to the source or through the link.
	EXPECT_EQ(root_.read("/opt/zol/src"), "keep me");
	EXPECT_EQ(root_.read("/tmp/target"), "untouched");
}

/* A copy that cannot write all of the file says so. */
TEST_F(NqFile, CopyWriteErrorFails)
{
	// /dev/full fails every write with ENOSPC, so the copy must return -1.
	if (access("/dev/full", W_OK) < 0)
		GTEST_SKIP() << "no /dev/full";
	root_.write("/opt/zol/src", std::string(3000, 'a'));
	symlink("/dev/full", root_.path("/opt/zol/full").c_str());
	EXPECT_EQ(nqFileCopy("/opt/zol/src", "/opt/zol/full"), -1);
}

TEST_F(NqFile, LinksStayInsideTheRoot)
{
	root_.write("/opt/zol/target", "through the link");
	// The test expects both a read through the host path and, below, the device path back from
	// nqFileReadLink.
	ASSERT_EQ(nqFileSymLink("/opt/zol/target", "/opt/zol/link"), 0);
	EXPECT_EQ(root_.read("/opt/zol/link"), "through the link");

	char buf[64];
	int n = nqFileReadLink("/opt/zol/link", buf, sizeof(buf));
	// 15 is the length of "/opt/zol/target".
	ASSERT_EQ(n, 15);
	EXPECT_EQ(std::string(buf, n), "/opt/zol/target");
	/* As readlink: cut to the buffer, no terminator. */
	EXPECT_EQ(nqFileReadLink("/opt/zol/link", buf, 4), 4);
	EXPECT_EQ(std::string(buf, 4), "/opt");

	// A relative target is stored and read back as given.
	ASSERT_EQ(nqFileSymLink("relative", "/opt/zol/rel"), 0);
	n = nqFileReadLink("/opt/zol/rel", buf, sizeof(buf));
	EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "relative");
	// A regular file is not a link, so reading it as one fails.
	EXPECT_EQ(nqFileReadLink("/opt/zol/target", buf, sizeof(buf)), -1);

	EXPECT_EQ(nqFileDelete("/opt/zol/link"), 0);
	EXPECT_FALSE(fs::exists(fs::symlink_status(root_.path("/opt/zol/link"))));
	// Deleting the link leaves its target in place.
	EXPECT_TRUE(fs::exists(root_.path("/opt/zol/target")));
}

TEST_F(NqFile, CloseOnExecFlag)
{
	int fds[2];
	ASSERT_EQ(pipe(fds), 0);
	EXPECT_EQ(nqFdSetCloexecFlag(fds[0], 1), 0);
	EXPECT_TRUE(fcntl(fds[0], F_GETFD) & FD_CLOEXEC);
	EXPECT_EQ(nqFdSetCloexecFlag(fds[0], 0), 0);
	EXPECT_FALSE(fcntl(fds[0], F_GETFD) & FD_CLOEXEC);
	close(fds[0]);
	close(fds[1]);
	// An invalid descriptor fails.
	EXPECT_EQ(nqFdSetCloexecFlag(-1, 1), -1);
}

TEST_F(NqFile, AttributesAndTimesAreNotSupported)
{
	root_.write("/opt/zol/file", "abc");
	// Each of the four calls returns -1, even on an existing file.
	EXPECT_EQ(nqFileStatAttrib("/opt/zol/file"), -1);
	EXPECT_EQ(nqFileTimeSet("/opt/zol/file"), -1);
	EXPECT_EQ(nqFileFStatAttrib(0), -1);
	EXPECT_EQ(nqFileFTimeSet(0), -1);
}

} /* namespace */
