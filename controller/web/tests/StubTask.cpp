#include "StubTask.h"

#include <chrono>

#include "AdminControlReqMsg.h"
#include "AdminControlRespMsg.h"
#include "GetVideoFormatReqMsg.h"
#include "GetVideoFormatRespMsg.h"
#include "GetVideoResolutionReqMsg.h"
#include "GetVideoResolutionRespMsg.h"
#include "MsgDispatch.h"
#include "SetLedsReqMsg.h"
#include "SetLedsRespMsg.h"
#include "SetVideoFormatAndResolutionReqMsg.h"
#include "SetVideoFormatAndResolutionRespMsg.h"
#include "StreamControlReqMsg.h"
#include "StreamControlRespMsg.h"
#include "TakeSnapshotReqMsg.h"
#include "TakeSnapshotRespMsg.h"

namespace
{

/* Sends `reply` to the request's sender with the request's flags. */
void answer(const MsgObj &request, MsgObj *reply)
{
	if (request.IsSyncMsg())
		reply->SetSync();
	if (request.IsRemoteMsg())
		reply->SetRemote();
	reply->Send();
}

StubTask *stub(CommObj *receiver, MsgObj &msg)
{
	// A message that reaches a CommObj other than a StubTask is neither recorded nor answered.
	StubTask *task = dynamic_cast<StubTask *>(receiver);
	if (!task)
		return nullptr;
	task->Record(msg);
	// A silent stub still records the request, so tests can see what was sent even when no answer
	// goes back.
	return task->silent ? nullptr : task;
}

int onLeds(CommObj *receiver, MsgObj &msg)
{
	if (StubTask *t = stub(receiver, msg))
		answer(msg, new SetLedsRespMsg(t->GetTaskId(), msg.GetSrcTid(), 0));
	return 0;
}

int onStream(CommObj *receiver, MsgObj &msg)
{
	if (StubTask *t = stub(receiver, msg))
		answer(msg, new StreamControlRespMsg(t->GetTaskId(), msg.GetSrcTid(), 0));
	return 0;
}

int onAdmin(CommObj *receiver, MsgObj &msg)
{
	if (StubTask *t = stub(receiver, msg)) {
		AdminControlRespMsg *reply =
			new AdminControlRespMsg(t->GetTaskId(), msg.GetSrcTid());
		reply->SetStatus(7);
		answer(msg, reply);
	}
	return 0;
}

int onSnapshot(CommObj *receiver, MsgObj &msg)
{
	if (StubTask *t = stub(receiver, msg)) {
		TakeSnapshotRespMsg *reply =
			new TakeSnapshotRespMsg(t->GetTaskId(), msg.GetSrcTid());
		reply->SetStatus(0);
		answer(msg, reply);
	}
	return 0;
}

int onFormat(CommObj *receiver, MsgObj &msg)
{
	if (StubTask *t = stub(receiver, msg)) {
		GetVideoFormatRespMsg *reply =
			new GetVideoFormatRespMsg(t->GetTaskId(), msg.GetSrcTid(), 0);
		reply->SetFormat(t->format);
		answer(msg, reply);
	}
	return 0;
}

int onResolution(CommObj *receiver, MsgObj &msg)
{
	if (StubTask *t = stub(receiver, msg)) {
		GetVideoResolutionRespMsg *reply =
			new GetVideoResolutionRespMsg(t->GetTaskId(), msg.GetSrcTid(), 0);
		reply->SetHorizontal(t->horizontal);
		reply->SetVertical(t->vertical);
		reply->SetQualifier(t->qualifier);
		reply->SetHertz(t->hertz);
		reply->SetSdpStd(t->sdpStd);
		answer(msg, reply);
	}
	return 0;
}

int onVideoChange(CommObj *receiver, MsgObj &msg)
{
	if (StubTask *t = stub(receiver, msg))
		answer(msg,
		       new SetVideoFormatAndResolutionRespMsg(t->GetTaskId(), msg.GetSrcTid(), 0));
	return 0;
}

} /* namespace */

StubTask::StubTask(const char *name) : CommObj(name) {}

StubTask::~StubTask()
{
	Stop();
}

void StubTask::InstallDispatch()
{
	// Static storage keeps the table valid after InstallDispatch returns.
	static const MsgBinding bindings[] = {
		{ SetLedsReqMsg::kMsgId, onLeds },
		{ StreamControlReqMsg::kMsgId, onStream },
		{ AdminControlReqMsg::kMsgId, onAdmin },
		{ TakeSnapshotReqMsg::kMsgId, onSnapshot },
		{ GetVideoFormatReqMsg::kMsgId, onFormat },
		{ GetVideoResolutionReqMsg::kMsgId, onResolution },
		{ SetVideoFormatAndResolutionReqMsg::kMsgId, onVideoChange },
	};
	// The count comes from the array itself, so adding a binding needs no other edit.
	MsgDispatch::Install(bindings, sizeof(bindings) / sizeof(bindings[0]));
}

void StubTask::Record(const MsgObj &msg)
{
	// Holds at most eight 16-bit fields; only the first `n` are kept.
	uint16_t fields[8];
	int n = msg.GetPayload(fields);
	std::lock_guard<std::mutex> guard(lock_);
	requests_.push_back({ msg.GetMsgType(), std::vector<uint16_t>(fields, fields + n) });
	// Wakes every waiter; each one rechecks its own count.
	arrived_.notify_all();
}

std::vector<StubRequest> StubTask::Requests()
{
	std::lock_guard<std::mutex> guard(lock_);
	// Returns a copy, so the caller can inspect it while more requests arrive.
	return requests_;
}

bool StubTask::WaitRequests(size_t count, int timeoutMs)
{
	std::unique_lock<std::mutex> guard(lock_);
	// The predicate covers spurious wakeups and requests that arrived before the wait began; the
	// result is false if fewer than `count` requests arrived in time.
	return arrived_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
				 [&] { return requests_.size() >= count; });
}
