/*
 * Stands in for the controller: owns the eight queues that the
 * controller's tasks would own, so that the fixed ids 0, 98307 and 229383
 * are its queues, records what arrives and writes hand-built replies into
 * the console's FIFO.  Use it in a fresh IPC namespace.
 */
#ifndef RECORDING_PEER_H
#define RECORDING_PEER_H

#include <stdint.h>
#include <string>
#include <vector>

class RecordingPeer
{
public:
	static constexpr int kQueues = 8;

	RecordingPeer() = default;
	~RecordingPeer();

	RecordingPeer(const RecordingPeer &) = delete;
	RecordingPeer &operator=(const RecordingPeer &) = delete;

	/* Creates the queues with the keys firstKey, firstKey + 1, ... */
	bool create(int firstKey);
	int id(int index) const { return ids_[index]; }

	struct Message {
		/* The queue's type word. */
		long mtype;
		std::vector<uint8_t> text;
	};

	/* The next message of queue `qid`, waiting at most `timeoutMs`. */
	bool receive(int qid, Message *msg, int timeoutMs);
	/* Messages waiting in all the queues. */
	int pending() const;

	/* Fills queue `qid` until the kernel refuses more; how many went in. */
	int fill(int qid);
	/* Throws away what waits in queue `qid`. */
	void drain(int qid);

private:
	int ids_[kQueues] = { -1, -1, -1, -1, -1, -1, -1, -1 };
};

/* The queue text of a request: big-endian fields, zero-padded to `size`. */
std::vector<uint8_t> queueText(uint16_t msgId, uint32_t src, uint32_t dst,
			       const std::vector<uint16_t> &fields, int size);

/* The FIFO image of a reply: little-endian fields, zero-padded to `size`. */
std::vector<uint8_t> replyImage(uint32_t mtype, uint16_t msgId, uint32_t src, uint32_t dst,
				const std::vector<uint16_t> &fields, int size);

/* Writes `image` in one write into the FIFO at host path `fifo`. */
bool writeReply(const std::string &fifo, const std::vector<uint8_t> &image);

#endif
