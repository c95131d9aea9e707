/*
 * The MessageQ entry points over the process's queue registry.
 */
#include <ti/ipc/MessageQ.h>

#include "Firmware.h"
#include "QueueRegistry.h"

#include <memory>

using zol::platform::Firmware;
using zol::platform::MessageQueue;
using zol::platform::QueueRegistry;

struct MessageQ_Object {
	std::shared_ptr<MessageQueue> queue;
};

extern "C" {

Void MessageQ_Params_init(MessageQ_Params *params)
{
	if (params)
		params->synchronizer = nullptr;
}

MessageQ_Handle MessageQ_create(CString name, const MessageQ_Params *params)
{
	(void)params;
	// Starting the firmware first registers the servers' queues, unless the late fault delays
	// them.
	Firmware::ensureStarted();
	// A null name makes an anonymous queue; a name already taken gives null.
	auto queue = QueueRegistry::instance().create(name, QueueRegistry::kHostProc);
	if (!queue)
		return nullptr;
	return new MessageQ_Object{ queue };
}

Int MessageQ_delete(MessageQ_Handle *handlePtr)
{
	if (!handlePtr || !*handlePtr)
		return MessageQ_E_INVALIDARG;
	// remove closes the queue, so a reader blocked in get returns MessageQ_E_UNBLOCKED, and it
	// frees the messages still queued.
	QueueRegistry::instance().remove((*handlePtr)->queue);
	delete *handlePtr;
	*handlePtr = nullptr;
	return MessageQ_S_SUCCESS;
}

Int MessageQ_open(CString name, MessageQ_QueueId *queueId)
{
	if (!name || !queueId)
		return MessageQ_E_INVALIDARG;
	Firmware::ensureStarted();
	// Under the late fault a server's name is not found until its thread has created the queue, so
	// callers may see MessageQ_E_NOTFOUND at first.
	return QueueRegistry::instance().lookup(name, queueId) ? MessageQ_S_SUCCESS
							       : MessageQ_E_NOTFOUND;
}

Int MessageQ_close(MessageQ_QueueId *queueId)
{
	// Only the caller's id is reset; the registry is left unchanged.
	if (!queueId)
		return MessageQ_E_INVALIDARG;
	*queueId = MessageQ_INVALIDMESSAGEQ;
	return MessageQ_S_SUCCESS;
}

MessageQ_Msg MessageQ_alloc(UInt16 heapId, UInt32 size)
{
	Firmware::ensureStarted();
	return QueueRegistry::instance().alloc(heapId, size);
}

Int MessageQ_free(MessageQ_Msg msg)
{
	return QueueRegistry::instance().free(msg);
}

Int MessageQ_put(MessageQ_QueueId queueId, MessageQ_Msg msg)
{
	QueueRegistry &registry = QueueRegistry::instance();
	// Rejects any pointer not returned by alloc or already freed.
	if (!msg || !registry.isLive(msg))
		return MessageQ_E_INVALIDMSG;
	auto queue = registry.find(queueId);
	if (!queue)
		return MessageQ_E_FAIL;
	// The id is split into its halves; for example 0x00020003 gives dstProc 2 and dstId 3. On
	// failure the message stays the caller's.
	msg->dstId = static_cast<Bits16>(queueId & 0xFFFF);
	msg->dstProc = static_cast<Bits16>(queueId >> 16);
	msg->srcProc = QueueRegistry::kHostProc;
	return queue->put(msg) ? MessageQ_S_SUCCESS : MessageQ_E_FAIL;
}

Int MessageQ_get(MessageQ_Handle handle, MessageQ_Msg *msg, UInt timeout)
{
	if (!handle || !msg)
		return MessageQ_E_INVALIDARG;
	// The local copy keeps the queue object alive while get blocks.
	std::shared_ptr<MessageQueue> queue = handle->queue;
	return queue->get(msg, timeout);
}

MessageQ_QueueId MessageQ_getQueueId(MessageQ_Handle handle)
{
	return handle ? handle->queue->id() : MessageQ_INVALIDMESSAGEQ;
}

Void MessageQ_setReplyQueue(MessageQ_Handle handle, MessageQ_Msg msg)
{
	if (!handle || !msg)
		return;
	MessageQ_QueueId id = handle->queue->id();
	// Stores the two halves of the id so that MessageQ_getReplyQueue can rebuild it.
	msg->replyId = static_cast<Bits16>(id & 0xFFFF);
	msg->replyProc = static_cast<Bits16>(id >> 16);
}

} // extern "C"
