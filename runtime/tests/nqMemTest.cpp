/*
 * Tests the allocator when nothing calls nqMemInit first. The first allocation settles on
 * unmanaged mode, which zeroes blocks and has no size classes, so every size gives 0xFFFF. A later
 * nqMemInit does not change the mode.
 */
#include <gtest/gtest.h>
#include <string>

#include "nqMem.h"

namespace
{

/* Nothing initialises the allocator: the first allocation makes it unmanaged. */
TEST(NqMemUnmanaged, ZeroedBlocksAndNoClasses)
{
	unsigned char *p = static_cast<unsigned char *>(nqMalloc(10));
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(std::string(reinterpret_cast<char *>(p), 10), std::string(10, '\0'));
	EXPECT_EQ(nqMemGetType(10), 0xFFFF);
	EXPECT_EQ(nqMemGetMaxSize(), 34816);

	p = static_cast<unsigned char *>(nqRealloc(p, 100000));
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(nqFree(p), 0);
	EXPECT_EQ(nqFree(nullptr), 0);
	EXPECT_EQ(nqMemGetDebug(), 0);
}

TEST(NqMemUnmanaged, LaterInitKeepsTheMode)
{
	// Allocating first fixes the mode before the init call.
	nqFree(nqMalloc(1));
	testing::internal::CaptureStdout();
	nqMemInit(1, 1);
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
		  "nqMemInit: already initialized, managHeap=0, clearMem=0\n");
	EXPECT_EQ(nqMemGetType(10), 0xFFFF);
}

} /* namespace */
