/*
 * Tests nqFdPrintf, which formats into a buffer of NQ_FD_PRINTF_SIZE bytes and writes the result
 * to a descriptor, and nqPrintf, which writes to standard output. Each returns the number of
 * characters written.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "nqPrint.h"

namespace
{

std::string drain(int fd)
{
	std::string text;
	char buf[512];
	ssize_t n;
	while ((n = read(fd, buf, sizeof(buf))) > 0)
		text.append(buf, n);
	return text;
}

TEST(FdPrintf, FormatsAndWritesOnce)
{
	struct Case {
		std::string arg;
		std::string expected;
	} cases[] = {
		{ "", "[]" },
		{ "text", "[text]" },
		/* Cut to the formatting buffer, terminator excluded. */
		{ std::string(2000, 'x'), "[" + std::string(NQ_FD_PRINTF_SIZE - 2, 'x') },
	};
	for (const Case &c : cases) {
		int fds[2];
		ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
		// Each case writes through a fresh pipe. Closing the write end lets drain read until end
		// of file.
		EXPECT_EQ(nqFdPrintf(fds[1], "[%s]", c.arg.c_str()),
			  static_cast<int>(c.expected.size()));
		close(fds[1]);
		EXPECT_EQ(drain(fds[0]), c.expected);
		close(fds[0]);
	}
	EXPECT_EQ(nqFdPrintf(-1, "x"), -1);
}

TEST(Printf, ToStandardOutput)
{
	testing::internal::CaptureStdout();
	int rc = nqPrintf("%s=%d\n", "answer", 42);
	fflush(stdout);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "answer=42\n");
	EXPECT_EQ(rc, 10);
}

} /* namespace */
