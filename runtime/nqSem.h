/* Counting semaphores of the OS layer, used by handle. */
#ifndef NQ_SEM_H
#define NQ_SEM_H

#include "nqErrno.h"

struct NqSem_s;

/* A new semaphore with `count`, or null when out of memory. */
NqSem_s *nqSemCreate(int count);
/* The same as nqSemCreate: no upper bound of 1 is enforced. */
NqSem_s *nqSemBinaryCreate(int count);

/*
 * Takes one count.  `timeoutMs` 0 tries once, -1 waits forever, above 0
 * waits until the deadline (errno NQ_ETIMEOUT).  A semaphore destroyed while
 * waiting gives errno NQ_EINVALID.  0, or -1.
 */
int nqSemTake(NqSem_s *s, int timeoutMs);
/* Adds one count and wakes the waiters; 0, or -1. */
int nqSemGive(NqSem_s *s);
/* The current count, or -1. */
int nqSemGetValue(NqSem_s *s);
/* Wakes every waiter to test the count again. */
int nqSemFlush(NqSem_s *s);
/* Destroys the semaphore; no thread may use it afterwards. */
int nqSemDestroy(NqSem_s *s);

#endif
