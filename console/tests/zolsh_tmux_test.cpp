/*
 * One session in a real terminal: tmux on a private socket runs zolsh in a
 * pane and the test types into it.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "ZolshHarness.h"

extern char **environ;

namespace
{

// Runs a command through /bin/sh -c with this process's environment and returns its exit status,
// or -1 if it cannot be started or waited for or was ended by a signal.
int shell(const std::string &command)
{
	const char *argv[] = { "/bin/sh", "-c", command.c_str(), nullptr };
	pid_t pid;
	if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
		return -1;
	int status;
	if (waitpid(pid, &status, 0) != pid)
		return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ZolshTerminal : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(enterFreshIpcNamespace());
		ASSERT_TRUE(board_.ok());
		// Without tmux the test is skipped and tmux_ stays empty, which TearDown checks before
		// killing the server.
		if (shell("command -v tmux >/dev/null") != 0)
			GTEST_SKIP() << "tmux is not installed";
		// -f /dev/null keeps any user configuration out, and the socket in the board directory
		// gives the test its own server.
		tmux_ = "tmux -f /dev/null -S '" + board_.dir() + "/tmux.sock' ";
	}

	void TearDown() override
	{
		if (!tmux_.empty())
			shell(tmux_ + "kill-server 2>/dev/null");
	}

	/* The screen and its history; tmux drops the blanks at the ends of lines. */
	std::string pane()
	{
		std::string file = board_.dir() + "/pane.txt";
		shell(tmux_ + "capture-pane -p -S - -t zolsh > '" + file + "'");
		return readFile(file);
	}

	bool waitPane(const std::string &needle, int count = 1)
	{
		// Polls up to 1000 times 10 ms apart, so about ten seconds plus capture time; count waits
		// for the nth match, such as the third prompt.
		for (int i = 0; i < 1000; i++) {
			std::string text = pane();
			int found = 0;
			for (size_t pos = text.find(needle); pos != std::string::npos;
			     pos = text.find(needle, pos + 1))
				found++;
			if (found >= count)
				return true;
			usleep(10000);
		}
		return false;
	}

	void keys(const std::string &args)
	{
		ASSERT_EQ(shell(tmux_ + "send-keys -t zolsh " + args), 0);
	}

	BoardRoot board_;
	std::string tmux_;
};

TEST_F(ZolshTerminal, SmokeSession)
{
	const std::string dir = board_.dir();
	const std::string zolsh = std::string(ZOL_BINARY_DIR) + "/console/zolsh";
	/* The pane records the terminal settings around the console and its status. */
	const std::string script = "stty -g > " + dir + "/before; ZOL_ROOT=" + board_.root() + " " +
				   zolsh + "; echo $? > " + dir + "/status; stty -g > " + dir +
				   "/after; sleep 600";
	// Terminal settings are saved with stty -g before and after the console, its status goes to a
	// file, and sleep 600 keeps the pane open for capture after the console ends; 160 columns keep
	// the help lines from wrapping.
	ASSERT_EQ(shell(tmux_ + "new-session -d -s zolsh -x 160 -y 100 \"" + script + "\""), 0);

	ASSERT_TRUE(waitPane("zolsh>"));
	ASSERT_TRUE(waitForText(board_.path("/tmp/cli.log"), "CliAppTask::run", 10000));

	keys("help Enter");
	ASSERT_TRUE(waitPane("zolsh>", 2));
	std::string text = pane();
	EXPECT_NE(text.find("  video-resolution - <HxV@R|status|?>"), std::string::npos) << text;
	EXPECT_NE(text.find("  vlan             - <on|off>"), std::string::npos);

	/* Backspace (^H) erases the typed x. */
	keys("versionx C-h Enter");
	ASSERT_TRUE(waitPane("zolsh>", 3));
	text = pane();
	EXPECT_NE(text.find("firmware version: v2.1.112"), std::string::npos) << text;
	// Had ^H not erased the x, "versionx" would be reported as not implemented.
	EXPECT_EQ(text.find("is not implemented"), std::string::npos);

	keys("C-d");
	// stty -g output contains colons, so a colon in the file shows the after settings have been
	// written.
	ASSERT_TRUE(waitForText(dir + "/after", ":", 10000));
	EXPECT_EQ(readFile(dir + "/status"), "0\n");
	EXPECT_EQ(readFile(dir + "/after"), readFile(dir + "/before"));
	// An empty before file would let the comparison above pass without proving anything.
	EXPECT_FALSE(readFile(dir + "/before").empty());
}

} /* namespace */
