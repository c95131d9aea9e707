#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "NqFd.h"

#include "TempRoot.h"
#include "nqSysFile.h"

namespace fs = std::filesystem;

namespace
{

constexpr const char *kValue = "/sys/class/gpio/gpio7/value";

class SysFile : public testing::Test
{
protected:
	void SetUp() override
	{
		fs::create_directories(root_.path("/sys/class/gpio/gpio7"));
		root_.write(kValue, "0\n");
	}

	TempRoot root_;
};

TEST_F(SysFile, ReadsOnceUpToTheSize)
{
	char buf[16] = {};
	EXPECT_EQ(nqReadFromSysFile(kValue, buf, sizeof(buf)), 2);
	EXPECT_EQ(std::string(buf, 2), "0\n");
	EXPECT_EQ(nqReadFromSysFile(kValue, buf, 1), 1);
	EXPECT_EQ(nqReadFromSysFile(kValue, buf, 0), 0);
}

/* The write replaces the attribute's text and adds no terminator. */
TEST_F(SysFile, WritesTheTextAlone)
{
	root_.write(kValue, "something longer\n");
	EXPECT_EQ(nqWriteToSysFile(kValue, "1"), 1);
	EXPECT_EQ(root_.read(kValue), "1");
	EXPECT_EQ(nqWriteToSysFile(kValue, ""), 0);
	EXPECT_EQ(root_.read(kValue), "");
}

/*
 * A plain file that may grow but not shrink, as the attribute `devicePath`:
 * a text shorter than its old one can be written but not cut after.
 */
int unshrinkableFile(const TempRoot &root, const char *devicePath, const std::string &text)
{
	int fd = memfd_create("attribute", MFD_ALLOW_SEALING | MFD_CLOEXEC);
	if (fd < 0)
		return -1;
	if (write(fd, text.data(), text.size()) != (ssize_t)text.size() ||
	    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK) < 0) {
		close(fd);
		return -1;
	}
	fs::create_symlink("/proc/self/fd/" + std::to_string(fd), root.path(devicePath));
	return fd;
}

/* The old tail left after the text is a failed store, not a success. */
TEST_F(SysFile, TailThatCannotBeCutFailsTheWrite)
{
	const char *sealed = "/sys/class/gpio/gpio7/sealed";
	NqFd file(unshrinkableFile(root_, sealed, "something longer\n"));
	ASSERT_TRUE(file.valid());

	testing::internal::CaptureStderr();
	EXPECT_EQ(nqWriteToSysFile(sealed, "1"), -1);
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("Failed to write to sysfile\n: Operation not permitted"),
		  std::string::npos)
		<< err;
	EXPECT_EQ(root_.read(sealed), "1omething longer\n");

	/* A text as long as the old one leaves nothing to cut. */
	EXPECT_EQ(nqWriteToSysFile(sealed, "0123456789abcdef\n"), 17);
	EXPECT_EQ(root_.read(sealed), "0123456789abcdef\n");
}

TEST_F(SysFile, MissingAttributeIsNotCreated)
{
	const char *missing = "/sys/class/gpio/gpio8/value";
	fs::create_directories(root_.path("/sys/class/gpio/gpio8"));
	char buf[8];

	testing::internal::CaptureStderr();
	EXPECT_EQ(nqWriteToSysFile(missing, "1"), -1);
	EXPECT_EQ(nqReadFromSysFile(missing, buf, sizeof(buf)), -1);
	EXPECT_EQ(nqWriteToSysFile(nullptr, "1"), -1);
	EXPECT_EQ(nqWriteToSysFile(kValue, nullptr), -1);
	EXPECT_EQ(nqReadFromSysFile(kValue, nullptr, 8), -1);
	std::string err = testing::internal::GetCapturedStderr();

	EXPECT_FALSE(fs::exists(root_.path(missing)));
	EXPECT_NE(err.find("Failed to write to sysfile\n: No such file or directory"),
		  std::string::npos)
		<< err;
	EXPECT_NE(err.find("Failed to read to sysfile\n: No such file or directory"),
		  std::string::npos)
		<< err;
}

} /* namespace */
