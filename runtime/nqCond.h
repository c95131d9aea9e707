/*
 * Polling conditions of the OS layer: a waiter gives up its mutex for one
 * millisecond and takes it back, signalled or not; callers re-test their
 * own state in a loop.  No thread ever blocks on a condition.
 */
#ifndef NQ_COND_H
#define NQ_COND_H

#include "nqErrno.h"
#include "nqMutex.h"

/* Waiters a condition keeps track of; further waiters go unrecorded. */
constexpr int NQ_COND_WAITERS = 20;

struct NqCond_s;

/* A new condition, or null with errno NQ_ENOMEM. */
NqCond_s *nqCondCreate();

/*
 * Records the caller as a waiter, unlocks `m` once, sleeps 1 ms and locks
 * `m` again, waiting as long as it takes.  0; -1 when the unlock or the lock
 * fails (a failed unlock returns at once: the caller never held `m`), and
 * -1 with errno NQ_EINVALID for a null argument or a destroyed condition.
 */
int nqCondWait(NqCond_s *c, NqMutex_s *m);

/* Forgets every recorded waiter; 0, or -1 with errno NQ_EINVALID. */
int nqCondSignal(NqCond_s *c);

/* Timed waits are not supported: always -1. */
int nqCondTimedWait(NqCond_s *c, NqMutex_s *m, int timeoutMs);

/* Marks the condition destroyed and frees it; -1 with errno NQ_EINVALID for null. */
int nqCondDestroy(NqCond_s *c);

#endif
