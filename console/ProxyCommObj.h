/*
 * A handle on a task by name.  The controller's tasks live in another
 * process, so their ids are built in: the ids their queues get when the
 * controller is the first program after boot to create queues.
 */
#ifndef PROXY_COMM_OBJ_H
#define PROXY_COMM_OBJ_H

#include "MsgQOutStream.h"

class MsgObj;

class ProxyCommObj
{
public:
	static constexpr unsigned long kAdminAppTaskId = 0;
	static constexpr unsigned long kVideoPhalTaskId = 98307;
	static constexpr unsigned long kStreamAppTaskId = 229383;

	/*
	 * "tCli..." is the console's own task, "tStreamAppTa..." and
	 * "tVideoPhalTa..." the controller's stream and video tasks; any
	 * other name is the controller's admin task.
	 */
	explicit ProxyCommObj(const char *taskName);
	explicit ProxyCommObj(const MsgQOutStream &stream);
	virtual ~ProxyCommObj();

	unsigned long Tid() const;

	/* Writes `msg` into the task's queue; the message stays the caller's.  0. */
	virtual int Receive(MsgObj *msg);

private:
	MsgQOutStream stream_;
};

#endif
