/*
 * Starts pthreads that are known by their kernel thread id, and maps a 0..255 priority onto
 * SCHED_FIFO. spawn hands a StartRecord to linuxEntry and waits until the new thread has
 * registered and posted its id. It then applies the priority, logs the spawn and only after that
 * lets the thread run its entry. A process-wide registry, filled by each thread itself, turns ids
 * back into pthread_t for priority, cancel and join calls. Spawn, priority and start events go to
 * stderr and to a threads.log file.
 */
#include "nqThread.h"

#include <errno.h>
#include <limits.h>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

#include "nqDeadline.h"
#include "nqDiag.h"
#include "nqMem.h"
#include "nqThreadRegistry.h"

namespace
{

constexpr int kDefaultStackSize = 65536;

/*
 * Handed from the spawner to the new thread.  The thread registers itself,
 * posts `ready` with its id and runs the entry only on `go`, once the
 * spawner has applied the priority: a thread that ends at once can never
 * leave the spawner with a stale handle.
 */
struct StartRecord {
	NqThreadEntry entry;
	intptr_t args[10];
	bool joinable;
	int tid;
	sem_t ready;
	sem_t go;
};

void semWait(sem_t *sem)
{
	// Retries on EINTR so a signal cannot end either side of the start handshake early.
	while (sem_wait(sem) < 0 && errno == EINTR) {
	}
}

void appendThreadLog(const char *line)
{
	char path[PATH_MAX];
	nqDiagLogPath(path, sizeof(path), "threads.log");
	FILE *f = fopen(path, "a+e");
	if (!f)
		return;
	// strnlen keeps the write within NQ_DIAG_LINE bytes even if the line is not terminated.
	fwrite(line, 1, strnlen(line, NQ_DIAG_LINE), f);
	fclose(f);
}

/* Takes the thread out of the registry however it ends, cancelled too. */
class Registration
{
public:
	Registration(int tid, bool joinable) : tid_(tid), joinable_(joinable)
	{
		NqThreadRegistry::instance().add(tid_, pthread_self(), joinable_);
	}
	~Registration()
	{
		if (!joinable_)
			NqThreadRegistry::instance().remove(tid_);
	}

private:
	int tid_;
	bool joinable_;
};

void *linuxEntry(void *arg)
{
	StartRecord *record = static_cast<StartRecord *>(arg);
	int tid = gettid();

	// Cancellation stays off through the handshake, so a cancel requested before the entry starts
	// stays pending and the record is still freed.
	pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
	// Registering before posting ready lets the spawner's nqThreadSetPriority find this tid in the
	// registry.
	Registration registration(tid, record->joinable);
	record->tid = tid;
	sem_post(&record->ready);
	// Posting go is the spawner's last touch of the record, so it is freed only after this wait,
	// and the arguments are copied out first.
	semWait(&record->go);

	NqThreadEntry entry = record->entry;
	intptr_t a[10];
	memcpy(a, record->args, sizeof(a));
	sem_destroy(&record->ready);
	sem_destroy(&record->go);
	nqFree(record);

	char line[NQ_DIAG_LINE];
	snprintf(line, sizeof(line), "New thread, tid = %d / PID = %ld / LWP id = %d\n", tid,
		 static_cast<long>(getpid()), tid);
	appendThreadLog(line);
	fprintf(stderr, "%s\n", line);

	/*
	 * Deferred, and only from the entry on: a thread is cancelled where it
	 * may stop cleanly, and an entry always gets to see its own end.
	 */
	pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, nullptr);
	pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
	entry(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
	return nullptr;
}

int defaultStackSize()
{
	const char *text = getenv("NQ_DEFAULT_STACKSIZE");
	if (!text || !text[0])
		return kDefaultStackSize;

	char *end;
	errno = 0;
	// Rejects text with trailing characters, overflow, or a value under the platform stack minimum
	// or above INT_MAX: "64k" stops at 'k' and gives 65536.
	long value = strtol(text, &end, 10);
	long minimum = sysconf(_SC_THREAD_STACK_MIN);
	if (minimum < 0)
		minimum = PTHREAD_STACK_MIN;
	if (errno || *end || value < minimum || value > INT_MAX)
		return kDefaultStackSize;
	return static_cast<int>(value);
}

int chooseStackSize(int stackSize)
{
	// A nonzero size is passed through unchecked.
	return stackSize ? stackSize : defaultStackSize();
}

enum class IdFormat { Signed, Unsigned };

/* `stackLine` >= 0 prints the "ss:" line between creation and priority. */
int spawn(const char *name, int priority, const pthread_attr_t *attr, NqThreadEntry entry,
	  const intptr_t args[10], bool joinable, int stackLine, IdFormat ids)
{
	if (!name)
		name = "";

	void *memory = nqMalloc(sizeof(StartRecord));
	if (!memory) {
		int err = errno;
		fprintf(stderr, "nqThreadSpawn Failed to spawn [%s], errno = [0x%08x : %s]\n", name,
			err, strerror(err));
		return -1;
	}
	StartRecord *record = new (memory) StartRecord;
	record->entry = entry;
	memcpy(record->args, args, sizeof(record->args));
	record->joinable = joinable;
	record->tid = -1;
	sem_init(&record->ready, 0, 0);
	sem_init(&record->go, 0, 0);

	pthread_t thread;
	int rc = pthread_create(&thread, attr, linuxEntry, record);
	if (rc) {
		sem_destroy(&record->ready);
		sem_destroy(&record->go);
		nqFree(record);
		fprintf(stderr, "nqThreadSpawn Failed to spawn [%s], errno = [0x%08x : %s]\n", name,
			rc, strerror(rc));
		return -1;
	}

	// Blocks until the new thread has registered and stored its tid.
	semWait(&record->ready);
	int tid = record->tid;

	if (stackLine >= 0)
		printf("nqThreadSpawn %s ss:%i p:%i tid:%ld\n", name, stackLine, priority,
		       static_cast<long>(tid));

	nqThreadSetPriority(tid, priority);

	int policy;
	struct sched_param param;
	// When the scheduling parameters cannot be read, the log lines are skipped but the thread is
	// still released.
	if (pthread_getschedparam(thread, &policy, &param)) {
		sem_post(&record->go);
		return tid;
	}

	int self = nqThreadIdSelf();
	int linuxPriority = param.sched_priority;
	char stamp[32];
	nqDiagStamp(stamp, sizeof(stamp));
	char line[NQ_DIAG_LINE];
	// The two formats differ only in printing the tids as signed or unsigned.
	if (ids == IdFormat::Signed) {
		fprintf(stderr,
			"Thread [%s] (tid = %d); Linux Priority = %d; spawned by tid = %d\n", name,
			tid, linuxPriority, self);
		snprintf(line, sizeof(line),
			 "%s [%u] nqThreadSpawn: Spawned Thread [%s] (tid = %d); Linux Priority = "
			 "%d\n",
			 stamp, self, name, tid, linuxPriority);
	} else {
		fprintf(stderr,
			"Thread [%s] (tid = %u); Linux Priority = %d; spawned by tid = %u\n", name,
			tid, linuxPriority, self);
		snprintf(line, sizeof(line),
			 "%s [%u] nqThreadSpawn: Spawned Thread [%s] (tid = %u); Linux Priority = "
			 "%d\n",
			 stamp, self, name, tid, linuxPriority);
	}
	appendThreadLog(line);
	fprintf(stderr, "%s\n", line);

	/* The record belongs to the new thread from here on. */
	sem_post(&record->go);
	return tid;
}

int linuxMaxPriority()
{
	return sched_get_priority_max(SCHED_FIFO);
}

} /* namespace */

