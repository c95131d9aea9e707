/* Test hooks of the nq mutex; programs never call them. */
#ifndef NQ_MUTEX_TESTING_H
#define NQ_MUTEX_TESTING_H

/*
 * Sets the period after which a wait-forever lock writes an excessive-wait
 * report (20000 ms by default); the report counts waited seconds from it.
 */
void nqMutexSetExcessiveWaitPeriod(int ms);

#endif
