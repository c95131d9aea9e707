/*
 * The board model mounted over a board tree's /sys, seen through the
 * file system calls the appliance makes.  Runs in fresh namespaces (nsrun),
 * where the mount is private to the test.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FreshNamespaces.h"

namespace
{

const std::string kScript = std::string(ZOL_SOURCE_DIR) + "/platform/board/boardmodel";

/* How long a command may take before the test takes it for hung. */
const int kHungMs = 30000;

/*
 * Runs the program and waits; its exit status, or -1.  One that has not
 * ended after kHungMs is killed and counts as -1: a hang fails the test
 * instead of stopping the suite.
 */
int run(const std::vector<std::string> &args, const std::function<void()> &inChild = nullptr,
	const std::string &errPath = "")
{
	pid_t pid = fork();
	if (pid < 0)
		return -1;
	if (pid == 0) {
		/* Opened first: what runs in the child may give up the right to. */
		if (!errPath.empty()) {
			int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			if (fd >= 0)
				dup2(fd, 2);
		}
		if (inChild)
			inChild();
		std::vector<char *> argv;
		for (const std::string &a : args)
			argv.push_back(const_cast<char *>(a.c_str()));
		argv.push_back(nullptr);
		execv(argv[0], argv.data());
		_exit(127);
	}
	int status;
	auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHungMs);
	pid_t got;
	while ((got = waitpid(pid, &status, WNOHANG)) == 0 &&
	       std::chrono::steady_clock::now() < end)
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	if (got == 0) {
		kill(pid, SIGKILL);
		waitpid(pid, &status, 0);
		ADD_FAILURE() << args[0] << " hung";
		return -1;
	}
	if (got != pid)
		return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::string &path)
{
	std::ifstream in(path);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	while (!done()) {
		if (std::chrono::steady_clock::now() >= end)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return true;
}

void writeFile(const std::string &path, const std::string &text)
{
	std::ofstream(path) << text;
}

/* A child of ours that is not the model: it sleeps until it is killed. */
pid_t stranger()
{
	pid_t pid = fork();
	if (pid == 0) {
		execl("/bin/sleep", "sleep", "600", (char *)nullptr);
		_exit(127);
	}
	return pid;
}

/* A child that answers "ok" on the tree's control socket, as if it were the model. */
pid_t strangerOnSocket(const std::string &path)
{
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_un addr = {};
	addr.sun_family = AF_UNIX;
	if (fd < 0 || path.size() >= sizeof(addr.sun_path))
		return -1;
	memcpy(addr.sun_path, path.c_str(), path.size() + 1);
	if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) < 0 || listen(fd, 8) < 0) {
		close(fd);
		return -1;
	}
	pid_t pid = fork();
	if (pid == 0) {
		for (;;) {
			int client = accept(fd, nullptr, nullptr);
			char buf[256];
			if (client >= 0 && read(client, buf, sizeof(buf)) >= 0 &&
			    write(client, "ok\n", 3) == 3)
				close(client);
		}
	}
	close(fd);
	return pid;
}

/* Not ended, and not a zombie: our own child that nobody has killed. */
bool running(pid_t pid)
{
	return waitpid(pid, nullptr, WNOHANG) == 0;
}

void end(pid_t pid)
{
	kill(pid, SIGKILL);
	waitpid(pid, nullptr, 0);
}

/* The model serving `root`, found by its command line; 0 if none runs. */
pid_t modelOf(const std::string &root)
{
	for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
		std::string name = entry.path().filename();
		if (name.find_first_not_of("0123456789") != std::string::npos)
			continue;
		std::string cmdline = readFile(entry.path().string() + "/cmdline");
		if (cmdline.find("boardmodeld") != std::string::npos &&
		    cmdline.find(std::string(1, '\0') + root + std::string(1, '\0')) !=
			    std::string::npos)
			return static_cast<pid_t>(std::stol(name));
	}
	return 0;
}

/* The process's state letter from /proc: 'T' when stopped. */
char stateOf(pid_t pid)
{
	std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
	size_t paren = stat.rfind(')');
	return paren == std::string::npos || paren + 2 >= stat.size() ? '?' : stat[paren + 2];
}

/* Gone, or a zombie: a process that is not ours to reap. */
bool ended(pid_t pid)
{
	char state = stateOf(pid);
	return state == '?' || state == 'Z';
}

