/*
 * Table-driven tests for two line readers, nqFioRdString and fioRdString, which read one line per
 * call from a descriptor into a caller's buffer. Each FioCase writes its input into a temporary
 * root, opens it, and then calls the reader once per expected Read with the same buffer length, so
 * a case describes successive calls on one descriptor. On ordinary input both readers agree. They
 * differ on a non-positive length or a null buffer, where the strict reader returns -1 and the
 * lenient one 0.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "TempRoot.h"
#include "nqFio.h"

namespace
{

/* One read: what the call returns and, when it is above 0, the text stored. */
struct Read {
	// Bytes the call consumed, newline or zero byte included, e.g. 3 for "ab\n" and 4 for "abc\n".
	// It is -1 at end of input.
	int rc;
	// Compared only when rc is above 0, against the buffer up to its first zero byte or rc bytes,
	// whichever comes first.
	const char *text;
};

struct FioCase {
	const char *name;
	std::string input;
	// Passed as the buffer size to every call; the test allocates one byte more to hold a guard.
	int length;
	std::vector<Read> strict;  /* nqFioRdString, call after call */
	std::vector<Read> lenient; /* fioRdString */
};

class Fio : public testing::TestWithParam<FioCase>
{
protected:
	// Writes the input through the TempRoot and opens that file read-only, returning the
	// descriptor or a negative value.
	int openInput(const std::string &input)
	{
		root_.write("/tmp/input", input);
		return open(root_.path("/tmp/input").c_str(), O_RDONLY | O_CLOEXEC);
	}

	void expectReads(int (*call)(int, char *, int), const std::vector<Read> &reads)
	{
		const FioCase &c = GetParam();
		int fd = openInput(c.input);
		ASSERT_GE(fd, 0);
		// A fresh '#'-filled buffer for each call means any byte the reader did not write stays
		// '#'. For a length of 0 or less, a one-byte buffer still gives data() a valid pointer.
		for (size_t i = 0; i < reads.size(); i++) {
			/* A guard byte after the buffer shows any write beyond it. */
			std::vector<char> buf(c.length > 0 ? c.length + 1 : 1, '#');
			int rc = call(fd, buf.data(), c.length);
			EXPECT_EQ(rc, reads[i].rc) << "read " << i;
			if (rc > 0) {
				// strnlen bounds the text by rc, so a full buffer that was not terminated (4 bytes
				// "abcd" in LongerThanTheBuffer) reads as exactly rc characters and does not run
				// into the guard.
				std::string text(buf.data(), strnlen(buf.data(), rc));
				EXPECT_EQ(text, reads[i].text) << "read " << i;
				// buf.back() is index length, the guard byte, and it is checked only when data
				// came back.
				EXPECT_EQ(buf.back(), '#') << "read " << i;
			}
		}
		close(fd);
	}

	TempRoot root_;
};

TEST_P(Fio, Strict)
{
	expectReads(nqFioRdString, GetParam().strict);
}

TEST_P(Fio, Lenient)
{
	expectReads(fioRdString, GetParam().lenient);
}

// gtest appends each case's name to the test name, so the names must be unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(
	Table, Fio,
	testing::Values(FioCase{ "Lines",
				 "ab\ncd\n",
				 16,
				 { { 3, "ab" }, { 3, "cd" }, { -1, "" } },
				 { { 3, "ab" }, { 3, "cd" }, { -1, "" } } },
			FioCase{ "ZeroByteEndsALine",
				 std::string("ab\0cd", 5),
				 16,
				 { { 3, "ab" }, { 3, "cd" }, { -1, "" } },
				 { { 3, "ab" }, { 3, "cd" }, { -1, "" } } },
			FioCase{ "EmptyLine",
				 "\nx",
				 16,
				 { { 1, "" }, { 2, "x" } },
				 { { 1, "" }, { 2, "x" } } },
			/* A full buffer is not terminated; the rest of the line comes next. */
			FioCase{ "LongerThanTheBuffer",
				 "abcdefg\n",
				 4,
				 { { 4, "abcd" }, { 4, "efg" }, { -1, "" } },
				 { { 4, "abcd" }, { 4, "efg" }, { -1, "" } } },
			FioCase{ "ExactFit",
				 "abc\nd",
				 4,
				 { { 4, "abc" }, { 2, "d" } },
				 { { 4, "abc" }, { 2, "d" } } },
			FioCase{ "EmptyFile", "", 16, { { -1, "" } }, { { -1, "" } } },
			FioCase{ "NoLength", "abc\n", 0, { { -1, "" } }, { { 0, "" } } },
			FioCase{ "NegativeLength", "abc\n", -3, { { -1, "" } }, { { 0, "" } } }),
	[](const testing::TestParamInfo<FioCase> &info) { return info.param.name; });

// A descriptor of -1 fails in both readers. With a null buffer only the strict reader reports -1;
// the lenient one returns 0, as it does for a non-positive length.
TEST(FioErrors, ReadErrorsAndNoBuffer)
{
	char buf[8];
	EXPECT_EQ(nqFioRdString(-1, buf, sizeof(buf)), -1);
	EXPECT_EQ(fioRdString(-1, buf, sizeof(buf)), -1);
	EXPECT_EQ(nqFioRdString(0, nullptr, 8), -1);
	EXPECT_EQ(fioRdString(0, nullptr, 8), 0);
}

} /* namespace */
