/* A thread that repeats one pass at a fixed interval until it is stopped. */
#ifndef POLL_THREAD_H
#define POLL_THREAD_H

#include <condition_variable>
#include <mutex>

#include "CNqThread.h"

class PollThread : public CNqThread
{
public:
	/* `name` is cut to 23 characters. */
	PollThread(const char *name, int intervalMs);
	/* Stops the thread and waits for it. */
	~PollThread() override;

	/* Starts the thread under its name. */
	int go(int priority, int stackSize);
	/* Ends the loop at its next wait and waits until the thread has left it. */
	void stop();

	/* One pass of the loop, on the caller's thread. */
	virtual void pass() = 0;

	const char *name() const { return name_; }

protected:
	void run() override;

private:
	char name_[24];
	int intervalMs_;
	std::mutex lock_;
	std::condition_variable wake_;
	bool stopping_;
};

#endif