class MountedBoard : public ::testing::Test
{
protected:
	void SetUp() override
	{
		/* The model's mount must stay private to the test. */
		ASSERT_TRUE(inFreshNamespaces()) << kNeedsFreshNamespaces;
		char tmpl[] = "/tmp/boardmount.XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(tmpl));
		root_ = tmpl;
		ASSERT_EQ(0, run({ "/bin/sh", ZOL_SOURCE_DIR "/platform/board/mkboard", root_,
				   ZOL_BINARY_DIR }));
		ASSERT_EQ(0, run({ "/bin/mkdir", "-p", root_ + "/var/run" }));
		/* ctl and stop run this build's model */
		setenv("BUILD_DIR", ZOL_BINARY_DIR, 1);
	}

	void TearDown() override
	{
		if (root_.empty())
			return;
		run({ kScript, "stop", root_ });
		std::error_code ec;
		std::filesystem::remove_all(root_, ec);
	}

	bool start() { return run({ kScript, "start", root_, ZOL_BINARY_DIR }) == 0 && mounted(); }

	bool mounted()
	{
		struct stat top, below;
		return stat(root_.c_str(), &top) == 0 && stat(sys("").c_str(), &below) == 0 &&
		       top.st_dev != below.st_dev;
	}

	std::string sys(const std::string &path) const { return root_ + "/sys" + path; }

	std::string read(const std::string &path)
	{
		int fd = open(sys(path).c_str(), O_RDONLY | O_CLOEXEC);
		if (fd < 0)
			return "(" + std::string(strerror(errno)) + ")";
		char buf[64];
		ssize_t n = ::read(fd, buf, sizeof(buf));
		close(fd);
		return n < 0 ? "(read failed)" : std::string(buf, n);
	}

	/* errno of the open or the one write, 0 on success. */
	int write(const std::string &path, const std::string &text, int flags = O_WRONLY)
	{
		int fd = open(sys(path).c_str(), flags | O_CLOEXEC, 0644);
		if (fd < 0)
			return errno;
		ssize_t n = ::write(fd, text.data(), text.size());
		int err = n < 0 ? errno : 0;
		close(fd);
		return err;
	}

	std::string root_;
};

const char kSpeed[] = "/bus/i2c/devices/1-004c/speed";
const char kFan[] = "/bus/i2c/devices/1-004c";

