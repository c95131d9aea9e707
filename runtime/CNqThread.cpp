/*
 * Runs a subclass's run() on a thread spawned through nqThread and counts the running threads in
 * running_ under runningLock_. start() increments the count before spawning, and the scoped Finish
 * in entry() decrements it and notifies when run() ends. This lets join() wait on runningChanged_
 * until the count is zero.
 */
#include "CNqThread.h"

#include "nqThread.h"

CNqThread::CNqThread() : logger_(nqLogGetLogger("comps.nq")), tid_(-1), running_(0), lastTid_(-1) {}

CNqThread::~CNqThread()
{
	if (tid_ != -1)
		nqThreadDelete(tid_);

	/* Never free the object under a thread that still unwinds through it. */
	if (nqThreadIdSelf() != lastTid_)
		join();
}

int CNqThread::start(const char *name, int priority, int stackSize)
{
	if (tid_ != -1) {
		nqWarn(logger_, "Trying to restart %s - ignored", nqThreadName(tid_));
		return tid_;
	}

	{
		std::lock_guard<std::mutex> hold(runningLock_);
		// Counted before the spawn, so a join right after start() cannot see zero before the new
		// thread begins. A failed spawn undoes the count through finished().
		running_++;
	}
	tid_ = nqThreadSpawn(name, priority, stackSize, entry, reinterpret_cast<intptr_t>(this), 0,
			     0, 0, 0, 0, 0, 0, 0, 0);
	if (tid_ == -1)
		finished();
	else
		lastTid_ = tid_;
	return tid_;
}

int CNqThread::kill()
{
	int rc = nqThreadDelete(tid_);
	tid_ = -1;
	return rc;
}

int CNqThread::join()
{
	// A thread joining itself would wait forever for its own run() to end.
	if (lastTid_ != -1 && nqThreadIdSelf() == lastTid_)
		return -1;
	std::unique_lock<std::mutex> hold(runningLock_);
	runningChanged_.wait(hold, [this] { return running_ == 0; });
	return 0;
}

void CNqThread::entry(intptr_t object, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
		      intptr_t, intptr_t, intptr_t)
{
	CNqThread *thread = reinterpret_cast<CNqThread *>(object);

	/* Runs also when run() is left by cancellation. */
	struct Finish {
		CNqThread *thread;
		~Finish() { thread->finished(); }
	} finish{ thread };

	thread->run();
}

void CNqThread::finished()
{
	std::lock_guard<std::mutex> hold(runningLock_);
	running_--;
	runningChanged_.notify_all();
}

int CNqThread::getPriority(int *priority)
{
	return nqThreadGetPriority(tid_, priority);
}

int CNqThread::setPriority(int priority)
{
	return nqThreadSetPriority(tid_, priority);
}

const char *CNqThread::getName()
{
	return nqThreadName(tid_);
}

int CNqThread::resume()
{
	return nqThreadResume(tid_);
}

int CNqThread::pause()
{
	return nqThreadPause(tid_);
}
