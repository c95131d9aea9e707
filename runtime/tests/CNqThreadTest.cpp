/*
 * Drives CNqThread's lifecycle through two subclasses: QueueThread blocks in msgrcv on a private
 * System V queue and is stopped by setting a flag and removing the queue, while SleepyThread never
 * returns from run, so it ends only through kill. Counters and flags are atomics because run
 * writes them on the new thread while the test polls them.
 */
#include <atomic>
#include <errno.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>
#include <vector>

#include "CNqThread.h"
#include "nqLog.h"
#include "nqThread.h"

namespace
{

// collect appends each log line here once it is registered as a printer.
std::vector<std::string> warnings;

void collect(const char *message)
{
	warnings.push_back(message);
}

/* Blocks on its own queue until it is removed: the owner's stop protocol. */
class QueueThread : public CNqThread
{
public:
	QueueThread() { queue_ = msgget(IPC_PRIVATE, IPC_CREAT | 0660); }
	~QueueThread() override
	{
		if (queue_ >= 0)
			msgctl(queue_, IPC_RMID, nullptr);
	}

	void stop()
	{
		// The flag is set before the removal so a msgrcv woken for another reason still leaves the
		// loop.
		stopping_ = true;
		msgctl(queue_, IPC_RMID, nullptr);
		queue_ = -1;
	}

	std::atomic<int> runs{ 0 };
	std::atomic<bool> returned{ false };
	std::atomic<int> lastError{ 0 };

protected:
	void run() override
	{
		runs++;
		int queue = queue_;
		struct {
			long type;
			char text[16];
		} message;
		while (!stopping_) {
			if (msgrcv(queue, &message, sizeof(message.text), 0, 0) < 0) {
				lastError = errno;
				// EIDRM comes when the queue is removed during the wait; EINVAL when the id is
				// already gone at the call.
				if (errno == EIDRM || errno == EINVAL)
					break;
			}
		}
		returned = true;
	}

private:
	std::atomic<int> queue_{ -1 };
	std::atomic<bool> stopping_{ false };
};

class SleepyThread : public CNqThread
{
public:
	std::atomic<int> runs{ 0 };
	std::atomic<bool> unwound{ false };

protected:
	void run() override
	{
		// Mark's destructor sets unwound only if kill unwinds the thread's stack.
		struct Mark {
			std::atomic<bool> &flag;
			~Mark() { flag = true; }
		} mark{ unwound };
		runs++;
		for (;;)
			nqThreadSuspend(5);
	}
};

TEST(CNqThread, StopByFlagAndQueueRemovalThenJoin)
{
	QueueThread thread;
	int tid = thread.start("tQueue", -1, 64000);
	ASSERT_GT(tid, 0);
	// Waiting for run to start makes the removal hit a blocked msgrcv, so the recorded error is
	// EIDRM.
	while (thread.runs == 0)
		usleep(1000);

	thread.stop();
	EXPECT_EQ(thread.join(), 0);
	EXPECT_TRUE(thread.returned);
	EXPECT_EQ(thread.lastError, EIDRM);
	/* The thread has gone: its id no longer resolves. */
	for (int i = 0; i < 1000 && nqThreadDelete(tid) != ESRCH; i++)
		usleep(1000);
	EXPECT_EQ(nqThreadDelete(tid), ESRCH);
}

TEST(CNqThread, SecondStartIsRefusedWithAWarning)
{
	nqLogReset();
	warnings.clear();
	nqLogAddPrinter(nqLogGetLogger(nullptr), "collect", collect);

	SleepyThread thread;
	int tid = thread.start("tTwice", -1, 0);
	ASSERT_GT(tid, 0);
	thread.start("tTwice", -1, 0);
	EXPECT_EQ(warnings, (std::vector<std::string>{ "Trying to restart  - ignored" }));

	EXPECT_EQ(thread.kill(), 0);
	EXPECT_EQ(thread.join(), 0);
	EXPECT_TRUE(thread.unwound);
	EXPECT_EQ(thread.runs, 1);
	nqLogReset();
}

TEST(CNqThread, KillThenStartRunsAFreshThread)
{
	SleepyThread thread;
	int first = thread.start("tAgain", -1, 0);
	ASSERT_GT(first, 0);
	while (thread.runs < 1)
		usleep(1000);
	thread.kill();
	// No join comes between kill and start; the test expects a new, different thread id.
	int second = thread.start("tAgain", -1, 0);
	ASSERT_GT(second, 0);
	while (thread.runs < 2)
		usleep(1000);
	EXPECT_NE(second, first);
	thread.kill();
	thread.join();
	EXPECT_EQ(thread.runs, 2);
}

TEST(CNqThread, NeverStartedObject)
{
	SleepyThread thread;
	EXPECT_EQ(thread.join(), 0);
	EXPECT_STREQ(thread.getName(), "");
	EXPECT_EQ(thread.resume(), -1);
	EXPECT_EQ(thread.runs, 0);
}

} /* namespace */
