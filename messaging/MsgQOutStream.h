/* Writes messages into one System V queue. */
#ifndef MSG_Q_OUT_STREAM_H
#define MSG_Q_OUT_STREAM_H

#include <stdint.h>

class MsgQOutStream
{
public:
	explicit MsgQOutStream(int msgQId = -1) : msgQId_(msgQId), dropped_(false) {}
	virtual ~MsgQOutStream() = default;

	int GetMsgQId() const { return msgQId_; }
	void SetMsgQId(int msgQId) { msgQId_ = msgQId; }

	/*
	 * Sends the queue form in `buf` (type word, then `textSize` bytes of
	 * text).  A queue that stays full for kFullWaitMs costs the message
	 * (with a log line), never the sender's thread: a peer that stopped
	 * reading, or a hostile one, cannot hold a task.  0, or -1 with errno
	 * set; Dropped() tells afterwards.
	 */
	int Write(const uint8_t *buf, int textSize);

	/* True once a write of this stream has failed. */
	bool Dropped() const { return dropped_; }

	/* How long a send waits for room in a full queue. */
	static constexpr int kFullWaitMs = 50;

private:
	int msgQId_;
	bool dropped_;
};

#endif
