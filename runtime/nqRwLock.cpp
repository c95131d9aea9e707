#include "nqRwLock.h"

#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <new>
#include <stdio.h>
#include <string.h>

#include "NqFd.h"
#include "nqCond.h"
#include "nqDiag.h"
#include "nqIo.h"
#include "nqMem.h"
#include "nqMutex.h"
#include "nqRwLockTesting.h"
#include "nqThread.h"

namespace
{

struct Reader {
	/* 0 for a free slot. */
	int tid;
	int count;
};

} /* namespace */

/* Every field but the handles is read and written under `lock` only. */
struct NqRwLock_s {
	NqMutex_s *lock;
	int writer;
	int writeCount;
	Reader readers[NQ_RWLOCK_READERS];
	int waitingWriters;
	NqCond_s *writersCond;
	NqCond_s *readersCond;
};

namespace
{

std::atomic<int> excessiveWaitPolls{ 1000 };

Reader *readerOf(NqRwLock_s *rw, int tid)
{
	for (Reader &r : rw->readers)
		if (r.tid == tid)
			return &r;
	return nullptr;
}

bool otherReaders(NqRwLock_s *rw, int self)
{
	for (const Reader &r : rw->readers)
		if (r.tid && r.tid != self && r.count > 0)
			return true;
	return false;
}

/*
 * `what` is "nqWriteLock" or "nqReadLock"; `prefix` names the report file.
 * The file holds the latest report only.
 */
void reportExcessiveWait(NqRwLock_s *rw, const char *what, const char *prefix, const char *file,
			 int line, const char *function)
{
	char stamp[32];
	nqDiagStamp(stamp, sizeof(stamp));

	char text[NQ_DIAG_LINE];
	int length = snprintf(
		text, sizeof(text),
		"%s [%u] %s: Excessive wait for lock[%p], File[%s], Line[%d], Func[%s], "
		"waiting[%d], writer[%d], reader0[%d], reader1[%d], reader2[%d], reader3[%d], "
		"reader4[%d]\n",
		stamp, static_cast<unsigned>(nqThreadIdSelf()), what, static_cast<void *>(rw),
		file ? file : "", line, function ? function : "", rw->waitingWriters, rw->writer,
		rw->readers[0].tid, rw->readers[1].tid, rw->readers[2].tid, rw->readers[3].tid,
		rw->readers[4].tid);
	if (length < 0)
		return;
	size_t size = strnlen(text, sizeof(text));

	char name[64];
	snprintf(name, sizeof(name), "%s%p.log", prefix, static_cast<void *>(rw));
	char path[PATH_MAX];
	nqDiagLogPath(path, sizeof(path), name);
	NqFd fd(open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
	if (fd.valid())
		nqIoWrite(fd.get(), text, size);
}

/*
 * One poll of a waiter; false when the lock went away under it, in which
 * case nothing of `rw` may be touched any more.
 */
bool waitOnce(NqRwLock_s *rw, NqCond_s *cond)
{
	if (nqCondWait(cond, rw->lock) == 0)
		return true;
	errno = NQ_EINVALID;
	return false;
}

/* Reported only while the lock is still out of reach, so a report never shows it free. */
bool reportDue(unsigned long polls)
{
	return polls && polls % static_cast<unsigned long>(excessiveWaitPolls) == 0;
}

bool hasFreeSlot(NqRwLock_s *rw)
{
	return readerOf(rw, 0) != nullptr;
}

/*
 * Takes the lock's own mutex for a call on `rw`; false, with errno set,
 * when there is no lock or its mutex cannot be had.
 */
bool enter(NqRwLock_s *rw, const char *file, int line, const char *function)
{
	if (!rw) {
		errno = NQ_EINVALID;
		return false;
	}
	return nqMutexLockDebug(rw->lock, -1, file, line, function, "") >= 0;
}

} /* namespace */

void nqReadWriteSetExcessiveWaitPolls(int polls)
{
	excessiveWaitPolls = polls > 0 ? polls : 1000;
}

NqRwLock_s *nqReadWriteCreate()
{
	void *memory = nqMalloc(sizeof(NqRwLock_s));
	if (!memory) {
		errno = NQ_ENOMEM;
		return nullptr;
	}
	NqRwLock_s *rw = new (memory) NqRwLock_s;
	memset(rw->readers, 0, sizeof(rw->readers));
	rw->writer = 0;
	rw->writeCount = 0;
	rw->waitingWriters = 0;
	rw->lock = nqMutexCreate();
	rw->writersCond = nqCondCreate();
	rw->readersCond = nqCondCreate();
	if (!rw->lock || !rw->writersCond || !rw->readersCond) {
		if (rw->readersCond)
			nqCondDestroy(rw->readersCond);
		if (rw->writersCond)
			nqCondDestroy(rw->writersCond);
		nqMutexDestroy(rw->lock);
		rw->~NqRwLock_s();
		nqFree(rw);
		return nullptr;
	}
	return rw;
}

int nqWriteLockDebug(NqRwLock_s *rw, const char *file, int line, const char *function)
{
	if (!enter(rw, file, line, function))
		return -1;
	int self = nqThreadIdSelf();

	if (rw->writer == self) {
		rw->writeCount++;
		nqMutexUnlock(rw->lock);
		return 0;
	}

	rw->waitingWriters++;
	for (unsigned long polls = 0; rw->writer || otherReaders(rw, self); polls++) {
		if (reportDue(polls))
			reportExcessiveWait(rw, "nqWriteLock", "writeLockExcessiveWait", file, line,
					    function);
		if (!waitOnce(rw, rw->writersCond))
			return -1;
	}
	rw->waitingWriters--;
	rw->writer = self;
	rw->writeCount = 1;
	nqMutexUnlock(rw->lock);
	return 0;
}

int nqWriteUnlock(NqRwLock_s *rw)
{
	if (!enter(rw, __FILE__, __LINE__, __func__))
		return -1;
	int self = nqThreadIdSelf();

	if (rw->writer != self) {
		nqMutexUnlock(rw->lock);
		errno = EPERM;
		return -1;
	}
	if (--rw->writeCount == 0) {
		rw->writer = 0;
		nqCondSignal(rw->waitingWriters ? rw->writersCond : rw->readersCond);
	}
	nqMutexUnlock(rw->lock);
	return 0;
}

int nqReadLockDebug(NqRwLock_s *rw, const char *file, int line, const char *function)
{
	if (!enter(rw, file, line, function))
		return -1;
	int self = nqThreadIdSelf();

	Reader *mine = readerOf(rw, self);
	if (mine) {
		mine->count++;
		nqMutexUnlock(rw->lock);
		return 0;
	}

	/*
	 * The writer itself reads at once: no one else can hold a slot, so one
	 * is free.  Everyone else lets waiting writers go first.
	 */
	for (unsigned long polls = 0;
	     rw->writer != self && (rw->writer || rw->waitingWriters || !hasFreeSlot(rw));
	     polls++) {
		if (reportDue(polls))
			reportExcessiveWait(rw, "nqReadLock", "readLockExcessiveWait", file, line,
					    function);
		if (!waitOnce(rw, rw->readersCond))
			return -1;
	}
	mine = readerOf(rw, 0);
	if (!mine) {
		/* Only a writer that reads gets here, and it always finds a slot. */
		nqMutexUnlock(rw->lock);
		errno = NQ_EINVALID;
		return -1;
	}
	mine->tid = self;
	mine->count = 1;
	nqMutexUnlock(rw->lock);
	return 0;
}

int nqReadUnlock(NqRwLock_s *rw)
{
	if (!enter(rw, __FILE__, __LINE__, __func__))
		return -1;
	int self = nqThreadIdSelf();

	Reader *mine = readerOf(rw, self);
	if (!mine) {
		nqMutexUnlock(rw->lock);
		errno = EPERM;
		return -1;
	}
	if (--mine->count == 0) {
		mine->tid = 0;
		nqCondSignal(rw->writersCond);
	}
	nqMutexUnlock(rw->lock);
	return 0;
}

int nqReadWriteDestroy(NqRwLock_s *rw)
{
	if (!rw) {
		errno = NQ_EINVALID;
		return -1;
	}
	nqCondDestroy(rw->readersCond);
	nqCondDestroy(rw->writersCond);
	nqMutexDestroy(rw->lock);
	rw->~NqRwLock_s();
	return nqFree(rw);
}
