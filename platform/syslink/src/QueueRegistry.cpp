/*
 * Holds the process's queues, mapped by id and by name, and the set of live messages, all under
 * one mutex. Message pointers from alloc must go back through free.
 */
#include "QueueRegistry.h"

#include <stdlib.h>

namespace zol::platform
{

QueueRegistry &QueueRegistry::instance()
{
	/* Never destroyed: blocked readers may hold queues while the process exits. */
	static QueueRegistry *registry = new QueueRegistry();
	return *registry;
}

std::shared_ptr<MessageQueue> QueueRegistry::create(const char *name, uint16_t proc)
{
	std::lock_guard<std::mutex> guard(lock_);
	std::string key = name ? name : "";
	// Anonymous queues never enter byName_, so any number of them can exist.
	if (!key.empty() && byName_.count(key))
		return nullptr;

	for (unsigned tries = 0; tries < 0xFFFE; tries++) {
		uint16_t index = nextIndex_;
		// Indices cycle from 1 to 0xFFFE and skip 0 and 0xFFFF, the invalid value; after 0xFFFE
		// the next index is 1. The counter is shared by all processors.
		nextIndex_ = nextIndex_ >= 0xFFFE ? 1 : nextIndex_ + 1;
		MessageQ_QueueId id = (static_cast<MessageQ_QueueId>(proc) << 16) | index;
		if (byId_.count(id))
			continue;
		auto queue = std::make_shared<MessageQueue>(key, id);
		byId_[id] = queue;
		if (!key.empty())
			byName_[key] = id;
		return queue;
	}
	return nullptr;
}

void QueueRegistry::remove(const std::shared_ptr<MessageQueue> &queue)
{
	{
		std::lock_guard<std::mutex> guard(lock_);
		byId_.erase(queue->id());
		if (!queue->name().empty())
			byName_.erase(queue->name());
	}
	// The queue is closed and its messages freed outside the lock, because free takes lock_ again
	// and std::mutex is not recursive.
	for (MessageQ_Msg msg : queue->close())
		free(msg);
}

std::shared_ptr<MessageQueue> QueueRegistry::find(MessageQ_QueueId id)
{
	std::lock_guard<std::mutex> guard(lock_);
	auto it = byId_.find(id);
	return it == byId_.end() ? nullptr : it->second;
}

bool QueueRegistry::lookup(const char *name, MessageQ_QueueId *id)
{
	if (!name)
		return false;
	std::lock_guard<std::mutex> guard(lock_);
	auto it = byName_.find(name);
	if (it == byName_.end())
		return false;
	*id = it->second;
	return true;
}

MessageQ_Msg QueueRegistry::alloc(uint16_t heapId, uint32_t size)
{
	// The heap id is only range-checked and recorded; every message comes from calloc, so the
	// payload starts zeroed.
	if (heapId >= kHeapCount || size < sizeof(MessageQ_MsgHeader))
		return nullptr;
	auto msg = static_cast<MessageQ_Msg>(calloc(1, size));
	if (!msg)
		return nullptr;
	msg->msgSize = size;
	msg->heapId = heapId;
	msg->msgId = MessageQ_INVALIDMSGID;
	msg->replyId = MessageQ_INVALIDMESSAGEQ;
	msg->replyProc = MessageQ_INVALIDMESSAGEQ;
	msg->dstId = MessageQ_INVALIDMESSAGEQ;
	msg->dstProc = MessageQ_INVALIDMESSAGEQ;

	std::lock_guard<std::mutex> guard(lock_);
	live_.insert(msg);
	return msg;
}

int QueueRegistry::free(MessageQ_Msg msg)
{
	{
		std::lock_guard<std::mutex> guard(lock_);
		// Erasing from live_ first makes a second free of the same pointer, or a free of null,
		// return MessageQ_E_INVALIDMSG.
		if (!msg || !live_.erase(msg))
			return MessageQ_E_INVALIDMSG;
	}
	::free(msg);
	return MessageQ_S_SUCCESS;
}

bool QueueRegistry::isLive(MessageQ_Msg msg)
{
	std::lock_guard<std::mutex> guard(lock_);
	return live_.count(msg) != 0;
}

} // namespace zol::platform
