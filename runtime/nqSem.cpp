/*
 * Counting semaphore whose count lives in a POSIX sem_t, with a mutex and condition variable added
 * so waits can time out and be woken by gives, flushes and destruction. Take tries the count under
 * the guard and sleeps on the condition between tries. Give posts the count, then broadcasts under
 * the same guard. The deleted flag turns later calls and current waiters into failures.
 */
#include "nqSem.h"

#include <atomic>
#include <errno.h>
#include <new>
#include <pthread.h>
#include <semaphore.h>

#include "nqDeadline.h"
#include "nqMem.h"

struct NqSem_s {
	sem_t count;
	/* Broadcast after every give; waiters re-test the count. */
	pthread_cond_t changed;
	pthread_mutex_t guard;
	std::atomic<int> deleted;
};

namespace
{

class GuardHold
{
public:
	explicit GuardHold(pthread_mutex_t *m) : m_(m) { pthread_mutex_lock(m_); }
	~GuardHold() { pthread_mutex_unlock(m_); }

private:
	pthread_mutex_t *m_;
};

bool live(NqSem_s *s)
{
	return s && !s->deleted;
}

} /* namespace */

NqSem_s *nqSemCreate(int count)
{
	void *memory = nqMalloc(sizeof(NqSem_s));
	if (!memory)
		return nullptr;
	NqSem_s *s = new (memory) NqSem_s;
	// A negative count starts at 0.
	sem_init(&s->count, 0, count > 0 ? static_cast<unsigned>(count) : 0);
	nqCondInitMonotonic(&s->changed);
	pthread_mutex_init(&s->guard, nullptr);
	s->deleted = 0;
	return s;
}

NqSem_s *nqSemBinaryCreate(int count)
{
	return nqSemCreate(count);
}

int nqSemTake(NqSem_s *s, int timeoutMs)
{
	if (!live(s))
		return -1;
	if (timeoutMs == 0)
		return sem_trywait(&s->count) == 0 ? 0 : -1;

	bool forever = timeoutMs < 0;
	struct timespec deadline = nqDeadlineAfter(forever ? 0 : timeoutMs);

	// Holding the guard from the try to the wait means a give's broadcast, taken under this guard,
	// cannot fall between a failed try and the sleep.
	GuardHold hold(&s->guard);
	for (;;) {
		if (s->deleted) {
			errno = NQ_EINVALID;
			return -1;
		}
		if (sem_trywait(&s->count) == 0)
			return 0;
		if (forever) {
			pthread_cond_wait(&s->changed, &s->guard);
		} else if (pthread_cond_timedwait(&s->changed, &s->guard, &deadline) == ETIMEDOUT) {
			if (s->deleted) {
				errno = NQ_EINVALID;
				return -1;
			}
			errno = NQ_ETIMEOUT;
			return -1;
		}
	}
}

int nqSemGive(NqSem_s *s)
{
	if (!live(s))
		return -1;
	if (sem_post(&s->count) < 0)
		return -1;
	GuardHold hold(&s->guard);
	pthread_cond_broadcast(&s->changed);
	return 0;
}

int nqSemGetValue(NqSem_s *s)
{
	if (!live(s))
		return -1;
	int value = 0;
	if (sem_getvalue(&s->count, &value) < 0)
		return -1;
	return value;
}

int nqSemFlush(NqSem_s *s)
{
	if (!live(s))
		return 0;
	GuardHold hold(&s->guard);
	pthread_cond_broadcast(&s->changed);
	return 0;
}

int nqSemDestroy(NqSem_s *s)
{
	if (!s)
		return 0;
	s->deleted = 1;
	{
		/* Waiters wake, see the flag and leave. */
		GuardHold hold(&s->guard);
		pthread_cond_broadcast(&s->changed);
	}
	sem_destroy(&s->count);
	pthread_mutex_destroy(&s->guard);
	pthread_cond_destroy(&s->changed);
	s->~NqSem_s();
	return nqFree(s);
}
