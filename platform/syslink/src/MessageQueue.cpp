/*
 * Keeps a locked FIFO of message pointers with a condition variable: put appends and wakes one
 * reader, get waits for a message or for closing, and close sets closed_ for good and returns what
 * was still queued for the caller to free.
 */
#include "MessageQueue.h"

#include <chrono>

namespace zol::platform
{

MessageQueue::MessageQueue(const std::string &name, MessageQ_QueueId id) : name_(name), id_(id) {}

bool MessageQueue::put(MessageQ_Msg msg)
{
	{
		std::lock_guard<std::mutex> guard(lock_);
		if (closed_)
			return false;
		messages_.push_back(msg);
	}
	arrived_.notify_one();
	return true;
}

int MessageQueue::get(MessageQ_Msg *msg, UInt timeoutUs)
{
	std::unique_lock<std::mutex> lk(lock_);
	auto ready = [this] { return closed_ || !messages_.empty(); };
	if (timeoutUs == MessageQ_FOREVER) {
		// MessageQ_FOREVER waits with no limit; any other value is a time-out in microseconds.
		arrived_.wait(lk, ready);
	} else if (!arrived_.wait_for(lk, std::chrono::microseconds(timeoutUs), ready)) {
		return MessageQ_E_TIMEOUT;
	}
	// After close, get returns MessageQ_E_UNBLOCKED, since close has already emptied messages_.
	if (closed_)
		return MessageQ_E_UNBLOCKED;
	*msg = messages_.front();
	messages_.pop_front();
	return MessageQ_S_SUCCESS;
}

std::vector<MessageQ_Msg> MessageQueue::close()
{
	std::vector<MessageQ_Msg> left;
	{
		std::lock_guard<std::mutex> guard(lock_);
		closed_ = true;
		left.assign(messages_.begin(), messages_.end());
		messages_.clear();
	}
	arrived_.notify_all();
	return left;
}

} // namespace zol::platform
