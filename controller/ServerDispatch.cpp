/*
 * Builds the table that MsgDispatch uses to route each message id to a handler. Stateless requests
 * call a static handler with the receiving task's id. Stateful requests need the receiver to be of
 * the bound task class. Responses only log. Each entry comes from one of three macros, which take
 * kMsgId from the message class.
 */
#include "ServerDispatch.h"

#include "AdminAppTask.h"
#include "AdminControlReqMsg.h"
#include "AdminControlRespMsg.h"
#include "AudioPhalTask.h"
#include "CommObj.h"
#include "GetVideoFormatReqMsg.h"
#include "GetVideoFormatRespMsg.h"
#include "GetVideoResolutionReqMsg.h"
#include "GetVideoResolutionRespMsg.h"
#include "LedPhalTask.h"
#include "MsgDispatch.h"
#include "SaveVideoFormatReqMsg.h"
#include "SaveVideoResolutionReqMsg.h"
#include "SetAudioSourceReqMsg.h"
#include "SetAudioSourceRespMsg.h"
#include "SetLedsReqMsg.h"
#include "SetLoggingModeReqMsg.h"
#include "SetVideoFormatAndResolutionReqMsg.h"
#include "SetVideoFormatAndResolutionRespMsg.h"
#include "SetVideoModeReqMsg.h"
#include "SetVideoModeRespMsg.h"
#include "SetVideoResolutionReqMsg.h"
#include "SetVideoResolutionRespMsg.h"
#include "StreamAppTask.h"
#include "StreamControlReqMsg.h"
#include "StreamControlRespMsg.h"
#include "TakeSnapshotReqMsg.h"
#include "TakeSnapshotRespMsg.h"
#include "VideoPhalTask.h"
#include "zollog.h"

namespace
{

/* A request whose handler needs only the id of the task that received it. */
template <class Msg, int (*Handler)(unsigned long, const Msg &)>
int onAnyTask(CommObj *receiver, MsgObj &msg)
{
	// A message whose class does not match the binding is ignored. The handler's own result is
	// discarded and 0 is returned.
	Msg *request = dynamic_cast<Msg *>(&msg);
	if (request)
		Handler(receiver->GetTaskId(), *request);
	return 0;
}

/*
 * A request whose handler needs its own task's state.  One that reached a
 * task of another class (a wrong id, or a task that was not created) is
 * dropped unanswered: its sender times out.
 */
template <class Task, class Msg>
int onOwnTask(CommObj *receiver, MsgObj &msg, const char *className)
{
	// Both casts must succeed: the receiver must be of the bound task class and the message of the
	// bound request class.
	Task *task = dynamic_cast<Task *>(receiver);
	Msg *request = dynamic_cast<Msg *>(&msg);
	if (!task || !request) {
		zol::log << className << "::InvokeHandler() - not a request for "
			 << receiver->GetTaskName() << ", dropped" << zol::endl;
		return 0;
	}
	task->Handle(*request);
	return 0;
}

/* Responses travel through reply FIFOs; one in a queue was misdirected. */
template <class Msg>
int onResponse(CommObj *, MsgObj &msg, const char *className)
{
	// Only the class is checked; nothing is answered or forwarded.
	if (dynamic_cast<Msg *>(&msg))
		zol::log << className << "::InvokeHandler() - TBD" << zol::endl;
	return 0;
}

// The static handler is a template argument, so it must have exactly the signature int(unsigned
// long, const Msg &).
#define ANY_TASK(Msg, Handler)                                                                     \
	{                                                                                          \
		Msg::kMsgId, onAnyTask<Msg, Handler>                                               \
	}
// #Msg turns the class name into the text of the log line. The lambdas capture nothing.
#define OWN_TASK(Task, Msg)                                                                        \
	{                                                                                          \
		Msg::kMsgId,                                                                       \
			[](CommObj *r, MsgObj &m) { return onOwnTask<Task, Msg>(r, m, #Msg); }     \
	}
#define RESPONSE(Msg)                                                                              \
	{                                                                                          \
		Msg::kMsgId, [](CommObj *r, MsgObj &m) { return onResponse<Msg>(r, m, #Msg); }     \
	}

// SetAudioSourceReqMsg and the admin requests use ANY_TASK and run on whichever task receives
// them. The VideoPhalTask and StreamAppTask requests use OWN_TASK and are dropped on any other
// task.
const MsgBinding kBindings[] = {
	ANY_TASK(SetLedsReqMsg, LedPhalTask::Handle),
	OWN_TASK(VideoPhalTask, SetVideoModeReqMsg),
	OWN_TASK(VideoPhalTask, GetVideoResolutionReqMsg),
	OWN_TASK(VideoPhalTask, SetVideoResolutionReqMsg),
	OWN_TASK(StreamAppTask, StreamControlReqMsg),
	ANY_TASK(AdminControlReqMsg, AdminAppTask::Handle),
	OWN_TASK(VideoPhalTask, TakeSnapshotReqMsg),
	ANY_TASK(SetLoggingModeReqMsg, AdminAppTask::Handle),
	ANY_TASK(SaveVideoFormatReqMsg, AdminAppTask::Handle),
	ANY_TASK(SaveVideoResolutionReqMsg, AdminAppTask::Handle),
	ANY_TASK(GetVideoFormatReqMsg, VideoPhalTask::Handle),
	ANY_TASK(SetAudioSourceReqMsg, AudioPhalTask::Handle),
	OWN_TASK(VideoPhalTask, SetVideoFormatAndResolutionReqMsg),
	RESPONSE(SetVideoModeRespMsg),
	RESPONSE(GetVideoResolutionRespMsg),
	RESPONSE(SetVideoResolutionRespMsg),
	RESPONSE(StreamControlRespMsg),
	RESPONSE(AdminControlRespMsg),
	RESPONSE(TakeSnapshotRespMsg),
	RESPONSE(GetVideoFormatRespMsg),
	RESPONSE(SetAudioSourceRespMsg),
	RESPONSE(SetVideoFormatAndResolutionRespMsg),
};

} /* namespace */

void installServerDispatch()
{
	// The count comes from the array size, so a row added to kBindings is installed with no other
	// change.
	MsgDispatch::Install(kBindings, sizeof(kBindings) / sizeof(kBindings[0]));
}
