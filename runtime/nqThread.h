/* Threads of the OS layer: priorities 0 (highest) to 255 on SCHED_FIFO. */
#ifndef NQ_THREAD_H
#define NQ_THREAD_H

#include <pthread.h>
#include <stdint.h>

#include "nqErrno.h"

/*
 * Thread ids are 32-bit integers (the kernel thread id); -1 means no thread.
 * A registry maps the ids of the threads spawned here to their pthread_t:
 * an operation on a thread that has ended fails with -1 (errno ESRCH).
 */

/* Entry function of a spawned thread: ten arguments, pointers as intptr_t. */
typedef void (*NqThreadEntry)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
			      intptr_t, intptr_t, intptr_t);

/*
 * Starts a detached thread running entry(a1, ..., a10) at `priority`; the
 * entry runs only once the priority has been applied.  `stackSize` 0 takes
 * NQ_DEFAULT_STACKSIZE from the environment, or 65536.  Returns the new
 * thread id, or -1.  Cancellation of the thread is deferred.
 */
int nqThreadSpawn(const char *name, int priority, int stackSize, NqThreadEntry entry, intptr_t a1,
		  intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7,
		  intptr_t a8, intptr_t a9, intptr_t a10);

/* As nqThreadSpawn, but the thread is joinable (nqThreadJoin). */
int nqThreadSpawn_joinable(const char *name, int priority, int stackSize, NqThreadEntry entry,
			   intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5,
			   intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9, intptr_t a10);

/* As nqThreadSpawn, with the caller's thread attributes. */
int nqThreadSpawn_with_attr(const char *name, int priority, const pthread_attr_t *attr,
			    NqThreadEntry entry, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
			    intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9,
			    intptr_t a10);

/*
 * -1 changes nothing; 0..255 maps to SCHED_FIFO 99..1; anything else sets
 * errno NQ_EPRIORITY.  Needs root.  0, or -1.
 */
int nqThreadSetPriority(int tid, int priority);
/* Reads the priority back on the 0..255 scale (not always the value set). */
int nqThreadGetPriority(int tid, int *priority);
/* Requests deferred cancellation of the thread: 0, or the error code. */
int nqThreadDelete(int tid);
/* Waits for a joinable thread. */
int nqThreadJoin(int tid, void **result);
/* The calling thread's id. */
int nqThreadIdSelf();
/* Sleeps the calling thread `ms` milliseconds (0 yields); -1 when interrupted. */
int nqThreadSuspend(int ms);
/* Sleeps the calling thread (not `tid`) 1 ms. */
int nqThreadPause(int tid);
/* Always "". */
const char *nqThreadName(int tid);
/* Always -1. */
int nqThreadResume(int tid);
/* Always 2147483647. */
int nqThreadStackAvailable(int tid);

#endif
