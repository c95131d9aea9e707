// The FIFO of a task as the console and the tasks read their replies: a run
// of reply images, each read as its header's id says, decoded into a
// message of that id and written back out unchanged.
#include <stdint.h>
#include <string.h>

#include <memory>

#include "FuzzRoot.h"
#include "MsgObj.h"
#include "MsgWire.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	FuzzRoot::get();
	MsgObj::Init();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	while (size >= static_cast<size_t>(msgwire::kHeaderSize)) {
		uint8_t img[msgwire::kBufferSize] = {};
		memcpy(img, data, msgwire::kHeaderSize);
		msgwire::Header hdr = msgwire::imageHeader(img);
		int imgSize = msgwire::imageSize(hdr.msgType);
		// An image of unknown length ends what can be trusted.
		if (imgSize == 0 || static_cast<size_t>(imgSize) > size)
			break;
		if (imgSize < msgwire::kHeaderSize || imgSize > msgwire::kBufferSize)
			__builtin_trap();
		memcpy(img, data, imgSize);

		// A message of the image's id, as the waiting side would have made it.
		uint8_t queue[msgwire::kBufferSize] = {};
		msgwire::putBe16(queue + 4, hdr.msgType);
		std::unique_ptr<MsgObj> msg(MsgObj::Make(queue));
		if (!msg || msg->size() != imgSize)
			__builtin_trap();
		msgwire::decodeImage(img, msg.get());
		if (msg->GetMtype() != hdr.mtype || msg->GetSrcTid() != hdr.srcTid ||
		    msg->GetDstTid() != hdr.dstTid)
			__builtin_trap();

		uint8_t out[msgwire::kBufferSize];
		if (msgwire::encodeImage(*msg, out) != imgSize)
			__builtin_trap();
		// Bytes 6-7 and the padding after the payload carry nothing.
		if (memcmp(out, img, 6) != 0 || memcmp(out + 8, img + 8, 8) != 0)
			__builtin_trap();

		data += imgSize;
		size -= imgSize;
	}
	return 0;
}
