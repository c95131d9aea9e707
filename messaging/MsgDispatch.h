/*
 * The program's binding of message classes to task handlers.
 *
 * The message classes are the same in every program, but what a task does
 * with a request that arrives in its queue differs: the controller runs its
 * tasks' handlers, the console drops everything.  Each class's
 * InvokeHandler therefore asks this table, which the program fills before
 * it starts any task thread; an id without a handler is ignored.
 */
#ifndef MSG_DISPATCH_H
#define MSG_DISPATCH_H

#include <stddef.h>
#include <stdint.h>

class CommObj;
class MsgObj;

/*
 * Runs on the receiving task's thread with that task (never null) and the
 * received message, whose class is the one bound to the id; the message is
 * deleted when the handler returns.  The result is InvokeHandler's.
 */
typedef int (*MsgHandler)(CommObj *receiver, MsgObj &msg);

struct MsgBinding {
	uint16_t msgId;
	MsgHandler handler;
};

class MsgDispatch
{
public:
	/* Binds each entry's id to its handler, replacing earlier bindings. */
	static void Install(const MsgBinding *bindings, size_t count);
	/* Removes every binding. */
	static void Clear();
	/* The handler of `receiver` for `msg`: 0 when null or not bound. */
	static int Invoke(CommObj *receiver, MsgObj &msg);
};

#endif
