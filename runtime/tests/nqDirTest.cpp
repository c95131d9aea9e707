/*
 * Exercises the nqDir directory calls and the nqDisk clean and size calls on device paths inside a
 * TempRoot. The fixture first creates /opt/zol/user so the clean tests can check it survives. Its
 * helpers look at the host side directly: exists does not follow links, and names lists a
 * directory without "." and "..". Disk reuses the same fixture. The size test forks a child that
 * takes a mount namespace of its own, mounts tmpfs file systems of known size, measures, and sends
 * a DiskSizes record back through a pipe for the parent to check.
 */
#include <errno.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempRoot.h"
#include "nqDir.h"
#include "nqDisk.h"

namespace fs = std::filesystem;

namespace
{

class NqDir : public testing::Test
{
protected:
	void SetUp() override { fs::create_directories(root_.path("/opt/zol/user")); }

	void mkdirs(const std::string &devicePath)
	{
		fs::create_directories(root_.path(devicePath));
	}

	bool exists(const std::string &devicePath) const
	{
		// symlink_status makes a link count as present by itself, even when its target is gone,
		// rather than following it.
		return fs::exists(fs::symlink_status(root_.path(devicePath)));
	}

	std::set<std::string> names(const std::string &devicePath) const
	{
		std::set<std::string> out;
		for (const fs::directory_entry &e : fs::directory_iterator(root_.path(devicePath)))
			out.insert(e.path().filename());
		return out;
	}

