/* The board's own attribute files: a store replaces the whole text. */
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ControllerTestEnv.h"
#include "NqFd.h"
#include "SysfsBoardFiles.h"

namespace
{

constexpr const char *kAttr = "/sys/class/gpio/gpio7/value";

TEST(SysfsBoardFiles, StoreReplacesTheWholeText)
{
	TestRoot root;
	root.writeFile(kAttr, "something longer\n");
	SysfsBoardFiles board;

	EXPECT_TRUE(board.write(kAttr, "1"));
	EXPECT_EQ(root.readFile(kAttr), "1");
}

/* A plain file that keeps its old tail after the text failed the store. */
TEST(SysfsBoardFiles, TailThatCannotBeCutFailsTheStore)
{
	TestRoot root;
	root.writeFile(kAttr, "");
	NqFd file(memfd_create("attribute", MFD_ALLOW_SEALING | MFD_CLOEXEC));
	ASSERT_TRUE(file.valid());
	const std::string old = "something longer\n";
	EXPECT_EQ(write(file.get(), old.data(), old.size()), (ssize_t)old.size());
	/* It may grow but never shrink. */
	EXPECT_EQ(fcntl(file.get(), F_ADD_SEALS, F_SEAL_SHRINK), 0);
	std::filesystem::remove(root.host(kAttr));
	std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(file.get()),
					root.host(kAttr));
	SysfsBoardFiles board;

	std::unique_ptr<BoardFile> attr = board.open(kAttr, BoardFile::Write);
	ASSERT_TRUE(attr);
	EXPECT_EQ(attr->write("1", 1), -1);
	attr.reset();
	EXPECT_FALSE(board.write(kAttr, "0"));
	EXPECT_EQ(root.readFile(kAttr), "0omething longer\n");
}

} /* namespace */
