/*
 * Tests the recursive mutex and the counting semaphore. Mutex tests lock on the test thread and
 * probe from other threads through tryFromOtherThread, which reduces the result to 0 or an errno;
 * EBUSY there means the mutex is held elsewhere. As a timeout, -1 waits without limit and 0 tries
 * once. The excessive-wait test coordinates a holder and a waiter through promises and reads the
 * waiter's report file under a TempRoot.
 */
#include <errno.h>
#include <future>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <thread>

#include "NqMutexLocker.h"
#include "TempRoot.h"
#include "nqMutex.h"
#include "nqMutexTesting.h"
#include "nqSem.h"
#include "nqThread.h"

namespace
{

/* Tries the mutex once from another thread: 0, or the errno of the attempt. */
int tryFromOtherThread(NqMutex_s *m)
{
	// std::launch::async runs the attempt on a new thread, so the owner's recursive locking cannot
	// let it succeed, and .get() waits for the answer.
	return std::async(std::launch::async,
			  [m] {
				  if (nqMutexLockDebug(m, 0, __FILE__, __LINE__, __func__, "") ==
				      0) {
					  nqMutexUnlock(m);
					  return 0;
				  }
				  // errno is per thread, so it is read inside the lambda, on the thread whose
				  // attempt failed.
				  return errno;
			  })
		.get();
}

class NqMutex : public testing::Test
{
protected:
	// Each test gets a fresh mutex, and TearDown destroys it even when an assertion ends the test
	// early.
	void SetUp() override { m_ = nqMutexCreate(); }
	void TearDown() override { nqMutexDestroy(m_); }

	NqMutex_s *m_ = nullptr;
};

TEST_F(NqMutex, RecursionNeedsAsManyUnlocks)
{
	// The same thread locks twice, once without limit and once with a timeout. Each lock needs its
	// own unlock before another thread can get in.
	ASSERT_EQ(nqMutexLockDebug(m_, -1, __FILE__, __LINE__, __func__, ""), 0);
	ASSERT_EQ(nqMutexLockDebug(m_, 100, __FILE__, __LINE__, __func__, ""), 0);

	EXPECT_EQ(tryFromOtherThread(m_), EBUSY);
	EXPECT_EQ(nqMutexUnlock(m_), 0);
	EXPECT_EQ(tryFromOtherThread(m_), EBUSY);
	EXPECT_EQ(nqMutexUnlock(m_), 0);
	EXPECT_EQ(tryFromOtherThread(m_), 0);
}

TEST_F(NqMutex, OnlyTheOwnerUnlocks)
{
	ASSERT_EQ(nqMutexLockDebug(m_, -1, __FILE__, __LINE__, __func__, ""), 0);
	// An unlock from a thread that does not own the mutex returns -1 and leaves it held.
	int rc = std::async(std::launch::async, [this] { return nqMutexUnlock(m_); }).get();
	EXPECT_EQ(rc, -1);
	EXPECT_EQ(tryFromOtherThread(m_), EBUSY);
	EXPECT_EQ(nqMutexUnlock(m_), 0);
}

/* An unlock of a mutex that is no longer held is a failure, not a success. */
TEST_F(NqMutex, UnlockBeyondTheLocksFails)
{
	ASSERT_EQ(nqMutexLockDebug(m_, 0, __FILE__, __LINE__, __func__, ""), 0);
	ASSERT_EQ(nqMutexUnlock(m_), 0);
	errno = 0;
	EXPECT_EQ(nqMutexUnlock(m_), -1);
	EXPECT_EQ(errno, EPERM);
}

TEST_F(NqMutex, NullHandles)
{
	errno = 0;
	EXPECT_EQ(nqMutexLockDebug(nullptr, -1, __FILE__, __LINE__, __func__, ""), -1);
	EXPECT_EQ(nqMutexUnlock(nullptr), -1);
	EXPECT_EQ(errno, 0);
	EXPECT_EQ(nqMutexDestroy(nullptr), 0);
}

TEST_F(NqMutex, TimedLockTimesOut)
{
	std::promise<void> locked, release;
	// The holder keeps the lock until release is set, so the timed attempt below cannot succeed.
	std::thread holder([&] {
		nqMutexLockDebug(m_, -1, __FILE__, __LINE__, __func__, "");
		locked.set_value();
		release.get_future().wait();
		nqMutexUnlock(m_);
	});
	locked.get_future().wait();

	errno = 0;
	EXPECT_EQ(nqMutexLockDebug(m_, 100, __FILE__, __LINE__, __func__, ""), -1);
	EXPECT_EQ(errno, NQ_ETIMEOUT);

	release.set_value();
	holder.join();
	EXPECT_EQ(nqMutexLockDebug(m_, 100, __FILE__, __LINE__, __func__, ""), 0);
	EXPECT_EQ(nqMutexUnlock(m_), 0);
}

TEST_F(NqMutex, LockerHoldsForItsScope)
{
	{
		// NQ_MUTEX_LOCKER locks m_ for the enclosing block and unlocks it when the scope ends.
		NQ_MUTEX_LOCKER(hold, m_);
		EXPECT_TRUE(hold.locked());
		EXPECT_EQ(tryFromOtherThread(m_), EBUSY);
	}
	EXPECT_EQ(tryFromOtherThread(m_), 0);
}

/*
 * A waiter that waits forever reports every period; the holder lets go only
 * once the second report is in the file, which then holds that one alone.
 */
TEST_F(NqMutex, ExcessiveWaitReports)
{
	TempRoot root;
	// With 1000, reports come labelled (1s), (2s) and so on, as the expectations below check.
	nqMutexSetExcessiveWaitPeriod(1000);

	std::promise<int> waiterTid;
	// Shared, so both the holder (to build the report path) and the main thread can read the
	// waiter's id.
	std::shared_future<int> waiterId = waiterTid.get_future().share();
	std::promise<void> locked;
	int holderTid = 0;
	std::thread holder([&] {
		holderTid = nqThreadIdSelf();
		nqMutexLockDebug(m_, -1, __FILE__, __LINE__, __func__, "");
		locked.set_value();
		std::string report =
			"/var/log/mutexExcessiveWaitTid" + std::to_string(waiterId.get()) + ".log";
		// The holder polls the report file up to 1000 times, 10 ms apart, for the (2s) line and
		// only then unlocks. That way the waiter is sure to have reported twice.
		for (int i = 0; i < 1000; i++) {
			if (root.read(report).find("(2s)") != std::string::npos)
				break;
			usleep(10000);
		}
		nqMutexUnlock(m_);
	});
	locked.get_future().wait();

	// Capture begins before the waiter starts, so its reports to standard output are caught.
	testing::internal::CaptureStdout();
	std::thread waiter([&] {
		waiterTid.set_value(nqThreadIdSelf());
		int rc = nqMutexLockDebug(m_, -1, "waiter.cpp", 4242, "waitForIt", "");
		if (rc == 0)
			nqMutexUnlock(m_);
	});
	waiter.join();
	holder.join();
	std::string out = testing::internal::GetCapturedStdout();
	// Set back to 20000 for the rest of the process.
	nqMutexSetExcessiveWaitPeriod(20000);

	std::string file = root.read("/var/log/mutexExcessiveWaitTid" +
				     std::to_string(waiterId.get()) + ".log");
	char handle[32];
	snprintf(handle, sizeof(handle), "%p", static_cast<void *>(m_));
	// Each report names the mutex by its %p value, the waiter's call site and the owner's thread
	// id.
	std::string tail = " for Mutex[" + std::string(handle) +
			   "], File[waiter.cpp], Line[4242], Func[waitForIt], Desc[], owner[" +
			   std::to_string(holderTid) + "]\n";
	// Standard output gets every report, each with a time stamp and the waiter's id, starting with
	// (1s).
	std::regex first("[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{2} \\[" +
			 std::to_string(waiterId.get()) +
			 "\\] nqMutexLock: Excessive wait \\(1s\\)");

	EXPECT_TRUE(std::regex_search(out, first)) << out;
	EXPECT_NE(out.find("Excessive wait (2s)" + tail), std::string::npos) << out;
	EXPECT_NE(file.find("Excessive wait (2s)" + tail), std::string::npos) << file;
	EXPECT_EQ(file.find("(1s)"), std::string::npos) << file;
	/* A backtrace follows the line. */
	EXPECT_GT(file.substr(file.find(tail) + tail.size()).size(), 0u);
}

class NqSem : public testing::Test
{
protected:
	// The count starts at 0, so the first takes fail.
	void SetUp() override { s_ = nqSemCreate(0); }
	void TearDown() override { nqSemDestroy(s_); }

