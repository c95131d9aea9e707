#include "MsgQOutStream.h"

#include <errno.h>
#include <string.h>
#include <sys/msg.h>

#include "MsgWire.h"

namespace
{

/* The kernel's msgbuf: the type word travels in a long. */
struct QueueMsg {
	long mtype;
	uint8_t text[msgwire::kBufferSize];
};

} /* namespace */

int MsgQOutStream::Write(const uint8_t *buf, int textSize)
{
	if (textSize < 0 || textSize > msgwire::kBufferSize - msgwire::kTypeWordSize) {
		errno = EINVAL;
		return -1;
	}

	QueueMsg qm;
	qm.mtype = (long)msgwire::getLe32(buf);
	memcpy(qm.text, buf + msgwire::kTypeWordSize, textSize);

	/* SIGCHLD and friends interrupt a send that waits for room. */
	int ret;
	do {
		ret = msgsnd(msgQId_, &qm, textSize, 0);
	} while (ret < 0 && errno == EINTR);
	return ret;
}