int nqThreadSpawn(const char *name, int priority, int stackSize, NqThreadEntry entry, intptr_t a1,
		  intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7,
		  intptr_t a8, intptr_t a9, intptr_t a10)
{
	const intptr_t args[10] = { a1, a2, a3, a4, a5, a6, a7, a8, a9, a10 };
	int size = chooseStackSize(stackSize);

	pthread_attr_t attr;
	pthread_attr_init(&attr);
	pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
	pthread_attr_setstacksize(&attr, size);
	// Passing the stack size as stackLine makes spawn print the ss line before applying the
	// priority.
	int tid = spawn(name, priority, &attr, entry, args, false, size, IdFormat::Signed);
	pthread_attr_destroy(&attr);
	return tid;
}

int nqThreadSpawn_joinable(const char *name, int priority, int stackSize, NqThreadEntry entry,
			   intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5,
			   intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9, intptr_t a10)
{
	int size = chooseStackSize(stackSize);

	pthread_attr_t attr;
	pthread_attr_init(&attr);
	pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE);
	pthread_attr_setstacksize(&attr, size);
	int tid = nqThreadSpawn_with_attr(name, priority, &attr, entry, a1, a2, a3, a4, a5, a6, a7,
					  a8, a9, a10);
	pthread_attr_destroy(&attr);
	// Printed after the spawn, with the tid as unsigned: a failed spawn shows -1 as 4294967295.
	printf("nqThreadSpawn %s ss:%i p:%i tid:%lu\n", name ? name : "", size, priority,
	       static_cast<unsigned long>(static_cast<unsigned>(tid)));
	return tid;
}

int nqThreadSpawn_with_attr(const char *name, int priority, const pthread_attr_t *attr,
			    NqThreadEntry entry, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
			    intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9,
			    intptr_t a10)
{
	const intptr_t args[10] = { a1, a2, a3, a4, a5, a6, a7, a8, a9, a10 };
	int detach = PTHREAD_CREATE_JOINABLE;
	// Without attributes the thread counts as joinable, the pthread default, so its registry entry
	// is kept for nqThreadJoin.
	if (attr)
		pthread_attr_getdetachstate(attr, &detach);
	return spawn(name, priority, attr, entry, args, detach == PTHREAD_CREATE_JOINABLE, -1,
		     IdFormat::Unsigned);
}

