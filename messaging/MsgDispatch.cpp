/*
 * Keeps one handler slot per message id from 96 to 123. Install fills the slots, Clear empties
 * them and Invoke looks them up. Ids outside that range are skipped on install and yield 0 on
 * invoke.
 */
#include "MsgDispatch.h"

#include <atomic>

#include "MsgObj.h"

namespace
{

constexpr uint16_t kFirstId = 96;
constexpr uint16_t kLastId = 123;

/* Filled before the task threads start, read by them afterwards. */
std::atomic<MsgHandler> handlers[kLastId - kFirstId + 1];

} /* namespace */

void MsgDispatch::Install(const MsgBinding *bindings, size_t count)
{
	for (size_t i = 0; i < count; i++) {
		uint16_t id = bindings[i].msgId;
		if (id < kFirstId || id > kLastId)
			continue;
		// The slot index is the id minus 96, so id 103 lands in slot 7. A later binding for the
		// same id overwrites the earlier one.
		handlers[id - kFirstId].store(bindings[i].handler);
	}
}

void MsgDispatch::Clear()
{
	for (auto &h : handlers)
		h.store(nullptr);
}

int MsgDispatch::Invoke(CommObj *receiver, MsgObj &msg)
{
	uint16_t id = msg.GetMsgType();
	if (!receiver || id < kFirstId || id > kLastId)
		return 0;
	MsgHandler handler = handlers[id - kFirstId].load();
	// An unbound slot holds null and gives 0.
	return handler ? handler(receiver, msg) : 0;
}