	TempRoot root_;
};

TEST_F(NqDir, ReadGivesEveryEntryWithItsType)
{
	mkdirs("/opt/d/sub");
	root_.write("/opt/d/file", "x");
	// The relative target "file" resolves beside the link, inside /opt/d.
	symlink("file", root_.path("/opt/d/link").c_str());
	mkfifo(root_.path("/opt/d/fifo").c_str(), 0600);

	NqDir_s dir;
	ASSERT_EQ(nqDirOpen("/opt/d", &dir), 0);
	std::map<std::string, int> seen;
	NqDirEntry_s entry = {};
	while (nqDirRead(&dir, &entry) == 0)
		seen[entry.name] = entry.type;
	EXPECT_EQ(nqDirClose(&dir), 0);

	// Unlike the names helper, nqDirRead also returns "." and "..".
	std::map<std::string, int> expected = {
		{ ".", NQ_DIR_DIRECTORY },  { "..", NQ_DIR_DIRECTORY }, { "sub", NQ_DIR_DIRECTORY },
		{ "file", NQ_DIR_REGULAR }, { "link", NQ_DIR_LINK },	{ "fifo", NQ_DIR_FIFO },
	};
	EXPECT_EQ(seen, expected);
}

TEST_F(NqDir, OpenFailures)
{
	root_.write("/opt/file", "x");
	NqDir_s dir;
	EXPECT_EQ(nqDirOpen("/opt/none", &dir), -1);
	// A regular file is refused as well as a missing path.
	EXPECT_EQ(nqDirOpen("/opt/file", &dir), -1);
	EXPECT_EQ(nqDirOpen(nullptr, &dir), -1);
	EXPECT_EQ(nqDirOpen("/opt", nullptr), -1);
}

/* "." and ".." are tried as well and stay; only what else stays fails the clean. */
TEST_F(NqDir, Clean)
{
	struct Case {
		const char *what;
		bool nonEmptySub;
		int rc;
	} cases[] = { { "files and an empty directory", false, 0 },
		      { "a directory with something in it", true, -1 } };
	// Each case rebuilds /opt/c and removes it at the end, so the second case does not see the
	// first one's leftovers.
	for (const Case &c : cases) {
		mkdirs("/opt/c/empty");
		root_.write("/opt/c/a", "1");
		root_.write("/opt/c/b", "2");
		if (c.nonEmptySub) {
			mkdirs("/opt/c/full");
			root_.write("/opt/c/full/inner", "3");
		}
		// Clean removes files and empty subdirectories but does not recurse, so "full" with its
		// inner file stays and the result is -1.
		EXPECT_EQ(nqDirClean("/opt/c"), c.rc) << c.what;
		std::set<std::string> left =
			c.nonEmptySub ? std::set<std::string>{ "full" } : std::set<std::string>{};
		EXPECT_EQ(names("/opt/c"), left) << c.what;
		// The clean must not reach the fixture's user directory outside /opt/c.
		EXPECT_TRUE(exists("/opt/zol/user")) << c.what;
		fs::remove_all(root_.path("/opt/c"));
	}
	EXPECT_EQ(nqDirClean("/opt/none"), -1);
	EXPECT_EQ(nqDirClean(nullptr), -1);
}

/* Everything below goes; what links point to outside stays. */
TEST_F(NqDir, DeleteRemovesTheTreeNotLinkTargets)
{
	mkdirs("/opt/outside/dir");
	root_.write("/opt/outside/file", "keep");
	root_.write("/opt/outside/dir/inner", "keep");
	mkdirs("/opt/tree/a/b/c");
	root_.write("/opt/tree/a/b/c/deep", "x");
	root_.write("/opt/tree/top", "x");
	// Absolute host paths make the links resolve; deleting the tree must remove the links and not
	// walk into their targets.
	symlink(root_.path("/opt/outside/dir").c_str(), root_.path("/opt/tree/a/dirlink").c_str());
	symlink(root_.path("/opt/outside/file").c_str(), root_.path("/opt/tree/filelink").c_str());

	EXPECT_EQ(nqDirDelete("/opt/tree"), 0);
	EXPECT_FALSE(exists("/opt/tree"));
	EXPECT_EQ(root_.read("/opt/outside/file"), "keep");
	EXPECT_EQ(root_.read("/opt/outside/dir/inner"), "keep");

	mkdirs("/opt/again/x");
	EXPECT_EQ(nqDirRemoveRecursively("/opt/again"), 0);
	EXPECT_FALSE(exists("/opt/again"));
}

TEST_F(NqDir, DeleteFailures)
{
	root_.write("/opt/file", "x");
	// A link to a directory is refused rather than followed, which the check on /opt/zol/user
	// below confirms.
	symlink(root_.path("/opt/zol").c_str(), root_.path("/opt/dirlink").c_str());
	const char *cases[] = { nullptr, "/opt/none", "/opt/file", "/opt/dirlink" };
	for (const char *path : cases)
		EXPECT_EQ(nqDirDelete(path), -1) << (path ? path : "null");
	EXPECT_TRUE(exists("/opt/file"));
	EXPECT_TRUE(exists("/opt/zol/user"));
}

TEST_F(NqDir, CopyTakesRegularFilesOnly)
{
	mkdirs("/opt/src/sub");
	root_.write("/opt/src/a", "alpha");
	root_.write("/opt/src/b", std::string(3000, 'b'));
	root_.write("/opt/src/sub/c", "skipped");
	mkdirs("/opt/dst");

	EXPECT_EQ(nqDirCopy("/opt/src", "/opt/dst"), 0);
	EXPECT_EQ(names("/opt/dst"), (std::set<std::string>{ "a", "b" }));
	EXPECT_EQ(root_.read("/opt/dst/a"), "alpha");
	EXPECT_EQ(root_.read("/opt/dst/b"), std::string(3000, 'b'));
}

TEST_F(NqDir, CopyFailures)
{
	mkdirs("/opt/src");
	root_.write("/opt/src/a", "alpha");
	struct Case {
		const char *source;
		const char *destination;
	} cases[] = { { "/opt/none", "/opt/zol" },
		      { "/opt/src", "/opt/nodir" },
		      { "/opt/src", "/opt/src" },
		      { nullptr, "/opt/zol" } };
	// Copying a directory onto itself is among the refused cases, and the source file must come
	// through every failure unchanged.
	for (const Case &c : cases)
		EXPECT_EQ(nqDirCopy(c.source, c.destination), -1)
			<< (c.source ? c.source : "null") << " -> " << c.destination;
	EXPECT_EQ(root_.read("/opt/src/a"), "alpha");
}

TEST_F(NqDir, ListWritesOneNamePerLine)
{
	root_.write("/opt/zol/user/one", "1");
	root_.write("/opt/zol/user/two", "2");
	int fds[2];
	ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
	EXPECT_EQ(nqDirList(fds[1], "/opt/zol/user"), 0);
	close(fds[1]);
	std::string text;
	char buf[256];
	ssize_t n;
	while ((n = read(fds[0], buf, sizeof(buf))) > 0)
		text.append(buf, n);
	close(fds[0]);

	std::multiset<std::string> lines;
	size_t start = 0;
	// Splits on '\n'; start ends equal to the text size only when the last name is followed by a
	// line break.
	for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
		lines.insert(text.substr(start, end - start));
	EXPECT_EQ(start, text.size()) << text;
	EXPECT_EQ(lines, (std::multiset<std::string>{ ".", "..", "one", "two" }));

	EXPECT_EQ(nqDirList(fds[1], "/opt/zol/user"), -1);
	EXPECT_EQ(nqDirList(1, "/opt/none"), -1);
}

TEST_F(NqDir, MakeAndRemove)
{
	// With umask 0 the mode seen is exactly the one nqDirMake asks for, 0755.
	mode_t old = umask(0);
	EXPECT_EQ(nqDirMake("/opt/made"), 0);
	umask(old);
	struct stat st;
	ASSERT_EQ(stat(root_.path("/opt/made").c_str(), &st), 0);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	EXPECT_EQ(st.st_mode & 07777, 0755u);
	EXPECT_EQ(nqDirMake("/opt/made"), -1);

	root_.write("/opt/made/f", "x");
	EXPECT_EQ(nqDirRemove("/opt/made"), -1);
	fs::remove(root_.path("/opt/made/f"));
	EXPECT_EQ(nqDirRemove("/opt/made"), 0);
	EXPECT_FALSE(exists("/opt/made"));
}

/* The working directory reads back as the device path it was changed to. */
TEST_F(NqDir, ChangeAndGet)
{
	char cwd[4096];
	ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));

	char buf[NQ_DIR_GET_SIZE];
	EXPECT_EQ(nqDirChange("/opt/zol"), 0);
	EXPECT_EQ(nqDirGet(buf), 0);
	// nqDirGet gives the path without the root prefix.
	EXPECT_STREQ(buf, "/opt/zol");
	EXPECT_EQ(nqDirChange("user"), 0);
	EXPECT_EQ(nqDirGet(buf), 0);
	EXPECT_STREQ(buf, "/opt/zol/user");
	EXPECT_EQ(nqDirChange("/opt/none"), -1);

	/* Longer than the buffer: an error, not a cut path. */
	std::string deep = "/opt";
	// "/opt" plus 27 segments of 11 characters makes 301 characters.
	while (deep.size() < 300)
		deep += "/0123456789";
	mkdirs(deep);
	EXPECT_EQ(nqDirChange(deep.c_str()), 0);
	errno = 0;
	EXPECT_EQ(nqDirGet(buf), -1);
	EXPECT_EQ(errno, ERANGE);

	// Restores the process working directory so later tests and TempRoot's removal do not run
	// inside the removed tree.
	EXPECT_EQ(chdir(cwd), 0);
}

