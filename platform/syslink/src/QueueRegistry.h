/*
 * The process's message queues by name and id, and the message heaps.
 * Queue ids carry the owning processor in their upper 16 bits: 0 the host,
 * 1 the video M3, 2 the VPSS M3.
 */
#ifndef ZOL_PLATFORM_QUEUEREGISTRY_H
#define ZOL_PLATFORM_QUEUEREGISTRY_H

#include "MessageQueue.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdint.h>
#include <string>

namespace zol::platform
{

class QueueRegistry
{
public:
	static constexpr uint16_t kHostProc = 0;
	static constexpr uint16_t kVideoM3Proc = 1;
	static constexpr uint16_t kVpssM3Proc = 2;
	/* Heaps 0 to 7 exist; the configuration messages use 4 and 5. */
	static constexpr uint16_t kHeapCount = 8;

	static QueueRegistry &instance();

	/* Null when the name is taken or no queue index is left. */
	std::shared_ptr<MessageQueue> create(const char *name, uint16_t proc);
	/* Closes the queue and frees the messages still in it. */
	void remove(const std::shared_ptr<MessageQueue> &queue);
	std::shared_ptr<MessageQueue> find(MessageQ_QueueId id);
	bool lookup(const char *name, MessageQ_QueueId *id);

	MessageQ_Msg alloc(uint16_t heapId, uint32_t size);
	int free(MessageQ_Msg msg);
	bool isLive(MessageQ_Msg msg);

private:
	QueueRegistry() = default;

	std::mutex lock_;
	std::map<MessageQ_QueueId, std::shared_ptr<MessageQueue>> byId_;
	std::map<std::string, MessageQ_QueueId> byName_;
	uint16_t nextIndex_ = 1;
	std::set<MessageQ_Msg> live_;
};

} // namespace zol::platform

#endif
