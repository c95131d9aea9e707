/*
 * Sends the console's requests into the queues of the controller's tasks
 * and waits for their replies on the console task's FIFO.
 *
 * The controller's task ids are fixed numbers, so the queue behind an id
 * may belong to another program: a request goes out only when the queue's
 * key is one of the controller's, and never waits for room in a full
 * queue.  A request that cannot go out is answered like one that timed
 * out.  A reply counts only when it comes from the task the request went
 * to, carries the reply's id and is addressed to the console task.
 */
#ifndef CONTROLLER_LINK_H
#define CONTROLLER_LINK_H

class MsgObj;

class ControllerLink
{
public:
	/* The keys of the controller's queues: its eight tasks take 87655 on. */
	static constexpr int kFirstControllerKey = 87655;
	static constexpr int kLastControllerKey = 87662;

	/* How long a synchronous request waits for its reply. */
	static constexpr int kReplyTimeoutMs = 3000;

	/*
	 * Sends `request`, which is consumed; its source is the console task.
	 * With the sync flag, the reply (owned by the caller) or null after
	 * the wait; without it, null at once.
	 */
	static MsgObj *Send(MsgObj *request);

	/* True when the queue `msgQId` was created with a controller key. */
	static bool IsControllerQueue(int msgQId);
};

#endif