TEST_F(MountedBoard, AttributeFilesBehaveAsSysfs)
{
	ASSERT_TRUE(start());

	/* no new names, no writing of read-only attributes, inputs refuse */
	EXPECT_EQ(EACCES, write("/bus/i2c/devices/1-004c/fanspeed", "1", O_WRONLY | O_CREAT));
	EXPECT_FALSE(std::filesystem::exists(sys("/bus/i2c/devices/1-004c/fanspeed")));
	EXPECT_EQ(EACCES, write("/bus/i2c/devices/1-004c/temperature", "30"));
	EXPECT_EQ(EACCES, write("/bus/i2c/devices/2-0020/io_reg74", "0x03", O_RDWR));
	EXPECT_EQ(EPERM, write("/class/gpio/gpio27/value", "0"));
	EXPECT_EQ(EINVAL, write("/bus/i2c/devices/2-0020/format", "hdtv"));
	EXPECT_EQ(EPERM, unlink(sys(kSpeed).c_str()) == 0 ? 0 : errno);

	/* truncation changes nothing; one write is one store */
	int fd = open(sys(kSpeed).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
	ASSERT_GE(fd, 0);
	close(fd);
	EXPECT_EQ("24\n", read(kSpeed));
	EXPECT_EQ(0, write(kSpeed, "40", O_RDWR | O_TRUNC));
	EXPECT_EQ("40\n", read(kSpeed));
	EXPECT_EQ("0x07\n", read("/bus/i2c/devices/1-004c/tachcount_msb"));

	struct stat st;
	ASSERT_EQ(0, stat(sys("/bus/i2c/devices/1-004c/temperature").c_str(), &st));
	EXPECT_EQ(0444u, st.st_mode & 0777);
	ASSERT_EQ(0, stat(sys(kSpeed).c_str(), &st));
	EXPECT_EQ(0644u, st.st_mode & 0777);

	/* all of the fan driver's attributes, whatever the plain tree holds */
	int names = 0;
	for (const auto &entry : std::filesystem::directory_iterator(sys(kFan))) {
		(void)entry;
		names++;
	}
	EXPECT_EQ(45, names);
}

TEST_F(MountedBoard, EepromIsThePlainTreesFile)
{
	ASSERT_TRUE(start());
	std::string eeprom = sys("/bus/i2c/devices/1-0050/eeprom");
	int fd = open(eeprom.c_str(), O_RDWR | O_CLOEXEC);
	ASSERT_GE(fd, 0);
	EXPECT_EQ(6, pwrite(fd, "\x02\x1a\x2b\x0b\x0b\x01", 6, 24));
	char back[6] = {};
	EXPECT_EQ(6, pread(fd, back, 6, 24));
	EXPECT_EQ(0, memcmp(back, "\x02\x1a\x2b\x0b\x0b\x01", 6));
	close(fd);
	struct stat st;
	ASSERT_EQ(0, stat(eeprom.c_str(), &st));
	EXPECT_EQ(32768, st.st_size);

	ASSERT_EQ(0, run({ kScript, "stop", root_ }));
	EXPECT_FALSE(mounted());
	fd = open(eeprom.c_str(), O_RDONLY | O_CLOEXEC);
	ASSERT_GE(fd, 0);
	EXPECT_EQ(6, pread(fd, back, 6, 24));
	EXPECT_EQ(0, memcmp(back, "\x02\x1a\x2b\x0b\x0b\x01", 6));
	close(fd);
}

TEST_F(MountedBoard, ControlChangesTheSource)
{
	ASSERT_TRUE(start());
	EXPECT_EQ("hdmi\n", read("/bus/i2c/devices/2-0020/format"));
	EXPECT_EQ(0, run({ kScript, "ctl", root_, "unplug" }));
	EXPECT_EQ("none\n", read("/bus/i2c/devices/2-0020/format"));
	EXPECT_EQ(0, run({ kScript, "ctl", root_, "input", "vga", "640x480p@60" }));
	EXPECT_EQ(0, run({ kScript, "ctl", root_, "plug" }));
	EXPECT_EQ("vga\n", read("/bus/i2c/devices/2-0020/format"));
	EXPECT_EQ("0x9C\n", read("/bus/i2c/devices/2-0022/cp_regB1"));
	EXPECT_EQ(1, run({ kScript, "ctl", root_, "input", "hdtv" }));
}

TEST_F(MountedBoard, ModelEndsWithItsOwner)
{
	/* the shell that starts it is its owner, and ends at once */
	ASSERT_EQ(0, run({ "/bin/sh", "-c", kScript + " start " + root_ + " " + ZOL_BINARY_DIR }));
	EXPECT_TRUE(waitFor([this] { return !mounted(); }, 10000));
}

TEST_F(MountedBoard, WithoutFuseStartSaysSo)
{
	std::string err = root_ + "/start.err";
	std::string blank = root_ + "/blank";
	ASSERT_EQ(0, run({ "/bin/sh", "-c", ": >" + blank }));
	/* hide the FUSE device in a mount namespace of the child's own */
	int status = run(
		{ kScript, "start", root_, ZOL_BINARY_DIR },
		[&blank] {
			if (unshare(CLONE_NEWNS) < 0 ||
			    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) < 0 ||
			    mount(blank.c_str(), "/dev/fuse", nullptr, MS_BIND, nullptr) < 0)
				_exit(99);
		},
		err);
	EXPECT_EQ(1, status);
	std::string text = readFile(err);
	EXPECT_NE(std::string::npos, text.find("no /dev/fuse")) << text;
	EXPECT_FALSE(mounted());
}

/* A process id kept in the tree may belong to anyone by the time it is read. */
TEST_F(MountedBoard, StopSignalsOnlyTheModel)
{
	for (bool model : { false, true }) {
		SCOPED_TRACE(model ? "with a model" : "without a model");
		if (model) {
			ASSERT_TRUE(start());
		}
		pid_t other = stranger();
		ASSERT_GT(other, 0);
		writeFile(root_ + "/var/run/board-model.pid", std::to_string(other) + "\n");
		EXPECT_EQ(0, run({ kScript, "stop", root_ }));
		EXPECT_FALSE(mounted());
		EXPECT_TRUE(running(other));
		end(other);
	}
}

TEST_F(MountedBoard, StopLeavesAStrangerOnTheSocketAlone)
{
	pid_t other = strangerOnSocket(root_ + "/var/run/board-model.sock");
	ASSERT_GT(other, 0);
	EXPECT_EQ(1, run({ kScript, "stop", root_ }));
	EXPECT_TRUE(running(other));
	end(other);
}

/* Programs run from the build, never from a path that the tree names. */
TEST_F(MountedBoard, RunsOnlyTheBuildsModel)
{
	std::string planted = root_ + "/planted";
	std::string ran = root_ + "/planted.ran";
	writeFile(planted, "#!/bin/sh\n: >" + ran + "\n");
	ASSERT_EQ(0, chmod(planted.c_str(), 0755));
	ASSERT_TRUE(start());
	writeFile(root_ + "/var/run/board-model.bin", planted + "\n");

	EXPECT_EQ(0, run({ kScript, "ctl", root_, "status" }));
	EXPECT_EQ(0, run({ kScript, "stop", root_ }));
	EXPECT_FALSE(mounted());
	EXPECT_FALSE(std::filesystem::exists(ran));
}

