/*
 * Tests the recursive read-write lock: recursion counts on both sides, readers sharing, waiting
 * writers going ahead of new readers, a holder taking the other side, the fixed number of reader
 * slots, refused unlocks, null handles and the excessive-wait report files. Threads hold locks
 * through holdOnOtherThread, which signals through promises, so each test decides exactly when a
 * holder lets go. Waiting is shown negatively by giving a thread kSettle to get in. It is shown
 * positively by polling for the report file a waiter writes under the TempRoot after a set number
 * of polls.
 */
#include <atomic>
#include <chrono>
#include <errno.h>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "JoinOnExit.h"
#include "TempRoot.h"
#include "nqRwLock.h"
#include "nqRwLockTesting.h"
#include "nqThread.h"

namespace
{

using namespace std::chrono_literals;

/* A negative check gives a wrongly admitted thread this long to get in. */
constexpr auto kSettle = 50ms;

class RwLock : public testing::Test
{
protected:
	void SetUp() override
	{
		rw_ = nqReadWriteCreate();
		ASSERT_NE(rw_, nullptr);
	}
	void TearDown() override
	{
		// The poll count goes back to 1000 before each lock is destroyed, so a test that lowered
		// it does not affect the next one.
		nqReadWriteSetExcessiveWaitPolls(1000);
		nqReadWriteDestroy(rw_);
	}

	/* Takes a lock on another thread, tells `held` and holds it until `release`. */
	std::future<int> holdOnOtherThread(bool write, std::promise<void> *held,
					   std::shared_future<void> release)
	{
		// held is set whether or not the lock succeeded, so the caller never waits forever. On
		// failure the error is returned without waiting for release.
		return std::async(std::launch::async, [this, write, held, release] {
			int rc = write ? NQ_WRITE_LOCK(rw_) : NQ_READ_LOCK(rw_);
			if (held)
				held->set_value();
			if (rc < 0)
				return rc;
			release.wait();
			return write ? nqWriteUnlock(rw_) : nqReadUnlock(rw_);
		});
	}

	/* The name of a report file of this lock, as a device path. */
	std::string report(const char *prefix) const
	{
		char name[96];
		// The name is built from the prefix and the lock's %p address, e.g.
		// /var/log/writeLockExcessiveWait followed by the address and ".log".
		snprintf(name, sizeof(name), "/var/log/%s%p.log", prefix, static_cast<void *>(rw_));
		return name;
	}

	/* Waits until the report file of a waiter exists. */
	bool waitForReport(const TempRoot &root, const char *prefix) const
	{
		// Up to 2000 checks 5 ms apart, about 10 s, before giving up.
		for (int i = 0; i < 2000; i++) {
			if (!root.read(report(prefix)).empty())
				return true;
			usleep(5000);
		}
		return false;
	}

