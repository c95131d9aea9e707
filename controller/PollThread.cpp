/*
 * Runs pass() at once and then again after each interval. It waits on a condition variable so that
 * stop() ends the wait early.
 */
#include "PollThread.h"

#include <string.h>

#include <chrono>

PollThread::PollThread(const char *name, int intervalMs) : intervalMs_(intervalMs), stopping_(false)
{
	memset(name_, 0, sizeof(name_));
	strncpy(name_, name, sizeof(name_) - 1);
}

PollThread::~PollThread()
{
	stop();
}

int PollThread::go(int priority, int stackSize)
{
	return start(name_, priority, stackSize);
}

void PollThread::stop()
{
	{
		// Setting the flag under the lock keeps a loop that is about to wait from missing the
		// wake.
		std::lock_guard<std::mutex> guard(lock_);
		stopping_ = true;
	}
	wake_.notify_all();
	join();
}

void PollThread::run()
{
	for (;;) {
		pass();
		std::unique_lock<std::mutex> guard(lock_);
		// The predicate keeps spurious wakeups waiting; a stop during a pass ends the loop at the
		// next wait.
		if (wake_.wait_for(guard, std::chrono::milliseconds(intervalMs_),
				   [this] { return stopping_; }))
			return;
	}
}