class Disk : public NqDir
{
};

TEST_F(Disk, CleanEmptiesTheUserDirectoryAndDropsTheToken)
{
	struct Case {
		const char *what;
		bool token;
		bool userDir;
		int rc;
	} cases[] = {
		{ "with token", true, true, 0 },
		/* The result is that of removing the token. */
		{ "without token", false, true, -1 },
		{ "without user directory", true, false, -1 },
	};
	// Each case sets up its own state, and the end of the loop removes the token and recreates
	// /opt/zol/user for the next case.
	for (const Case &c : cases) {
		if (c.userDir) {
			mkdirs("/opt/zol/user/sub");
			root_.write("/opt/zol/user/a", "1");
			root_.write("/opt/zol/user/b", "2");
		} else {
			fs::remove_all(root_.path("/opt/zol/user"));
		}
		if (c.token)
			root_.write("/opt/zol/PROG.TKN", "t");

		EXPECT_EQ(nqDiskClean(), c.rc) << c.what;
		if (c.userDir) {
			EXPECT_TRUE(names("/opt/zol/user").empty()) << c.what;
			EXPECT_FALSE(exists("/opt/zol/PROG.TKN")) << c.what;
		} else {
			EXPECT_TRUE(exists("/opt/zol/PROG.TKN")) << c.what;
		}
		fs::remove(root_.path("/opt/zol/PROG.TKN"));
		mkdirs("/opt/zol/user");
	}
}

/* A user entry that cannot go fails the clean, though the token went. */
TEST_F(Disk, CleanReportsWhatStays)
{
	mkdirs("/opt/zol/user/full");
	root_.write("/opt/zol/user/full/inner", "x");
	root_.write("/opt/zol/PROG.TKN", "t");
	EXPECT_EQ(nqDiskClean(), -1);
	EXPECT_TRUE(exists("/opt/zol/user/full/inner"));
	EXPECT_FALSE(exists("/opt/zol/PROG.TKN"));
}

