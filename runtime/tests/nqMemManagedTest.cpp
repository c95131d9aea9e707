/*
 * Tests the allocator in managed mode, where requests fall into numbered size classes and freed
 * blocks are reused from their class's free list. The mode is fixed by the first call in the
 * process, so managedMode is set during static initialisation, before any test runs. The tests
 * here and those in nqMemTest.cpp expect different modes, so the two cannot share a process. The
 * cases check class edges, reuse after a free, growth through nqRealloc, the refusal of double and
 * foreign frees, and the messages printed for them.
 */
#include <gtest/gtest.h>
#include <set>
#include <string.h>
#include <string>

#include "nqMem.h"

namespace
{

/* The mode is fixed by the first call in the process: before main. */
const int managedMode = nqMemInit(1, 0);

// A request size and the class nqMemGetType should give for it; 0xFFFF means the size is above the
// largest class.
struct TypeCase {
	unsigned size;
	unsigned short type;
};

class NqMemTypes : public testing::TestWithParam<TypeCase>
{
};

TEST_P(NqMemTypes, SizeClasses)
{
	// The class table is checked only if the init at load time returned 0.
	ASSERT_EQ(managedMode, 0);
	EXPECT_EQ(nqMemGetType(GetParam().size), GetParam().type) << GetParam().size;
}

// The sizes sit at class edges: 48 is the last size of class 0 and 49 the first of class 1, 128
// and 129 mark the next edge, and 34816 is the top of class 9.
INSTANTIATE_TEST_SUITE_P(Table, NqMemTypes,
			 testing::Values(TypeCase{ 0, 0 }, TypeCase{ 48, 0 }, TypeCase{ 49, 1 },
					 TypeCase{ 128, 1 }, TypeCase{ 129, 2 },
					 TypeCase{ 2304, 4 }, TypeCase{ 10241, 7 },
					 TypeCase{ 34816, 9 }, TypeCase{ 34817, 0xFFFF }));

TEST(NqMemManaged, SecondInitIsRefused)
{
	testing::internal::CaptureStdout();
	// The second init asks for unmanaged mode. The message reports the mode already in force, and
	// class lookup still answers as managed.
	nqMemInit(0, 1);
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
		  "nqMemInit: already initialized, managHeap=1, clearMem=0\n");
	EXPECT_EQ(nqMemGetType(49), 1);
}

TEST(NqMemManaged, FreedBlocksComeBackFromTheirClass)
{
	void *a = nqMalloc(100);
	ASSERT_NE(a, nullptr);
	ASSERT_EQ(nqFree(a), 0);
	// 100 and 60 both fall in class 1 (49 to 128), so the block just freed is the next one handed
	// out.
	EXPECT_EQ(nqMalloc(60), a);
	nqFree(a);
}

/* The free list links full 64-bit addresses through several blocks. */
TEST(NqMemManaged, FreeListKeepsEveryBlock)
{
	// Eight blocks for 3000 bytes are freed, and then eight requests for 4000 take back exactly
	// the same set. So the two sizes share a class, and no freed block drops off the list.
	std::set<void *> blocks;
	for (int i = 0; i < 8; i++)
		blocks.insert(nqMalloc(3000));
	ASSERT_EQ(blocks.size(), 8u);
	for (void *p : blocks)
		EXPECT_EQ(nqFree(p), 0);

	std::set<void *> again;
	for (int i = 0; i < 8; i++) {
		void *p = nqMalloc(4000);
		memset(p, 0xA5, 4000);
		again.insert(p);
	}
	EXPECT_EQ(again, blocks);
	for (void *p : again)
		nqFree(p);
}

TEST(NqMemManaged, Resize)
{
	// A 40-byte request falls in class 0, whose sizes reach 48, so writing 48 bytes stays inside
	// the block.
	unsigned char *p = static_cast<unsigned char *>(nqMalloc(40));
	for (int i = 0; i < 48; i++)
		p[i] = static_cast<unsigned char>(i + 1);
	// 45 is still in class 0, so the block stays where it is.
	EXPECT_EQ(nqRealloc(p, 45), p);

	// 200 is in a larger class, so the content moves to a new block, and all 48 bytes come along.
	unsigned char *q = static_cast<unsigned char *>(nqRealloc(p, 200));
	ASSERT_NE(q, nullptr);
	EXPECT_NE(q, p);
	for (int i = 0; i < 48; i++)
		EXPECT_EQ(q[i], i + 1);

	/* A large block keeps its content when it grows. */
	unsigned char *big = static_cast<unsigned char *>(nqRealloc(q, 40000));
	ASSERT_NE(big, nullptr);
	memset(big + 48, 7, 40000 - 48);
	// Both 40000 and 80000 are above the largest class. The first bytes, the copied pattern and
	// the end of the 40000-byte region must all survive the move.
	big = static_cast<unsigned char *>(nqRealloc(big, 80000));
	ASSERT_NE(big, nullptr);
	EXPECT_EQ(big[0], 1);
	EXPECT_EQ(big[47], 48);
	EXPECT_EQ(big[39999], 7);
	// A size of 0 returns nullptr, and big is not freed again afterwards.
	EXPECT_EQ(nqRealloc(big, 0), nullptr);
}

class NqMemDoubleFree : public testing::TestWithParam<unsigned>
{
};

/* A second free is reported and must not put the block on its list twice. */
TEST_P(NqMemDoubleFree, ReportedAndHarmless)
{
	void *p = nqMalloc(GetParam());
	ASSERT_NE(p, nullptr);
	ASSERT_EQ(nqFree(p), 0);

	testing::internal::CaptureStdout();
	EXPECT_EQ(nqFree(p), -1);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("nqFree - Block "), std::string::npos) << out;
	EXPECT_NE(out.find(" already deleted (Creator=) (Deleted by=) (CurrentTask=)\n"),
		  std::string::npos)
		<< out;

	// Had the second free linked the block in again, both allocations would return p; here only
	// the first one does.
	void *first = nqMalloc(GetParam());
	void *second = nqMalloc(GetParam());
	EXPECT_EQ(first, p);
	EXPECT_NE(second, first);
	nqFree(first);
	nqFree(second);
}

// Sizes run from 1 up to 34816, the top of the last class.
INSTANTIATE_TEST_SUITE_P(EveryClass, NqMemDoubleFree,
			 testing::Values(1u, 48u, 100u, 512u, 1000u, 2000u, 4000u, 10000u, 18000u,
					 26000u, 34816u));

TEST(NqMemManaged, ForeignBlockIsRefused)
{
	// A zeroed stack buffer was never handed out by the allocator, so freeing an address 16 bytes
	// into it is refused with the "invalid block" message.
	alignas(16) unsigned char buffer[64] = {};
	testing::internal::CaptureStdout();
	EXPECT_EQ(nqFree(buffer + 16), -1);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(out.rfind("nqFree - Delete invalid block ", 0), 0u) << out;
}

TEST(NqMemManaged, ZeroSizeAndDebugValue)
{
	testing::internal::CaptureStdout();
	void *p = nqMalloc(0);
	// A zero-size request is reported, but it still returns a block that can be freed.
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "nqMallocByHeap - Zero alloc (Task=)\n");
	EXPECT_NE(p, nullptr);
	nqFree(p);

	nqMemSetDebug(3);
	EXPECT_EQ(nqMemGetDebug(), 3);
}

} /* namespace */
