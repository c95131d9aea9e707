/*
 * Builds a private board tree with the mkboard script in a temporary directory and runs zolsh
 * against it as a child process, with standard input on a pipe, standard output and error in files
 * under that directory, and ZOL_ROOT pointing at the tree. The polling helpers re-read a whole
 * file every 5 ms until it holds the text or the deadline passes. A ZolshProcess must be started
 * before send, waitPrompts or finish are useful, and it holds a reference to its BoardRoot, which
 * must therefore outlive it.
 */
#include "ZolshHarness.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "nqTime.h"

extern char **environ;

namespace
{

// Runs argv[0] with the test's environment and waits for it, retrying on EINTR; the exit code, or
// -1 when spawning fails or a signal ended it.
int runCommand(const char *const argv[])
{
	pid_t pid;
	if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
		return -1;
	int status;
	while (waitpid(pid, &status, 0) < 0) {
		if (errno != EINTR)
			return -1;
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

size_t countOf(const std::string &text, const std::string &needle)
{
	size_t n = 0;
	// Counts non-overlapping matches: the search resumes after the whole needle, so "aa" is found
	// twice in "aaaa".
	for (size_t pos = text.find(needle); pos != std::string::npos;
	     pos = text.find(needle, pos + needle.size()))
		n++;
	return n;
}

} /* namespace */

std::string readFile(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

bool waitForText(const std::string &path, const std::string &needle, int timeoutMs)
{
	int64_t deadline = nqNowMs() + timeoutMs;
	// A do-while, so the file is read at least once even with a zero timeout; a file not yet there
	// reads as empty and the polling goes on.
	do {
		if (readFile(path).find(needle) != std::string::npos)
			return true;
		usleep(5000);
	} while (nqNowMs() < deadline);
	return false;
}

bool enterFreshIpcNamespace()
{
	return unshare(CLONE_NEWIPC) == 0;
}

BoardRoot::BoardRoot() : ok_(false)
{
	char tmpl[] = "/tmp/zolsh-test.XXXXXX";
	// On failure dir_ stays empty, so ok() is false and the destructor removes nothing.
	if (!mkdtemp(tmpl))
		return;
	dir_ = tmpl;
	root_ = dir_ + "/root";

	std::string mkboard = std::string(ZOL_SOURCE_DIR) + "/platform/board/mkboard";
	const char *argv[] = { "/bin/sh", mkboard.c_str(), root_.c_str(), ZOL_BINARY_DIR, nullptr };
	ok_ = runCommand(argv) == 0;

	/* The fan controller's tachometer, which the static tree lacks. */
	if (ok_ && !exists("/sys/bus/i2c/devices/1-004c/tachcount_lsb")) {
		write("/sys/bus/i2c/devices/1-004c/tachcount_lsb", "0xB8\n");
		write("/sys/bus/i2c/devices/1-004c/tachcount_msb", "0x0B\n");
	}
}

BoardRoot::~BoardRoot()
{
	if (dir_.empty())
		return;
	const char *argv[] = { "/bin/rm", "-rf", dir_.c_str(), nullptr };
	runCommand(argv);
}

std::string BoardRoot::path(const std::string &devicePath) const
{
	return root_ + devicePath;
}

std::string BoardRoot::read(const std::string &devicePath) const
{
	return readFile(path(devicePath));
}

void BoardRoot::write(const std::string &devicePath, const std::string &content) const
{
	// Creates the file when it is missing and replaces its whole content.
	std::ofstream out(path(devicePath), std::ios::binary | std::ios::trunc);
	out << content;
}

bool BoardRoot::exists(const std::string &devicePath) const
{
	struct stat st;
	// lstat, so a dangling symlink still counts as existing.
	return lstat(path(devicePath).c_str(), &st) == 0;
}

void BoardRoot::remove(const std::string &devicePath) const
{
	unlink(path(devicePath).c_str());
}

ZolshProcess::ZolshProcess(const BoardRoot &board, const char *name)
    : board_(board), outPath_(board.dir() + "/" + name + ".out"),
      errPath_(board.dir() + "/" + name + ".err"), pid_(-1), input_(-1), errStart_(0)
{
}

ZolshProcess::~ZolshProcess()
{
	closeInput();
	if (pid_ > 0) {
		kill(pid_, SIGKILL);
		waitpid(pid_, nullptr, 0);
	}
}

bool ZolshProcess::start(bool waitReady)
{
	/* The log of an earlier console would tell of a task that is gone. */
	if (waitReady)
		board_.remove("/tmp/cli.log");

	// Both ends are close-on-exec; the dup2 onto descriptor 0 leaves the child only the read end,
	// so closing input_ here later reaches zolsh as end of input.
	int fds[2];
	if (pipe2(fds, O_CLOEXEC) < 0)
		return false;

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
	posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(),
					 O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(),
					 O_WRONLY | O_CREAT | O_TRUNC, 0644);

	std::string zolsh = std::string(ZOL_BINARY_DIR) + "/console/zolsh";
	std::string rootVar = "ZOL_ROOT=" + board_.root();
	const char *plain[] = { zolsh.c_str(), nullptr };
	const char *ownProc[] = { kUnshare, "--mount-proc", "--", zolsh.c_str(), nullptr };
	const char *const *argv = ownProc_ ? ownProc : plain;
	// The child gets only these two variables, not the test's environment.
	const char *envp[] = { rootVar.c_str(), "PATH=/usr/bin:/bin", nullptr };

	int ret = posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char **>(argv),
			      const_cast<char **>(envp));
	posix_spawn_file_actions_destroy(&actions);
	// The parent's copy of the read end is closed whatever the spawn's outcome.
	close(fds[0]);
	if (ret != 0) {
		pid_ = -1;
		close(fds[1]);
		return false;
	}
	input_ = fds[1];

	if (!waitReady)
		return true;
	if (!waitForText(board_.path("/tmp/cli.log"), "CliAppTask::run", 10000))
		return false;
	// Standard error up to here is the start-up output; err() returns only what follows it.
	errStart_ = readFile(errPath_).size();
	return true;
}

void ZolshProcess::send(const std::string &text)
{
	size_t done = 0;
	// Loops over short writes and retries EINTR; any other failure drops the rest of the text.
	while (input_ >= 0 && done < text.size()) {
		ssize_t n = write(input_, text.data() + done, text.size() - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		done += n;
	}
}

void ZolshProcess::closeInput()
{
	if (input_ >= 0)
		close(input_);
	input_ = -1;
}

bool ZolshProcess::waitPrompts(int count, int timeoutMs)
{
	int64_t deadline = nqNowMs() + timeoutMs;
	do {
		// Counts prompts over the whole output so far, so `count` includes the one shown at start.
		if (countOf(readFile(outPath_), "zolsh> ") >= static_cast<size_t>(count))
			return true;
		usleep(5000);
	} while (nqNowMs() < deadline);
	return false;
}

int ZolshProcess::finish(int timeoutMs)
{
	// Closing input first gives zolsh end of input, which is how the tests make it exit.
	closeInput();
	if (pid_ <= 0)
		return -1;

	int64_t deadline = nqNowMs() + timeoutMs;
	int status;
	for (;;) {
		pid_t ret = waitpid(pid_, &status, WNOHANG);
		if (ret == pid_)
			break;
		if (ret < 0 && errno != EINTR)
			return -1;
		// On timeout the child is killed and reaped, and pid_ is cleared so the destructor does
		// not kill it again.
		if (nqNowMs() > deadline) {
			kill(pid_, SIGKILL);
			waitpid(pid_, nullptr, 0);
			pid_ = -1;
			return -1;
		}
		usleep(5000);
	}
	pid_ = -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ZolshProcess::out() const
{
	std::string text = readFile(outPath_);
	size_t first = text.find("zolsh> ");
	return first == std::string::npos ? std::string() : text.substr(first);
}

std::string ZolshProcess::err() const
{
	std::string text = readFile(errPath_);
	// A file shorter than errStart_, as after a later start truncated it, yields an empty string.
	return text.size() > errStart_ ? text.substr(errStart_) : std::string();
}