/*
 * A relink writes the program anew under the same path while the model
 * runs.  Asked, the model ends by itself; one that ignores the request (its
 * SIGTERM ignored from birth) is killed once it has shown to be the build's.
 */
TEST_F(MountedBoard, StopsAModelAfterARebuild)
{
	std::string build = root_ + "/build";
	std::string bin = build + "/platform/board/model/boardmodeld";
	ASSERT_EQ(0, run({ "/bin/mkdir", "-p", build + "/platform/board/model" }));
	/* As a linker does it: a new file, renamed over the old one. */
	auto relink = [&bin](const std::string &from) {
		return run({ "/bin/cp", from, bin + ".new" }) == 0 &&
		       rename((bin + ".new").c_str(), bin.c_str()) == 0;
	};
	for (bool deaf : { false, true }) {
		SCOPED_TRACE(deaf ? "a model that does not end" : "a model that ends");
		ASSERT_TRUE(relink(ZOL_BINARY_DIR "/platform/board/model/boardmodeld"));
		ASSERT_EQ(0, run({ kScript, "start", root_, build },
				 [deaf] { signal(SIGTERM, deaf ? SIG_IGN : SIG_DFL); }));
		ASSERT_TRUE(mounted());
		pid_t model = modelOf(root_);
		ASSERT_GT(model, 0);

		ASSERT_TRUE(relink(bin));
		std::string err = root_ + "/stop.err";
		EXPECT_EQ(0, run(
				     { kScript, "stop", root_ },
				     [&build] { setenv("BUILD_DIR", build.c_str(), 1); }, err))
			<< readFile(err);
		EXPECT_FALSE(mounted());
		/* Reaped by whoever took it in when it went to the background. */
		EXPECT_TRUE(waitFor([model] { return ended(model); }, 5000));
	}
}

/* Stopped by a signal, a model's socket still takes connections and lines. */
TEST_F(MountedBoard, StopGivesUpOnASilentModel)
{
	ASSERT_TRUE(start());
	pid_t model = modelOf(root_);
	ASSERT_GT(model, 0);
	ASSERT_EQ(0, kill(model, SIGSTOP));
	ASSERT_TRUE(waitFor([model] { return stateOf(model) == 'T'; }, 5000));

	std::string err = root_ + "/stop.err";
	EXPECT_EQ(1, run({ kScript, "stop", root_ }, nullptr, err));
	std::string text = readFile(err);
	EXPECT_NE(std::string::npos, text.find("does not answer")) << text;
	EXPECT_NE(std::string::npos, text.find(std::to_string(model))) << text;
	EXPECT_EQ('T', stateOf(model)) << "the model was not left as it was";

	/* Once it runs again it reads the queued "stop" and ends by itself. */
	ASSERT_EQ(0, kill(model, SIGCONT));
	EXPECT_TRUE(waitFor([this] { return !mounted(); }, 10000));
}

/* The socket is the root's, mode 0660: nobody else may ask the model anything. */
TEST_F(MountedBoard, StopWithoutAccessFails)
{
	ASSERT_TRUE(start());
	ASSERT_EQ(0, chmod(root_.c_str(), 0755));
	std::string err = root_ + "/stop.err";
	int status = run(
		{ kScript, "stop", root_ },
		[] {
			if (setgroups(0, nullptr) < 0 || setgid(65534) < 0 || setuid(65534) < 0)
				_exit(99);
		},
		err);
	std::string text = readFile(err);
	if (status == 126 || status == 127)
		GTEST_SKIP() << "nobody cannot run the build's programs from here: " << text;
	EXPECT_EQ(1, status);
	EXPECT_NE(std::string::npos, text.find(strerror(EACCES))) << text;
	EXPECT_TRUE(mounted());
	EXPECT_EQ(0, run({ kScript, "stop", root_ }));
	EXPECT_FALSE(mounted());
}

/* The model makes the directories it needs in a tree that lacks them. */
TEST_F(MountedBoard, StartsOnATreeWithoutVar)
{
	std::error_code ec;
	std::filesystem::remove_all(root_ + "/var", ec);
	ASSERT_FALSE(ec);
	EXPECT_TRUE(start());
	EXPECT_TRUE(std::filesystem::exists(root_ + "/var/run/board-model.sock"));
	EXPECT_TRUE(std::filesystem::is_directory(root_ + "/var/log"));
}

} /* namespace */