	NqRwLock_s *rw_ = nullptr;
};

TEST_F(RwLock, ReadRecursionNeedsAsManyUnlocks)
{
	// Three read locks by one thread need three read unlocks. After each of the first two, the
	// writer is still shut out.
	for (int i = 0; i < 3; i++)
		ASSERT_EQ(NQ_READ_LOCK(rw_), 0);

	std::atomic<bool> written{ false };
	std::thread writer([&] {
		if (NQ_WRITE_LOCK(rw_) == 0) {
			written = true;
			nqWriteUnlock(rw_);
		}
	});
	for (int i = 0; i < 2; i++) {
		EXPECT_EQ(nqReadUnlock(rw_), 0);
		std::this_thread::sleep_for(kSettle);
		EXPECT_FALSE(written) << "after unlock " << i + 1;
	}
	EXPECT_EQ(nqReadUnlock(rw_), 0);
	writer.join();
	EXPECT_TRUE(written);
}

TEST_F(RwLock, WriteRecursionExcludesReaders)
{
	ASSERT_EQ(NQ_WRITE_LOCK(rw_), 0);
	ASSERT_EQ(NQ_WRITE_LOCK(rw_), 0);

	std::promise<void> release;
	std::future<int> reader = holdOnOtherThread(false, nullptr, release.get_future().share());
	// After one of the two write unlocks, the reader must still be waiting.
	EXPECT_EQ(nqWriteUnlock(rw_), 0);
	EXPECT_EQ(reader.wait_for(kSettle), std::future_status::timeout);
	EXPECT_EQ(nqWriteUnlock(rw_), 0);
	release.set_value();
	EXPECT_EQ(reader.get(), 0);
}

/* Readers share the lock. */
TEST_F(RwLock, ReadersShare)
{
	ASSERT_EQ(NQ_READ_LOCK(rw_), 0);
	int other = std::async(std::launch::async, [this] {
			    int rc = NQ_READ_LOCK(rw_);
			    return rc < 0 ? rc : nqReadUnlock(rw_);
		    }).get();
	EXPECT_EQ(other, 0);
	EXPECT_EQ(nqReadUnlock(rw_), 0);
}

/*
 * A writer that waits keeps new readers out, though only readers hold the
 * lock.  A report after every poll shows when the writer is waiting.
 */
TEST_F(RwLock, WaitingWritersGoFirst)
{
	TempRoot root;
	// A report after every poll makes a waiter's report file appear as soon as it starts waiting.
	nqReadWriteSetExcessiveWaitPolls(1);

	std::promise<void> firstIn, releaseFirst, releaseWriter, releaseSecond;
	std::future<int> first =
		holdOnOtherThread(false, &firstIn, releaseFirst.get_future().share());
	firstIn.get_future().wait();
	std::mutex orderLock;
	std::vector<std::string> order;
	/* On a way out before the end, every thread still waiting goes. */
	bool released = false;
	auto releaseAll = [&] {
		if (released)
			return;
		released = true;
		releaseFirst.set_value();
		releaseWriter.set_value();
		releaseSecond.set_value();
	};
	std::thread writer([&] {
		if (NQ_WRITE_LOCK(rw_) == 0) {
			{
				std::lock_guard<std::mutex> hold(orderLock);
				order.push_back("writer");
			}
			releaseWriter.get_future().wait();
			nqWriteUnlock(rw_);
		}
	});
	JoinOnExit writerJoined(writer, releaseAll);
	// The writer's report shows it is waiting behind the first reader before the second reader is
	// started.
	ASSERT_TRUE(waitForReport(root, "writeLockExcessiveWait"));

	std::thread second([&] {
		if (NQ_READ_LOCK(rw_) == 0) {
			{
				std::lock_guard<std::mutex> hold(orderLock);
				order.push_back("reader");
			}
			releaseSecond.get_future().wait();
			nqReadUnlock(rw_);
		}
	});
	JoinOnExit secondJoined(second, releaseAll);
	// The second reader waits too, though only a reader holds the lock, because a writer is
	// waiting.
	ASSERT_TRUE(waitForReport(root, "readLockExcessiveWait"));

	releaseFirst.set_value();
	EXPECT_EQ(first.get(), 0);
	releaseWriter.set_value();
	releaseSecond.set_value();
	writer.join();
	second.join();
	// The writer got the lock before the second reader did.
	EXPECT_EQ(order, (std::vector<std::string>{ "writer", "reader" }));
}

/* The writer may read, and a lone reader may write. */
TEST_F(RwLock, OwnLocksDoNotBlock)
{
	ASSERT_EQ(NQ_WRITE_LOCK(rw_), 0);
	EXPECT_EQ(NQ_READ_LOCK(rw_), 0);
	EXPECT_EQ(nqReadUnlock(rw_), 0);
	EXPECT_EQ(nqWriteUnlock(rw_), 0);

	ASSERT_EQ(NQ_READ_LOCK(rw_), 0);
	EXPECT_EQ(NQ_WRITE_LOCK(rw_), 0);
	EXPECT_EQ(nqWriteUnlock(rw_), 0);
	EXPECT_EQ(nqReadUnlock(rw_), 0);
}

/* Reader slots are full: one more reader waits for a slot, not forever. */
TEST_F(RwLock, ReaderBeyondTheSlotsWaitsForOne)
{
	std::promise<void> releaseOne, releaseRest;
	std::shared_future<void> one = releaseOne.get_future().share();
	std::shared_future<void> rest = releaseRest.get_future().share();
	std::vector<std::future<int>> readers;
	std::atomic<int> in{ 0 };
	// NQ_RWLOCK_READERS threads each take and hold a read lock. Reader 0 waits on its own release,
	// so one slot can be freed by itself.
	for (int i = 0; i < NQ_RWLOCK_READERS; i++) {
		std::shared_future<void> release = i == 0 ? one : rest;
		readers.push_back(std::async(std::launch::async, [this, &in, release] {
			int rc = NQ_READ_LOCK(rw_);
			in++;
			if (rc < 0)
				return rc;
			release.wait();
			return nqReadUnlock(rw_);
		}));
	}
	// in counts attempts, not successes; a failed lock shows up as a negative result at the end.
	while (in < NQ_RWLOCK_READERS)
		std::this_thread::sleep_for(1ms);

	std::future<int> extra = std::async(std::launch::async, [this] {
		int rc = NQ_READ_LOCK(rw_);
		return rc < 0 ? rc : nqReadUnlock(rw_);
	});
	// The extra reader waits though no writer is present, because every slot is taken.
	EXPECT_EQ(extra.wait_for(kSettle), std::future_status::timeout);
	releaseOne.set_value();
	EXPECT_EQ(extra.get(), 0);
	releaseRest.set_value();
	for (std::future<int> &r : readers)
		EXPECT_EQ(r.get(), 0);
}

TEST_F(RwLock, UnlocksOfLocksNotHeld)
{
	errno = 0;
	// With nothing held, both unlocks fail with EPERM.
	EXPECT_EQ(nqWriteUnlock(rw_), -1);
	EXPECT_EQ(errno, EPERM);
	errno = 0;
	EXPECT_EQ(nqReadUnlock(rw_), -1);
	EXPECT_EQ(errno, EPERM);

	struct Case {
		const char *what;
		bool write; /* the lock another thread holds */
		int (*unlock)(NqRwLock_s *);
	} cases[] = {
		{ "write unlock of another's write lock", true, nqWriteUnlock },
		{ "read unlock of another's read lock", false, nqReadUnlock },
		{ "write unlock of another's read lock", false, nqWriteUnlock },
	};
	// Each unlock of a lock another thread holds fails with EPERM, and the holder then unlocks
	// normally.
	for (const Case &c : cases) {
		std::promise<void> held, release;
		std::future<int> holder =
			holdOnOtherThread(c.write, &held, release.get_future().share());
		held.get_future().wait();
		errno = 0;
		EXPECT_EQ(c.unlock(rw_), -1) << c.what;
		EXPECT_EQ(errno, EPERM) << c.what;
		release.set_value();
		EXPECT_EQ(holder.get(), 0) << c.what;
	}
}

TEST_F(RwLock, NullHandles)
{
	// Lambdas without captures convert to plain function pointers, so the debug lock calls can sit
	// in one table with the unlock and destroy functions.
	int (*calls[])(NqRwLock_s *) = {
		[](NqRwLock_s *rw) { return nqWriteLockDebug(rw, __FILE__, __LINE__, __func__); },
		[](NqRwLock_s *rw) { return nqReadLockDebug(rw, __FILE__, __LINE__, __func__); },
		nqWriteUnlock,
		nqReadUnlock,
		nqReadWriteDestroy,
	};
	for (auto call : calls) {
		errno = 0;
		EXPECT_EQ(call(nullptr), -1);
		// Unlike the mutex, a null handle here sets errno, to NQ_EINVALID, and destroying null
		// fails.
		EXPECT_EQ(errno, NQ_EINVALID);
	}
}

struct ReportCase {
	bool write; /* the waiter's side */
	const char *prefix;
	const char *what;
	// The value the report shows in waiting[...]: 1 for the waiting writer and 0 for the waiting
	// reader in the cases below.
	int waiting;
};

// Reuses the fixture's lock and helpers and adds a parameter.
class RwLockReport : public RwLock, public testing::WithParamInterface<ReportCase>
{
};

/* The file holds the latest report of the waiter, one line long. */
TEST_P(RwLockReport, NamesTheWaiterAndTheHolders)
{
	const ReportCase &c = GetParam();
	TempRoot root;
	// A report after every third poll.
	nqReadWriteSetExcessiveWaitPolls(3);

	// The test thread holds the write lock, so the waiter waits on either side, and its report
	// names this thread as the writer.
	ASSERT_EQ(NQ_WRITE_LOCK(rw_), 0);
	std::promise<int> waiterTid;
	std::thread waiter([&] {
		waiterTid.set_value(nqThreadIdSelf());
		int rc = c.write ? nqWriteLockDebug(rw_, "w.cpp", 77, "waitHere")
				 : nqReadLockDebug(rw_, "w.cpp", 77, "waitHere");
		if (rc == 0)
			c.write ? nqWriteUnlock(rw_) : nqReadUnlock(rw_);
	});
	// The guard is given a write unlock, which lets the waiter through if the test ends before the
	// unlock below.
	JoinOnExit joined(waiter, [this] { nqWriteUnlock(rw_); });
	int tid = waiterTid.get_future().get();
	ASSERT_TRUE(waitForReport(root, c.prefix));
	/* Several reports later, still one line. */
	std::this_thread::sleep_for(kSettle);
	ASSERT_EQ(nqWriteUnlock(rw_), 0);
	waiter.join();
	std::string text = root.read(report(c.prefix));

	char lock[32];
	snprintf(lock, sizeof(lock), "%p", static_cast<void *>(rw_));
	std::string expected =
		" [" + std::to_string(tid) + "] " + c.what + ": Excessive wait for lock[" + lock +
		"], File[w.cpp], Line[77], Func[waitHere], waiting[" + std::to_string(c.waiting) +
		"], writer[" + std::to_string(nqThreadIdSelf()) +
		"], reader0[0], reader1[0], reader2[0], reader3[0], reader4[0]\n";
	EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
	ASSERT_GT(text.size(), expected.size());
	EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
	/* Local "MM/DD hh:mm:ss.cc" before it. */
	EXPECT_EQ(text.size() - expected.size(), 17u) << text;
}

INSTANTIATE_TEST_SUITE_P(
	Sides, RwLockReport,
	testing::Values(ReportCase{ true, "writeLockExcessiveWait", "nqWriteLock", 1 },
			ReportCase{ false, "readLockExcessiveWait", "nqReadLock", 0 }),
	[](const testing::TestParamInfo<ReportCase> &info) {
		// The case names come from the waiter's side: Write or Read.
		return info.param.write ? "Write" : "Read";
	});

} /* namespace */
