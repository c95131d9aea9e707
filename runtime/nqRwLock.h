/*
 * Read-write locks of the OS layer, used by handle.  The write lock is
 * recursive; readers are counted per thread in a fixed table of slots.
 * Waiting writers go before new readers.  A waiter polls every millisecond
 * and writes an excessive-wait report to "/var/log" after every 1000 polls.
 */
#ifndef NQ_RW_LOCK_H
#define NQ_RW_LOCK_H

#include "nqErrno.h"

/* Threads that can hold a read lock at one time; further readers wait. */
constexpr int NQ_RWLOCK_READERS = 20;

struct NqRwLock_s;

/* A new lock; null (errno NQ_ENOMEM when out of memory) on failure. */
NqRwLock_s *nqReadWriteCreate();

/*
 * Takes the write lock once no other thread reads or writes; the writer
 * itself counts up.  A read lock the caller holds does not keep it out.
 * The caller's file, line and function go into the reports.  0, or -1.
 */
int nqWriteLockDebug(NqRwLock_s *rw, const char *file, int line, const char *function);
/* Counts the write lock down; -1 (errno EPERM) unless the caller writes. */
int nqWriteUnlock(NqRwLock_s *rw);

/*
 * Takes a read lock once no writer holds the lock or waits for it; a thread
 * that reads already counts up, and the writer itself may read too.  0, or -1.
 */
int nqReadLockDebug(NqRwLock_s *rw, const char *file, int line, const char *function);
/* Counts the caller's read lock down; -1 (errno EPERM) when it holds none. */
int nqReadUnlock(NqRwLock_s *rw);

/* Frees the lock; no thread may hold or wait for it. */
int nqReadWriteDestroy(NqRwLock_s *rw);

#define NQ_WRITE_LOCK(rw) nqWriteLockDebug((rw), __FILE__, __LINE__, __func__)
#define NQ_READ_LOCK(rw) nqReadLockDebug((rw), __FILE__, __LINE__, __func__)

#endif
