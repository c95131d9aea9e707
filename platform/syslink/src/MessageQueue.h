/*
 * One message queue: messages put by any thread, taken by its one reader.
 */
#ifndef ZOL_PLATFORM_MESSAGEQUEUE_H
#define ZOL_PLATFORM_MESSAGEQUEUE_H

#include <ti/ipc/MessageQ.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace zol::platform
{

class MessageQueue
{
public:
	MessageQueue(const std::string &name, MessageQ_QueueId id);

	const std::string &name() const { return name_; }
	MessageQ_QueueId id() const { return id_; }

	/* False once the queue is closed; the message stays the caller's. */
	bool put(MessageQ_Msg msg);
	/* MessageQ_S_SUCCESS, MessageQ_E_TIMEOUT or MessageQ_E_UNBLOCKED. */
	int get(MessageQ_Msg *msg, UInt timeoutUs);
	/* Wakes every reader for good and hands back what was queued. */
	std::vector<MessageQ_Msg> close();

private:
	const std::string name_;
	const MessageQ_QueueId id_;

	std::mutex lock_;
	std::condition_variable arrived_;
	std::deque<MessageQ_Msg> messages_;
	bool closed_ = false;
};

} // namespace zol::platform

#endif
