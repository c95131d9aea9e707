// A System V message as a task's receive loop takes it: the type word, then
// up to 513 bytes of text (one more than a task accepts).  Whatever the
// catalogue makes of it must survive its own encoding unchanged.
#include <stdint.h>
#include <string.h>

#include <memory>

#include "FuzzRoot.h"
#include "MsgObj.h"
#include "MsgWire.h"
#include "zollog.h"

namespace
{

constexpr size_t kReceiveSize = 512;

void sameMessage(const MsgObj &a, const MsgObj &b)
{
	uint16_t fa[msgwire::kMaxFields] = {};
	uint16_t fb[msgwire::kMaxFields] = {};
	int na = a.GetPayload(fa);
	int nb = b.GetPayload(fb);
	if (a.GetMsgType() != b.GetMsgType() || a.GetSrcTid() != b.GetSrcTid() ||
	    a.GetDstTid() != b.GetDstTid() || a.IsSyncMsg() != b.IsSyncMsg() || na != nb ||
	    na > msgwire::kMaxFields || memcmp(fa, fb, sizeof(fa)) != 0 || a.size() != b.size())
		__builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	FuzzRoot::get();
	MsgObj::Init();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < msgwire::kTypeWordSize || size > msgwire::kTypeWordSize + kReceiveSize + 1)
		return -1;
	size_t n = size - msgwire::kTypeWordSize;
	if (n > kReceiveSize || n < msgwire::kHeaderSize - msgwire::kTypeWordSize)
		return 0;

	uint8_t buffer[msgwire::kTypeWordSize + kReceiveSize] = {};
	memcpy(buffer, data, size);

	std::unique_ptr<MsgObj> msg(MsgObj::Make(buffer));
	if (!msg || n < static_cast<size_t>(msg->size()))
		return 0;
	if (msg->size() > msgwire::kBufferSize - msgwire::kTypeWordSize)
		__builtin_trap();

	uint8_t again[msgwire::kTypeWordSize + kReceiveSize] = {};
	int text = msgwire::encodeQueue(*msg, again);
	if (text != msg->size())
		__builtin_trap();
	std::unique_ptr<MsgObj> back(MsgObj::Make(again));
	if (!back)
		__builtin_trap();
	sameMessage(*msg, *back);

	// The same message as a reply image.
	std::unique_ptr<MsgObj> response(msg->CreateResponse());
	if (response) {
		uint8_t img[msgwire::kBufferSize] = {};
		msgwire::encodeImage(*response, img);
	}
	return 0;
}
