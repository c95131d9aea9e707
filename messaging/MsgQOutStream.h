/* Writes messages into one System V queue. */
#ifndef MSG_Q_OUT_STREAM_H
#define MSG_Q_OUT_STREAM_H

#include <stdint.h>

class MsgQOutStream
{
public:
	explicit MsgQOutStream(int msgQId = -1) : msgQId_(msgQId) {}
	virtual ~MsgQOutStream() = default;

	int GetMsgQId() const { return msgQId_; }
	void SetMsgQId(int msgQId) { msgQId_ = msgQId; }

	/*
	 * Sends the queue form in `buf` (type word, then `textSize` bytes of
	 * text), blocking while the queue is full.  The senders do not look
	 * at the result: 0, or -1 with errno set.
	 */
	int Write(const uint8_t *buf, int textSize);

private:
	int msgQId_;
};

#endif
