/*
 * Builds a recursive mutex with timed and wait-forever locking on top of pthreads. Each record
 * pairs the real lock with a guard mutex and a condition variable: every unlock broadcasts on the
 * condition, and a timed locker retries trylock after each wake until its deadline passes. A
 * wait-forever lock loops over timed waits of the excessive-wait period, and each timeout writes a
 * report with a backtrace to a per-thread log file and to standard output. Records live in
 * nqMalloc memory built by placement new.
 */
#include "nqMutex.h"

#include <atomic>
#include <errno.h>
#include <execinfo.h>
#include <limits.h>
#include <new>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

#include "nqDeadline.h"
#include "nqDiag.h"
#include "nqMem.h"
#include "nqMutexTesting.h"
#include "nqThread.h"

struct NqMutex_s {
	pthread_mutex_t lock;
	/* Broadcast on every unlock and on destroy; timed lockers wait on it. */
	pthread_cond_t changed;
	// guard is held by waiters between trylock and wait and by unlockers around the broadcast, so
	// a broadcast cannot fall between a failed trylock and the wait that follows it.
	pthread_mutex_t guard;
	/* Last thread to acquire the lock; informative, never cleared. */
	std::atomic<int> owner;
	// Set by nqMutexDestroy before its broadcast; a waiter checks it after every wake.
	std::atomic<int> deleted;
};

namespace
{

constexpr int kBacktraceFrames = 50;

// The period for wait-forever locks, in milliseconds.
std::atomic<int> excessiveWaitMs{ 20000 };

void initRecursive(pthread_mutex_t *m)
{
	pthread_mutexattr_t attr;
	pthread_mutexattr_init(&attr);
	pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
	pthread_mutex_init(m, &attr);
	pthread_mutexattr_destroy(&attr);
}

/* Releases `guard` also when a cancelled waiter unwinds. */
class GuardHold
{
public:
	explicit GuardHold(pthread_mutex_t *m) : m_(m) { pthread_mutex_lock(m_); }
	~GuardHold() { pthread_mutex_unlock(m_); }

private:
	pthread_mutex_t *m_;
};

int timedLock(NqMutex_s *m, int timeoutMs)
{
	// The deadline is computed once, so spurious wakes and lost races do not extend the total
	// wait.
	GuardHold hold(&m->guard);
	struct timespec deadline = nqDeadlineAfter(timeoutMs);
	for (;;) {
		if (m->deleted) {
			errno = NQ_EINVALID;
			return -1;
		}
		int rc = pthread_mutex_trylock(&m->lock);
		if (rc == 0) {
			m->owner = nqThreadIdSelf();
			return 0;
		}
		if (rc != EBUSY) {
			errno = rc;
			return -1;
		}
		// The wait releases guard while sleeping; any wake other than a timeout loops back to
		// check deleted and to retry.
		rc = pthread_cond_timedwait(&m->changed, &m->guard, &deadline);
		if (rc == ETIMEDOUT) {
			errno = NQ_ETIMEOUT;
			return -1;
		}
	}
}

void reportExcessiveWait(NqMutex_s *m, unsigned long waited, const char *file, int line,
			 const char *function, const char *description)
{
	int self = nqThreadIdSelf();
	char stamp[32];
	nqDiagStamp(stamp, sizeof(stamp));

	char text[NQ_DIAG_LINE];
	snprintf(text, sizeof(text),
		 "%s [%u] nqMutexLock: Excessive wait (%lus) for Mutex[%p], File[%s], Line[%d], "
		 "Func[%s], Desc[%s], owner[%d]\n",
		 stamp, self, waited, static_cast<void *>(m), file ? file : "", line,
		 function ? function : "", description ? description : "", m->owner.load());

	void *frames[kBacktraceFrames];
	int count = backtrace(frames, kBacktraceFrames);
	char **symbols = backtrace_symbols(frames, count);

	char name[64];
	snprintf(name, sizeof(name), "mutexExcessiveWaitTid%d.log", self);
	char path[PATH_MAX];
	nqDiagLogPath(path, sizeof(path), name);
	// The file is truncated on each report, so it holds only that thread's latest report.
	FILE *f = fopen(path, "w+e");
	if (f) {
		fputs(text, f);
		for (int i = 0; symbols && i < count; i++)
			fprintf(f, "%s\n", symbols[i]);
		fclose(f);
	}

	puts(text);
	for (int i = 0; symbols && i < count; i++)
		puts(symbols[i]);
	fflush(stdout);
	// symbols may be null when backtrace_symbols fails; the print loops then skip the frames.
	free(symbols);
}

} /* namespace */

void nqMutexSetExcessiveWaitPeriod(int ms)
{
	// A value of zero or below restores the 20000 ms default.
	excessiveWaitMs = ms > 0 ? ms : 20000;
}

NqMutex_s *nqMutexCreate()
{
	void *memory = nqMalloc(sizeof(NqMutex_s));
	if (!memory)
		return nullptr;
	NqMutex_s *m = new (memory) NqMutex_s;
	initRecursive(&m->lock);
	initRecursive(&m->guard);
	nqCondInitMonotonic(&m->changed);
	m->owner = 0;
	m->deleted = 0;
	return m;
}

int nqMutexLockDebug(NqMutex_s *m, int timeoutMs, const char *file, int line, const char *function,
		     const char *description)
{
	if (!m)
		return -1;

	// No waiting at all: trylock's error, such as EBUSY, becomes errno.
	if (timeoutMs == 0) {
		int rc = pthread_mutex_trylock(&m->lock);
		if (rc) {
			errno = rc;
			return -1;
		}
		m->owner = nqThreadIdSelf();
		return 0;
	}
	/* A free lock is taken at once, without the waiters' guard and clock. */
	if (!m->deleted && pthread_mutex_trylock(&m->lock) == 0) {
		m->owner = nqThreadIdSelf();
		return 0;
	}
	if (timeoutMs > 0)
		return timedLock(m, timeoutMs);

	/* Forever, reporting each period waited in vain. */
	for (unsigned long periods = 1;; periods++) {
		// The period is re-read each round, so a change takes effect from the next period.
		int period = excessiveWaitMs;
		if (timedLock(m, period) == 0)
			return 0;
		if (errno != NQ_ETIMEOUT)
			return -1;
		// Reports the whole time waited so far, e.g. the third 20000 ms timeout gives 3 * 20000 /
		// 1000 = 60 seconds.
		reportExcessiveWait(m, periods * period / 1000, file, line, function, description);
	}
}

int nqMutexUnlock(NqMutex_s *m)
{
	// Only the last acquirer may unlock; a recursive holder remains owner and unlocks once per
	// lock.
	if (!m || m->owner != nqThreadIdSelf())
		return -1;

	int rc = pthread_mutex_unlock(&m->lock);
	if (rc) {
		errno = rc;
		return -1;
	}
	// The broadcast comes after the release, so a woken waiter's trylock can find the lock free.
	GuardHold hold(&m->guard);
	pthread_cond_broadcast(&m->changed);
	return 0;
}

int nqMutexDestroy(NqMutex_s *m)
{
	if (!m)
		return 0;

	// Set before the broadcast so that every woken waiter sees it and leaves before the pthread
	// objects are destroyed.
	m->deleted = 1;
	{
		GuardHold hold(&m->guard);
		pthread_cond_broadcast(&m->changed);
	}
	pthread_mutex_destroy(&m->lock);
	pthread_mutex_destroy(&m->guard);
	pthread_cond_destroy(&m->changed);
	m->~NqMutex_s();
	return nqFree(m);
}
