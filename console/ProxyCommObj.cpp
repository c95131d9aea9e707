/*
 * Maps a task name to the id of its message queue and keeps that id in an output stream. Messages
 * handed to Receive are written to that queue, and Tid reads the id back from the stream.
 */
#include "ProxyCommObj.h"

#include <string.h>

#include "CliAppTask.h"
#include "CommObj.h"
#include "MsgObj.h"

ProxyCommObj::ProxyCommObj(const char *taskName)
{
	unsigned long tid;

	if (strncmp(taskName, "tCli", 4) == 0)
		tid = CommObj::TaskName2TaskId(CliAppTask::kName);
	else if (strncmp(taskName, "tStreamAppTa", 12) == 0)
		tid = kStreamAppTaskId;
	else if (strncmp(taskName, "tVideoPhalTa", 12) == 0)
		tid = kVideoPhalTaskId;
	else
		tid = kAdminAppTaskId;
	stream_.SetMsgQId(static_cast<int>(tid));
}

ProxyCommObj::ProxyCommObj(const MsgQOutStream &stream) : stream_(stream) {}

ProxyCommObj::~ProxyCommObj() = default;

unsigned long ProxyCommObj::Tid() const
{
	return static_cast<unsigned long>(stream_.GetMsgQId());
}

int ProxyCommObj::Receive(MsgObj *msg)
{
	if (msg)
		msg->stream(stream_);
	return 0;
}
