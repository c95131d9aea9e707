/*
 * Telling the build's program from any other, across a rebuild: a relink
 * writes a new file under the program's path while the old one runs on.
 */
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunningProgram.h"

namespace
{

namespace fs = std::filesystem;

class RunningProgram : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char tmpl[] = "/tmp/runningprogram.XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(tmpl));
		dir_ = tmpl;
		program_ = dir_ + "/prog";
		ASSERT_TRUE(copy("/bin/sleep", program_));
	}

	void TearDown() override
	{
		for (pid_t pid : started_) {
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
		}
		std::error_code ec;
		fs::remove_all(dir_, ec);
	}

	static bool copy(const std::string &from, const std::string &to)
	{
		std::error_code ec;
		return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
	}

	/* A program sleeping until the test ends it; returns once it runs. */
	pid_t start(const std::string &path)
	{
		int ran[2];
		if (pipe2(ran, O_CLOEXEC) < 0)
			return -1;
		pid_t pid = fork();
		if (pid == 0) {
			execl(path.c_str(), "sleep", "600", (char *)nullptr);
			_exit(127);
		}
		close(ran[1]);
		/* The end of the pipe comes with the exec, which closes the child's end. */
		char c;
		while (read(ran[0], &c, 1) < 0 && errno == EINTR) {
		}
		close(ran[0]);
		started_.push_back(pid);
		return pid;
	}

	/* As a linker does it: a new file, renamed over the old one. */
	void relink()
	{
		ASSERT_TRUE(copy("/bin/sleep", program_ + ".new"));
		ASSERT_EQ(0, rename((program_ + ".new").c_str(), program_.c_str()));
	}

	std::string dir_;
	std::string program_;
	std::vector<pid_t> started_;
};

TEST_F(RunningProgram, TheBuildsProgramBeforeAndAfterARebuild)
{
	pid_t model = start(program_);
	EXPECT_TRUE(runsProgram(model, program_));
	relink();
	EXPECT_TRUE(runsProgram(model, program_));
	pid_t rebuilt = start(program_);
	EXPECT_TRUE(runsProgram(rebuilt, program_));
	ASSERT_EQ(0, unlink(program_.c_str()));
	EXPECT_TRUE(runsProgram(model, program_));
}

TEST_F(RunningProgram, NoOtherProgram)
{
	/* The same bytes at another path are another build's program. */
	std::string other = dir_ + "/other";
	ASSERT_TRUE(copy("/bin/sleep", other));
	/* A file whose very name looks like the kernel's mark of a removed one. */
	std::string lookalike = program_ + " (deleted)";
	ASSERT_TRUE(copy("/bin/sleep", lookalike));
	const std::string cases[] = { other, lookalike, "/bin/sleep" };
	for (const std::string &path : cases) {
		SCOPED_TRACE(path);
		pid_t stranger = start(path);
		EXPECT_FALSE(runsProgram(stranger, program_));
		relink();
		EXPECT_FALSE(runsProgram(stranger, program_));
	}

	pid_t gone = start(program_);
	kill(gone, SIGKILL);
	waitpid(gone, nullptr, 0);
	started_.pop_back();
	EXPECT_FALSE(runsProgram(gone, program_));
	EXPECT_FALSE(runsProgram(0, program_));
}

} /* namespace */
