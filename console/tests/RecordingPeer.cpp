/*
 * Stands up eight System V message queues at consecutive keys and removes them on destruction;
 * receive, pending, fill and drain poll or load those queues without blocking. The free functions
 * build byte images of requests (big-endian, 12-byte header) and replies (little-endian, 16-byte
 * header), and writeReply puts a reply into a FIFO with one write.
 */
#include "RecordingPeer.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/msg.h>
#include <unistd.h>

#include "nqMsgQueue.h"
#include "nqTime.h"

namespace
{

// Laid out as msgsnd and msgrcv expect: the type word, then at most 512 bytes of text.
struct QueueBuf {
	long mtype;
	uint8_t text[512];
};

// Puts the two bytes of x at `at` and `at + 1`, high byte first when big: 0x1234 becomes 12 34
// big-endian and 34 12 otherwise.
void put16(std::vector<uint8_t> &v, size_t at, uint16_t x, bool big)
{
	v[at] = big ? x >> 8 : x & 0xff;
	v[at + 1] = big ? x & 0xff : x >> 8;
}

void put32(std::vector<uint8_t> &v, size_t at, uint32_t x, bool big)
{
	for (int i = 0; i < 4; i++)
		v[at + i] = x >> (big ? 24 - 8 * i : 8 * i);
}

} /* namespace */

RecordingPeer::~RecordingPeer()
{
	// Slots still at -1 were never created, for example after create stopped at a failure, so they
	// are skipped.
	for (int qid : ids_) {
		if (qid >= 0)
			msgctl(qid, IPC_RMID, nullptr);
	}
}

bool RecordingPeer::create(int firstKey)
{
	for (int i = 0; i < kQueues; i++) {
		ids_[i] = nqMsgQueueCreate(firstKey + i, 0660);
		if (ids_[i] < 0)
			return false;
	}
	return true;
}

bool RecordingPeer::receive(int qid, Message *msg, int timeoutMs)
{
	int64_t deadline = nqNowMs() + timeoutMs;
	QueueBuf buf;

	for (;;) {
		// Without MSG_NOERROR a message longer than 512 bytes fails with E2BIG, which ends the
		// wait with false; ENOMSG and EINTR poll again every 2 ms until the deadline.
		ssize_t n = msgrcv(qid, &buf, sizeof(buf.text), 0, IPC_NOWAIT);
		if (n >= 0) {
			msg->mtype = buf.mtype;
			msg->text.assign(buf.text, buf.text + n);
			return true;
		}
		if (errno != ENOMSG && errno != EINTR)
			return false;
		if (nqNowMs() > deadline)
			return false;
		usleep(2000);
	}
}

int RecordingPeer::pending() const
{
	int total = 0;
	for (int qid : ids_) {
		struct msqid_ds ds;
		if (qid >= 0 && msgctl(qid, IPC_STAT, &ds) == 0)
			total += static_cast<int>(ds.msg_qnum);
	}
	return total;
}

int RecordingPeer::fill(int qid)
{
	QueueBuf buf;
	memset(&buf, 0, sizeof(buf));
	buf.mtype = 1;

	int count = 0;
	while (msgsnd(qid, &buf, sizeof(buf.text), IPC_NOWAIT) == 0)
		count++;
	return count;
}

void RecordingPeer::drain(int qid)
{
	QueueBuf buf;
	while (msgrcv(qid, &buf, sizeof(buf.text), 0, IPC_NOWAIT | MSG_NOERROR) >= 0)
		;
}

std::vector<uint8_t> queueText(uint16_t msgId, uint32_t src, uint32_t dst,
			       const std::vector<uint16_t> &fields, int size)
{
	// `size` must cover 12 + 2 × fields.size() bytes, since put16 and put32 write by index; bytes
	// 2 and 3 stay zero.
	std::vector<uint8_t> text(size, 0);
	put16(text, 0, msgId, true);
	put32(text, 4, src, true);
	put32(text, 8, dst, true);
	for (size_t i = 0; i < fields.size(); i++)
		put16(text, 12 + 2 * i, fields[i], true);
	return text;
}

std::vector<uint8_t> replyImage(uint32_t mtype, uint16_t msgId, uint32_t src, uint32_t dst,
				const std::vector<uint16_t> &fields, int size)
{
	std::vector<uint8_t> image(size, 0);
	put32(image, 0, mtype, false);
	put16(image, 4, msgId, false);
	put32(image, 8, src, false);
	put32(image, 12, dst, false);
	for (size_t i = 0; i < fields.size(); i++)
		put16(image, 16 + 2 * i, fields[i], false);
	return image;
}

bool writeReply(const std::string &fifo, const std::vector<uint8_t> &image)
{
	// O_NONBLOCK makes the open fail at once when no reader has the FIFO open, instead of
	// blocking.
	int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return false;
	bool ok = write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size());
	close(fd);
	return ok;
}