	NqSem_s *s_ = nullptr;
};

TEST_F(NqSem, TakeGiveAndTimeOut)
{
	errno = 0;
	// With a count of 0, a take of 0 fails at once and a take of 50 times out with NQ_ETIMEOUT.
	EXPECT_EQ(nqSemTake(s_, 0), -1);
	EXPECT_EQ(nqSemTake(s_, 50), -1);
	EXPECT_EQ(errno, NQ_ETIMEOUT);

	EXPECT_EQ(nqSemGive(s_), 0);
	EXPECT_EQ(nqSemGive(s_), 0);
	// Each give adds one to the count, and each successful take removes one.
	EXPECT_EQ(nqSemGetValue(s_), 2);
	EXPECT_EQ(nqSemTake(s_, 0), 0);
	EXPECT_EQ(nqSemTake(s_, 50), 0);
	EXPECT_EQ(nqSemGetValue(s_), 0);
}

TEST_F(NqSem, GiveWakesAWaiterForever)
{
	std::future<int> taken =
		std::async(std::launch::async, [this] { return nqSemTake(s_, -1); });
	/* A flush wakes the waiter, which finds no count and waits on. */
	nqSemFlush(s_);
	// The waiter is still waiting after 20 ms, which shows the flush did not count as a give.
	EXPECT_EQ(taken.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
	EXPECT_EQ(nqSemGive(s_), 0);
	EXPECT_EQ(taken.get(), 0);
}

TEST_F(NqSem, NullHandles)
{
	EXPECT_EQ(nqSemTake(nullptr, -1), -1);
	EXPECT_EQ(nqSemGive(nullptr), -1);
	EXPECT_EQ(nqSemGetValue(nullptr), -1);
	EXPECT_EQ(nqSemDestroy(nullptr), 0);
}

} /* namespace */