/* What SizesOfTheUserFileSystem measures in its child. */
struct DiskSizes {
	// DiskSizes is sent as raw bytes over a pipe, so it holds only plain integers.
	uint64_t rootSize;
	uint64_t userSize;
	uint64_t size;
	uint64_t free;
	uint64_t userFree;
	uint64_t freeAfterWrite;
	uint64_t freeWithoutUser;
	uint64_t sizeWithoutUser;
};

constexpr uint64_t kMiB = 1024 * 1024;
// 64 KiB written into the user file system, to see its free space drop by that much.
constexpr uint64_t kWritten = 64 * 1024;

/*
 * Puts "/" and the user directory on file systems of known sizes, 4 and 1
 * MiB, in a mount namespace of its own, and measures.  Another test
 * writing to the host's disk at the same time then changes nothing.
 * False when the namespace or the mounts cannot be had.
 */
bool measureOnOwnFileSystems(const TempRoot &root, DiskSizes *out)
{
	const std::string user = root.path("/opt/zol/user");

	// unshare(CLONE_NEWNS) needs mount privileges; marking "/" recursively private keeps the tmpfs
	// mounts below from propagating back to the host namespace.
	if (unshare(CLONE_NEWNS) < 0 ||
	    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) < 0 ||
	    mount("tmpfs", root.dir().c_str(), "tmpfs", 0, "size=4m") < 0)
		return false;
	std::error_code ec;
	fs::create_directories(user, ec);
	// A second, 1 MiB tmpfs over the user directory makes it a separate file system.
	if (ec || mount("tmpfs", user.c_str(), "tmpfs", 0, "size=1m") < 0)
		return false;

	out->rootSize = nqDiskPathSize("/");
	out->userSize = nqDiskPathSize(NQ_USER_DIR);
	out->size = nqDiskSize();
	out->free = nqDiskFree();
	out->userFree = nqDiskPathFree(NQ_USER_DIR);

	std::string bytes(kWritten, 'x');
	root.write("/opt/zol/user/file", bytes);
	out->freeAfterWrite = nqDiskFree();

	// With the user mount gone and its directory removed, the later readings show how the sums
	// behave without NQ_USER_DIR.
	if (umount(user.c_str()) < 0 || rmdir(user.c_str()) < 0)
		return false;
	out->freeWithoutUser = nqDiskFree();
	out->sizeWithoutUser = nqDiskSize();
	return true;
}

TEST_F(Disk, SizesOfTheUserFileSystem)
{
	int fds[2];
	ASSERT_EQ(pipe(fds), 0);
	// Forking keeps the new namespace and mounts inside the child, away from the parent and the
	// other tests.
	pid_t pid = fork();
	ASSERT_GE(pid, 0);
	if (pid == 0) {
		close(fds[0]);
		DiskSizes sizes = {};
		bool ok = measureOnOwnFileSystems(root_, &sizes);
		ssize_t n = write(fds[1], &sizes, sizeof(sizes));
		// _exit ends the child without running the parent's exit handlers or gtest teardown; the
		// exit code reports whether measuring and sending both worked.
		_exit(ok && n == static_cast<ssize_t>(sizeof(sizes)) ? 0 : 1);
	}
	close(fds[1]);
	DiskSizes sizes = {};
	ssize_t n = read(fds[0], &sizes, sizeof(sizes));
	close(fds[0]);
	int status = 0;
	ASSERT_EQ(waitpid(pid, &status, 0), pid);
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
		<< "no private mount namespace with tmpfs mounts here";
	ASSERT_EQ(n, static_cast<ssize_t>(sizeof(sizes)));

	EXPECT_EQ(sizes.rootSize, 4 * kMiB);
	EXPECT_EQ(sizes.userSize, 1 * kMiB);
	// Worked numbers: size is 4 + 1 = 5 MiB, free is the user file system's 1 MiB, and after the
	// write 1048576 - 65536 = 983040 bytes remain.
	EXPECT_EQ(sizes.size, 5 * kMiB);
	EXPECT_EQ(sizes.free, 1 * kMiB);
	EXPECT_EQ(sizes.userFree, sizes.free);
	EXPECT_EQ(sizes.freeAfterWrite, 1 * kMiB - kWritten);

	/* Without the user directory only "/" counts. */
	EXPECT_EQ(sizes.freeWithoutUser, 0u);
	EXPECT_EQ(sizes.sizeWithoutUser, 4 * kMiB);
}

} /* namespace */
