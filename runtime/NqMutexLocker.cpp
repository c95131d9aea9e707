/*
 * Holds the mutex only if locking returned 0, and the destructor unlocks only then.
 */
#include "NqMutexLocker.h"

NqMutexLocker::NqMutexLocker(NqMutex_s *m, const char *file, int line, const char *function)
    : mutex_(m), locked_(false)
{
	if (mutex_)
		locked_ = nqMutexLockDebug(mutex_, -1, file, line, function, "") == 0;
}

NqMutexLocker::~NqMutexLocker()
{
	if (locked_)
		nqMutexUnlock(mutex_);
}
