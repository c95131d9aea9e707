/* Base class of the long-lived thread objects. */
#ifndef CNQ_THREAD_H
#define CNQ_THREAD_H

#include <condition_variable>
#include <mutex>
#include <stdint.h>

#include "nqLog.h"

/*
 * A subclass supplies run(); start() runs it on a new detached thread.
 *
 * Stopping: cancellation is deferred, so a thread is stopped by its owner,
 * not from outside at an arbitrary point.  The owner sets a stop flag that
 * run() tests, wakes the thread (e.g. removes the message queue it blocks
 * on, so that msgrcv fails with EIDRM), then calls join(), which returns once
 * run() has returned, and only then deletes the object.  kill() remains for
 * a thread that cannot be woken: it requests cancellation at the thread's
 * next cancellation point; join() also waits for a cancelled run().  The
 * destructor cancels a thread that still runs and waits for it, but by then
 * the subclass is gone: owners must stop and join first.
 */
class CNqThread
{
public:
	CNqThread();
	virtual ~CNqThread();

	CNqThread(const CNqThread &) = delete;
	CNqThread &operator=(const CNqThread &) = delete;

	/* Spawns the thread once; returns its id, or -1. */
	int start(const char *name, int priority, int stackSize);
	/* Requests cancellation; the object may be started again. */
	int kill();
	/*
	 * Waits until run() has returned (or was cancelled) on every thread
	 * started by start(); returns at once when none runs.  0, or -1 when
	 * called from the object's own thread.
	 */
	int join();

	int getPriority(int *priority);
	int setPriority(int priority);
	const char *getName();
	int resume();
	int pause();

protected:
	virtual void run() = 0;

	NqLogger_s *logger_;

private:
	static void entry(intptr_t object, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
			  intptr_t, intptr_t, intptr_t, intptr_t);
	void finished();

	int tid_;

	std::mutex runningLock_;
	std::condition_variable runningChanged_;
	int running_;
	int lastTid_;
};

#endif
