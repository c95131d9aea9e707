/* Scoped hold of an nq mutex. */
#ifndef NQ_MUTEX_LOCKER_H
#define NQ_MUTEX_LOCKER_H

#include "nqMutex.h"

/*
 * Locks `m` for the lifetime of the object with the wait-forever time-out
 * and the caller's source position, which an excessive-wait report prints.
 * A null mutex is not locked.  Declare it with NQ_MUTEX_LOCKER.
 */
class NqMutexLocker
{
public:
	NqMutexLocker(NqMutex_s *m, const char *file, int line, const char *function);
	~NqMutexLocker();

	NqMutexLocker(const NqMutexLocker &) = delete;
	NqMutexLocker &operator=(const NqMutexLocker &) = delete;

	bool locked() const { return locked_; }

private:
	NqMutex_s *mutex_;
	bool locked_;
};

#define NQ_MUTEX_LOCKER(name, m) NqMutexLocker name((m), __FILE__, __LINE__, __func__)

#endif
