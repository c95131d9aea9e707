#include "MsgQOutStream.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/msg.h>
#include <time.h>

#include "MsgWire.h"
#include "zollog.h"

namespace
{

/* The kernel's msgbuf: the type word travels in a long. */
struct QueueMsg {
	long mtype;
	uint8_t text[msgwire::kBufferSize];
};

constexpr int kRetryPauseMs = 5;

void pause(int ms)
{
	struct timespec ts = { 0, ms * 1000000L };
	while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
	}
}

} /* namespace */

int MsgQOutStream::Write(const uint8_t *buf, int textSize)
{
	if (textSize < 0 || textSize > msgwire::kBufferSize - msgwire::kTypeWordSize) {
		dropped_ = true;
		errno = EINVAL;
		return -1;
	}

	QueueMsg qm;
	qm.mtype = (long)msgwire::getLe32(buf);
	memcpy(qm.text, buf + msgwire::kTypeWordSize, textSize);

	/*
	 * Never a blocking send: a full queue gets a few short retries (a busy
	 * reader catches up within them), then the message is dropped.
	 */
	int ret;
	int waited = 0;
	for (;;) {
		ret = msgsnd(msgQId_, &qm, textSize, IPC_NOWAIT);
		if (ret == 0 || (errno != EINTR && errno != EAGAIN))
			break;
		if (errno == EAGAIN) {
			if (waited >= kFullWaitMs)
				break;
			pause(kRetryPauseMs);
			waited += kRetryPauseMs;
		}
	}
	if (ret == 0)
		return 0;

	int err = errno;
	dropped_ = true;
	unsigned int msgId = msgwire::getBe16(buf + msgwire::kTypeWordSize);
	fprintf(stderr, "MsgQOutStream: dropped message %u for msgqid %d: %s\n", msgId, msgQId_,
		strerror(err));
	zol::log << "MsgQOutStream: dropped message " << msgId << " for msgqid " << msgQId_ << ": "
		 << strerror(err) << zol::endl;
	errno = err;
	return -1;
}
