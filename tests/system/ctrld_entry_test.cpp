/* ctrld as a process: command line, detaching, stream log, property file. */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __asan_init();
#endif

namespace
{

/*
 * stdbuf preloads its library after any already named: in an address
 * checked build the checker's runtime must stay first in that list, or the
 * controller refuses to start.
 */
void keepSanitizerFirst()
{
#if defined(__SANITIZE_ADDRESS__)
	Dl_info info;
	if (dladdr(reinterpret_cast<void *>(&__asan_init), &info) && info.dli_fname)
		setenv("LD_PRELOAD", info.dli_fname, 1);
#endif
}

const std::string kCtrld = std::string(ZOL_BINARY_DIR) + "/controller/ctrld";

std::string readFile(const std::string &path)
{
	std::ifstream in(path);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

class CtrldProcess : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char tmpl[] = "/tmp/ctrld-entry.XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		root_ = tmpl;
		mkdir((root_ + "/tmp").c_str(), 01777);
		mkdir((root_ + "/var").c_str(), 0755);
		mkdir((root_ + "/var/log").c_str(), 0755);
	}

	void TearDown() override
	{
		if (child_ > 0) {
			kill(child_, SIGKILL);
			waitpid(child_, nullptr, 0);
		}
		for (pid_t pid : findDaemons())
			kill(pid, SIGKILL);
		std::string cmd = "rm -rf '" + root_ + "'";
		ASSERT_EQ(system(cmd.c_str()), 0);
	}

	/* Starts ctrld with stdout and stderr captured in files of the root. */
	void start(const std::vector<std::string> &args)
	{
		/* An earlier start's prints would satisfy a wait for this one's. */
		for (const char *file : { "/stdout", "/stderr", "/tmp/tib.log" })
			unlink((root_ + file).c_str());
		child_ = fork();
		ASSERT_GE(child_, 0);
		if (child_ == 0) {
			setenv("ZOL_ROOT", root_.c_str(), 1);
			int out = open((root_ + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
				       0644);
			int err = open((root_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
				       0644);
			dup2(out, 1);
			dup2(err, 2);
			keepSanitizerFirst();
			/* The controller's own line buffering leaves its prints
			 * in the file when it is killed. */
			std::vector<char *> argv;
			argv.push_back(const_cast<char *>(kCtrld.c_str()));
			for (const std::string &a : args)
				argv.push_back(const_cast<char *>(a.c_str()));
			argv.push_back(nullptr);
			execv(kCtrld.c_str(), argv.data());
			_exit(127);
		}
	}

	/* Waits for the child to end; its exit status, or -1 on a time-out. */
	int waitExit(int seconds)
	{
		for (int i = 0; i < seconds * 20; i++) {
			int status;
			pid_t r = waitpid(child_, &status, WNOHANG);
			if (r == child_) {
				child_ = -1;
				return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		return -1;
	}

	bool waitForText(const std::string &path, const std::string &text, int seconds)
	{
		for (int i = 0; i < seconds * 20; i++) {
			if (readFile(path).find(text) != std::string::npos)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		return false;
	}

	/* ctrld processes that run with our ZOL_ROOT. */
	std::vector<pid_t> findDaemons()
	{
		std::vector<pid_t> pids;
		std::string want = "ZOL_ROOT=" + root_;
		DIR *d = opendir("/proc");
		if (!d)
			return pids;
		while (struct dirent *e = readdir(d)) {
			pid_t pid = atoi(e->d_name);
			if (pid <= 0)
				continue;
			std::string env = readFile("/proc/" + std::string(e->d_name) + "/environ");
			/* An emulator may stand in front of the program's path. */
			std::string cmdline =
				readFile("/proc/" + std::string(e->d_name) + "/cmdline");
			if (("\0" + cmdline).find("\0" + kCtrld + '\0') == std::string::npos)
				continue;
			std::stringstream ss(env);
			std::string var;
			while (std::getline(ss, var, '\0'))
				if (var == want)
					pids.push_back(pid);
		}
		closedir(d);
		return pids;
	}

	std::string root_;
	pid_t child_ = -1;
};

TEST_F(CtrldProcess, UnknownArgumentsPrintUsageAndExitZero)
{
	for (const char *arg : { "--help", "-h", "--bogus", "daemon" }) {
		SCOPED_TRACE(arg);
		start({ arg, "--nodaemon" });
		EXPECT_EQ(waitExit(5), 0);
		EXPECT_EQ(readFile(root_ + "/stderr"),
			  "Usage: ctrld [--daemon|--nodaemon|--help|-h]\n");
		EXPECT_EQ(readFile(root_ + "/stdout"), "");
		/* Nothing was started: no stream log was opened. */
		EXPECT_NE(access((root_ + "/tmp/tib.log").c_str(), F_OK), 0);
	}
}

TEST_F(CtrldProcess, ForegroundWritesStartLineAndLoadsProperties)
{
	for (const char *arg : { "--nodaemon", "" }) {
		SCOPED_TRACE(arg);
		start({ arg });
		ASSERT_TRUE(waitForText(root_ + "/tmp/tib.log", "start of tib", 5));
		EXPECT_EQ(readFile(root_ + "/tmp/tib.log").rfind("start of tib\n", 0), 0u);

		/* No printer is attached yet while the property file loads, so the
		 * loader's lines reach standard output. */
		ASSERT_TRUE(waitForText(root_ + "/stdout",
					"CNqProperty::loadFile Unable to open '/properties.txt'",
					5));
		std::string out = readFile(root_ + "/stdout");
		EXPECT_NE(out.find("Loading property file '/properties.txt'\n\r\n\n"),
			  std::string::npos);
		EXPECT_EQ(readFile(root_ + "/stderr").find("Usage"), std::string::npos);

		/* Still in the foreground: our child is the controller itself. */
		EXPECT_EQ(waitExit(0), -1);
		kill(child_, SIGKILL);
		waitpid(child_, nullptr, 0);
		child_ = -1;
	}
}

TEST_F(CtrldProcess, DaemonDetachesWithStdioOnDevNull)
{
	for (const std::vector<std::string> &args :
	     { std::vector<std::string>{}, std::vector<std::string>{ "--daemon" } }) {
		SCOPED_TRACE(args.empty() ? "no argument" : args[0]);
		start(args);
		/* The starting process returns at once with status 0. */
		ASSERT_EQ(waitExit(5), 0);
		ASSERT_TRUE(waitForText(root_ + "/tmp/tib.log", "start of tib", 5));

		std::vector<pid_t> daemons = findDaemons();
		ASSERT_EQ(daemons.size(), 1u);
		pid_t pid = daemons[0];
		EXPECT_EQ(getsid(pid), pid);
		for (int fd = 0; fd < 3; fd++) {
			char link[64], target[256] = {};
			snprintf(link, sizeof(link), "/proc/%d/fd/%d", pid, fd);
			ASSERT_GT(readlink(link, target, sizeof(target) - 1), 0);
			EXPECT_STREQ(target, "/dev/null") << "fd " << fd;
		}
		/* The daemon's prints went nowhere near the captured files. */
		EXPECT_EQ(readFile(root_ + "/stdout"), "");
		EXPECT_EQ(readFile(root_ + "/stderr"), "");

		kill(pid, SIGKILL);
		for (int i = 0; i < 100 && !findDaemons().empty(); i++)
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
}

} /* namespace */
