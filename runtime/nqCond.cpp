/*
 * Keeps up to NQ_COND_WAITERS waiter thread ids in atomic slots. nqCondWait claims the first free
 * slot with a compare-exchange, releases the mutex, calls nqThreadSuspend and locks the mutex
 * again. nqCondSignal frees every slot. live() refuses a null condition or one whose busy flag is
 * set, with errno NQ_EINVALID.
 */
#include "nqCond.h"

#include <atomic>
#include <errno.h>
#include <new>

#include "nqMem.h"
#include "nqThread.h"

struct NqCond_s {
	std::atomic<int> busy;
	/* Thread ids of the recorded waiters, -1 for a free slot. */
	std::atomic<int> waiters[NQ_COND_WAITERS];
};

namespace
{

bool live(NqCond_s *c)
{
	if (c && !c->busy)
		return true;
	errno = NQ_EINVALID;
	return false;
}

} /* namespace */

NqCond_s *nqCondCreate()
{
	void *memory = nqMalloc(sizeof(NqCond_s));
	if (!memory) {
		errno = NQ_ENOMEM;
		return nullptr;
	}
	// Placement new constructs the atomics in nqMalloc's memory. nqCondDestroy runs the destructor
	// before nqFree.
	NqCond_s *c = new (memory) NqCond_s;
	c->busy = 0;
	for (std::atomic<int> &slot : c->waiters)
		slot = -1;
	return c;
}

int nqCondWait(NqCond_s *c, NqMutex_s *m)
{
	if (!live(c))
		return -1;
	if (!m) {
		errno = NQ_EINVALID;
		return -1;
	}

	int self = nqThreadIdSelf();
	for (std::atomic<int> &slot : c->waiters) {
		int free = -1;
		// When every slot is taken, the waiter goes unrecorded but still suspends.
		if (slot.compare_exchange_strong(free, self))
			break;
	}

	if (nqMutexUnlock(m) < 0)
		return -1;
	nqThreadSuspend(1);
	return nqMutexLockDebug(m, -1, __FILE__, __LINE__, __func__, "") < 0 ? -1 : 0;
}

int nqCondSignal(NqCond_s *c)
{
	if (!live(c))
		return -1;
	for (std::atomic<int> &slot : c->waiters)
		slot = -1;
	return 0;
}

int nqCondTimedWait(NqCond_s *, NqMutex_s *, int)
{
	return -1;
}

int nqCondDestroy(NqCond_s *c)
{
	if (!c) {
		errno = NQ_EINVALID;
		return -1;
	}
	c->busy = 1;
	c->~NqCond_s();
	return nqFree(c);
}
