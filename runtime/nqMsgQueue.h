/* System V message queues with the device's queue ids. */
#ifndef NQ_MSG_QUEUE_H
#define NQ_MSG_QUEUE_H

#include <sys/types.h>

/*
 * Returns the id of the message queue of `key`, creating it with
 * IPC_CREAT | `mode` (callers pass 0660) when it does not exist yet.
 *
 * A new queue gets the id the device's kernel would give it: the n-th queue
 * in use (counting from 0) gets 32769 * n, where the host allows setting the
 * next id; otherwise, or when that id cannot be had, the host's own id.
 * An existing queue with the key is reused, so ids stay stable across
 * restarts.  Returns -1 with errno set on failure.
 */
int nqMsgQueueCreate(key_t key, int mode);

#endif
