#include <atomic>
#include <errno.h>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include "JoinOnExit.h"
#include "nqCond.h"
#include "nqMutex.h"

namespace
{

class NqCond : public testing::Test
{
protected:
	void SetUp() override
	{
		c_ = nqCondCreate();
		m_ = nqMutexCreate();
		ASSERT_TRUE(c_ && m_);
	}
	void TearDown() override
	{
		nqCondDestroy(c_);
		nqMutexDestroy(m_);
	}

	int lock() { return nqMutexLockDebug(m_, -1, __FILE__, __LINE__, __func__, ""); }

	NqCond_s *c_ = nullptr;
	NqMutex_s *m_ = nullptr;
};

/* Nobody signals: the wait still returns, with the mutex held again. */
TEST_F(NqCond, WaitReturnsUnsignalledHoldingTheMutex)
{
	ASSERT_EQ(lock(), 0);
	EXPECT_EQ(nqCondWait(c_, m_), 0);
	int other = std::async(std::launch::async, [this] {
			    return nqMutexLockDebug(m_, 0, __FILE__, __LINE__, __func__, "");
		    }).get();
	EXPECT_EQ(other, -1);
	EXPECT_EQ(nqMutexUnlock(m_), 0);
}

/* A waiter in a loop lets another thread through the mutex. */
TEST_F(NqCond, WaitGivesTheMutexAway)
{
	ASSERT_EQ(lock(), 0);
	std::atomic<bool> done{ false };
	std::thread other([this, &done] {
		if (nqMutexLockDebug(m_, 10000, __FILE__, __LINE__, __func__, "") == 0) {
			done = true;
			nqCondSignal(c_);
			nqMutexUnlock(m_);
		}
	});
	/* The other thread gives up on the mutex by itself. */
	JoinOnExit joined(other, [] {});
	int waits = 0;
	while (!done && waits < 10000) {
		ASSERT_EQ(nqCondWait(c_, m_), 0);
		waits++;
	}
	EXPECT_TRUE(done);
	EXPECT_EQ(nqMutexUnlock(m_), 0);
	other.join();
}

/* A wait on a mutex the caller does not hold fails and leaves it unheld. */
TEST_F(NqCond, WaitWithoutTheMutexFails)
{
	EXPECT_EQ(nqCondWait(c_, m_), -1);
	int other = std::async(std::launch::async, [this] {
			    int rc = nqMutexLockDebug(m_, 0, __FILE__, __LINE__, __func__, "");
			    if (rc == 0)
				    nqMutexUnlock(m_);
			    return rc;
		    }).get();
	EXPECT_EQ(other, 0);
}

TEST_F(NqCond, InvalidArguments)
{
	struct Case {
		const char *what;
		std::function<int()> call;
	} cases[] = {
		{ "wait null condition", [this] { return nqCondWait(nullptr, m_); } },
		{ "wait null mutex", [this] { return nqCondWait(c_, nullptr); } },
		{ "signal null", [] { return nqCondSignal(nullptr); } },
		{ "destroy null", [] { return nqCondDestroy(nullptr); } },
	};
	for (const Case &c : cases) {
		errno = 0;
		EXPECT_EQ(c.call(), -1) << c.what;
		EXPECT_EQ(errno, NQ_EINVALID) << c.what;
	}
	EXPECT_EQ(nqCondTimedWait(c_, m_, 10), -1);
	EXPECT_EQ(nqCondSignal(c_), 0);
}

} /* namespace */
