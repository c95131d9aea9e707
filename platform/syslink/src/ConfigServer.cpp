/*
 * Runs one configuration server as its own thread, taking requests from its queue and answering
 * each on the request's reply queue. start creates the queue at once, or under the late fault
 * leaves that to the thread after the delay; lock_ guards stopping_ and queue_, which start, run
 * and the destructor share. run blocks on the queue and hands every message to serve. serve traces
 * the payload, passes capture settings on for the server that feeds capture, then sends the same
 * message back as the acknowledgement or frees it. The destructor stops the thread by closing the
 * queue, which unblocks the waiting get.
 */
#include "ConfigServer.h"

#include "CaptureConfig.h"
#include "FaultPlan.h"
#include "QueueRegistry.h"
#include "Trace.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>

namespace zol::platform
{

namespace
{

/* Payload words follow the 32-byte header, little-endian. */
constexpr uint32_t kPayload = sizeof(MessageQ_MsgHeader);

// Reads payload word index as a little-endian 32-bit value; when the message is too short it
// returns false and leaves value untouched. For example, index 2 reads bytes 40 to 43, so size
// must be at least 44.
bool word(const uint8_t *bytes, uint32_t size, uint32_t index, int32_t *value)
{
	uint32_t at = kPayload + 4 * index;
	if (size < at + 4)
		return false;
	const uint8_t *p = bytes + at;
	*value = static_cast<int32_t>(
		static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
		static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
	return true;
}

} // namespace

ConfigServer::ConfigServer(const char *queueName, uint16_t proc, Kind kind, bool feedsCapture)
    : name_(queueName), proc_(proc), kind_(kind), feedsCapture_(feedsCapture)
{
}

// The order matters: stopping_ is set first so a late-queue wait returns without creating a queue,
// close wakes the blocked get with MessageQ_E_UNBLOCKED so join can finish, and remove runs only
// after join, once the thread no longer uses the queue.
ConfigServer::~ConfigServer()
{
	std::shared_ptr<MessageQueue> queue;
	{
		std::lock_guard<std::mutex> guard(lock_);
		stopping_ = true;
		queue = queue_;
	}
	stopWake_.notify_all();
	if (queue)
		queue->close();
	if (thread_.joinable())
		thread_.join();
	if (queue)
		QueueRegistry::instance().remove(queue);
}

void ConfigServer::start()
{
	/* Without the late fault the queue exists before the first open. */
	if (FaultPlan::fromEnvironment().serverLateMs(name_) <= 0)
		queue_ = QueueRegistry::instance().create(name_.c_str(), proc_);
	thread_ = std::thread(&ConfigServer::run, this);
}

void ConfigServer::run()
{
	/* The kernel keeps 15 characters of a thread name. */
	pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());

	std::shared_ptr<MessageQueue> queue;
	{
		std::unique_lock<std::mutex> lk(lock_);
		// Under the late fault the queue is created here after the delay; waiting on stopWake_
		// lets the destructor cut that delay short.
		if (!queue_) {
			int64_t lateMs = FaultPlan::fromEnvironment().serverLateMs(name_);
			stopWake_.wait_for(lk,
					   std::chrono::milliseconds(std::max<int64_t>(lateMs, 0)),
					   [this] { return stopping_; });
			if (stopping_)
				return;
			queue_ = QueueRegistry::instance().create(name_.c_str(), proc_);
		}
		queue = queue_;
	}
	if (!queue) {
		Trace::line("%s cannot create its queue", name_.c_str());
		return;
	}

	// The loop ends only when get fails, which happens once the queue is closed.
	for (;;) {
		MessageQ_Msg msg = nullptr;
		if (queue->get(&msg, MessageQ_FOREVER) != MessageQ_S_SUCCESS)
			break;
		serve(msg);
	}
}

void ConfigServer::traceRequest(const uint8_t *bytes, uint32_t size)
{
	// Words missing from a short message stay 0 in the trace.
	int32_t v[6] = {};
	if (kind_ == Kind::Uia) {
		for (uint32_t i = 0; i < 3; i++)
			word(bytes, size, i, &v[i]);
		Trace::line("%s ConfigureUIA enableAnalysisEvents=%d debugLevel=%d "
			    "enableStatusLogger=%d",
			    name_.c_str(), v[0], v[1], v[2]);
		return;
	}
	for (uint32_t i = 0; i < 6; i++)
		word(bytes, size, i, &v[i]);
	Trace::line("%s ConfigMsgQ bit_rate=%d frameWidth=%d frameHeight=%d isInterlaced=%d "
		    "frameInterval=%d videoDetected=%d",
		    name_.c_str(), v[0], v[1], v[2], v[3], v[4], v[5]);
}

void ConfigServer::serve(MessageQ_Msg msg)
{
	QueueRegistry &registry = QueueRegistry::instance();
	const uint8_t *bytes = reinterpret_cast<const uint8_t *>(msg);
	uint32_t size = msg->msgSize;

	if (msg->msgId != kRequestId) {
		Trace::line("%s ignores message id %u", name_.c_str(), msg->msgId);
		registry.free(msg);
		return;
	}

	traceRequest(bytes, size);

	CaptureSettings s;
	// Word 0, the bit rate, is not applied. The settings change only when all five words 1 to 5
	// are present; otherwise the previous configuration stays.
	if (kind_ == Kind::Capture && feedsCapture_ && word(bytes, size, 1, &s.frameWidth) &&
	    word(bytes, size, 2, &s.frameHeight) && word(bytes, size, 3, &s.isInterlaced) &&
	    word(bytes, size, 4, &s.frameInterval) && word(bytes, size, 5, &s.videoDetected))
		CaptureConfig::instance().apply(s);

	FaultPlan faults = FaultPlan::fromEnvironment();
	if (faults.serverMute(name_)) {
		Trace::line("%s does not answer", name_.c_str());
		registry.free(msg);
		return;
	}

	/* The request itself travels back as the acknowledgement. */
	msg->msgId = faults.serverBadAck(name_) ? kRequestId : kAckId;
	auto reply = registry.find(MessageQ_getReplyQueue(msg));
	// put fails once the reply queue is closed; the message is then still ours, so it is freed.
	if (!reply || !reply->put(msg)) {
		Trace::line("%s has no reply queue to answer", name_.c_str());
		registry.free(msg);
	}
}

} // namespace zol::platform
