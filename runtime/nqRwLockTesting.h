/* Test hooks of the read-write lock; programs never call them. */
#ifndef NQ_RW_LOCK_TESTING_H
#define NQ_RW_LOCK_TESTING_H

/* Sets the polls between two excessive-wait reports (1000 by default). */
void nqReadWriteSetExcessiveWaitPolls(int polls);

#endif
