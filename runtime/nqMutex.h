/* Recursive mutexes of the OS layer, used by handle. */
#ifndef NQ_MUTEX_H
#define NQ_MUTEX_H

#include "nqErrno.h"

struct NqMutex_s;

/* A new recursive mutex, or null when out of memory. */
NqMutex_s *nqMutexCreate();

/*
 * Acquires the mutex.  `timeoutMs` 0 tries once (errno EBUSY), above 0 waits
 * until the deadline (errno NQ_ETIMEOUT), -1 waits forever and writes an
 * excessive-wait report, with the caller's file, line, function and
 * description, after every 20 seconds of waiting.  A mutex destroyed while
 * waiting gives errno NQ_EINVALID.  0, or -1.  Use NqMutexLocker where the
 * lock spans a scope.
 */
int nqMutexLockDebug(NqMutex_s *m, int timeoutMs, const char *file, int line, const char *function,
		     const char *description);

/* Unlocks once; -1 for a null mutex or a caller that is not the owner. */
int nqMutexUnlock(NqMutex_s *m);

/* Destroys the mutex; no thread may use it afterwards. */
int nqMutexDestroy(NqMutex_s *m);

#endif