int nqThreadSetPriority(int tid, int priority)
{
	if (priority == -1)
		return 0;
	if (priority < 0 || priority > 255) {
		errno = NQ_EPRIORITY;
		return -1;
	}

	int max = linuxMaxPriority();
	// With the Linux SCHED_FIFO maximum of 99: priority 0 gives 99, 128 gives 99 - 12672/256 = 50,
	// and 255 gives 99 - 98 = 1. The 0 guard keeps the result at least 1 for other maxima.
	int linuxPriority = max - (priority * max) / 256;
	if (linuxPriority == 0)
		linuxPriority = 1;

	if (geteuid() != 0) {
		fprintf(stderr, "nqThreadSetPriority: ERROR: tid[%d]; NOT ROOT: geteuid()=%d\n",
			tid, static_cast<int>(geteuid()));
		return -1;
	}

	struct sched_param param = {};
	param.sched_priority = linuxPriority;
	// Runs under the registry lock, so a detached thread's removal of its own entry waits until
	// this call returns.
	int rc = NqThreadRegistry::instance().with(tid, [&](pthread_t thread) {
		return pthread_setschedparam(thread, SCHED_FIFO, &param);
	});
	if (rc) {
		fprintf(stderr,
			"nqThreadSetPriority: ERROR: pthread_setschedparam (pri=%d, policy=%d) "
			"failed "
			"for tid[%d]\n",
			linuxPriority, SCHED_FIFO, tid);
		errno = rc;
		return -1;
	}
	fprintf(stderr,
		"nqThreadSetPriority: Set priority for tid[%d] to [%d] (nq priority=%d), "
		"policy=%d\n",
		tid, linuxPriority, priority, SCHED_FIFO);
	return 0;
}

int nqThreadGetPriority(int tid, int *priority)
{
	int policy;
	struct sched_param param = {};
	int rc = NqThreadRegistry::instance().with(tid, [&](pthread_t thread) {
		return pthread_getschedparam(thread, &policy, &param);
	});
	if (rc) {
		errno = rc;
		return -1;
	}
	int max = linuxMaxPriority();
	if (priority)
		*priority = ((max - param.sched_priority) * 256) / max;
	return 0;
}

int nqThreadDelete(int tid)
{
	return NqThreadRegistry::instance().with(
		tid, [](pthread_t thread) { return pthread_cancel(thread); });
}

int nqThreadJoin(int tid, void **result)
{
	pthread_t thread;
	// Taking the handle removes the entry, so a second join of the same tid returns ESRCH; errors
	// come back as codes, not -1.
	if (!NqThreadRegistry::instance().takeJoinable(tid, &thread))
		return ESRCH;
	return pthread_join(thread, result);
}

namespace
{

/*
 * Every lock and unlock asks for the caller's id: it is kept per thread
 * instead of a system call each time.  A forked child's thread has an id
 * of its own, so the copy the child inherits is forgotten.
 */
thread_local int cachedThreadId = 0;

void forgetThreadId()
{
	cachedThreadId = 0;
}

int registerForkHandler()
{
	return pthread_atfork(nullptr, nullptr, forgetThreadId);
}

} /* namespace */

int nqThreadIdSelf()
{
	if (cachedThreadId == 0) {
		// The static makes the fork handler register once per process, on the first call from any
		// thread.
		static const int registered = registerForkHandler();
		(void)registered;
		cachedThreadId = gettid();
	}
	return cachedThreadId;
}

int nqThreadSuspend(int ms)
{
	if (ms <= 0) {
		sched_yield();
		return 0;
	}

	/* A signal (SIGCHLD of every shell child) does not cut the sleep short. */
	struct timespec deadline = nqDeadlineAfter(ms);
	long remaining = ms;
	for (;;) {
		struct timeval tv;
		tv.tv_sec = remaining / 1000;
		tv.tv_usec = (remaining % 1000) * 1000;
		// select with no descriptors serves as the sleep; 0 means the full time passed.
		if (select(0, nullptr, nullptr, nullptr, &tv) == 0)
			return 0;
		if (errno != EINTR)
			return -1;
		// The rest is taken from the fixed deadline, so interruptions do not lengthen the total:
		// 250 ms interrupted after 100 ms sleeps about 150 ms more.
		remaining = nqDeadlineRemaining(deadline);
		if (remaining == 0)
			return 0;
	}
}

int nqThreadPause(int)
{
	nqThreadSuspend(1);
	return 0;
}

// Names given to spawn are printed and logged but not kept.
const char *nqThreadName(int)
{
	return "";
}

int nqThreadResume(int)
{
	return -1;
}

int nqThreadStackAvailable(int)
{
	return 2147483647;
}
