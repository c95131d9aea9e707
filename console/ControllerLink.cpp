/*
 * Carries a console request to a controller queue and, for a synchronous request, waits for the
 * matching reply image on the console task's FIFO. Send checks the source task and the destination
 * queue's key, then either sends without waiting or calls exchange. exchange holds the task's
 * reply lock, cleans, sends, and reads images until one matches or the deadline passes. Each image
 * is read as a header first, whose type gives the full image size, then the rest. Send deletes the
 * request on every path; a returned reply belongs to the caller.
 */
#include "ControllerLink.h"

#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <string.h>
#include <sys/msg.h>
#include <unistd.h>

#include "CommObj.h"
#include "MsgObj.h"
#include "MsgWire.h"
#include "nqTime.h"
#include "zollog.h"

namespace
{

/* The kernel's msgbuf: the type word travels in a long. */
struct QueueMsg {
	long mtype;
	uint8_t text[msgwire::kBufferSize];
};

/* Puts the queue form of `msg` into the queue without waiting for room. */
bool sendNoWait(const MsgObj &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	int textSize = msgwire::encodeQueue(msg, buf);

	QueueMsg qm;
	// The queue's type word is the first four bytes of the encoded buffer, read little-endian; the
	// text that msgsnd carries starts right after that word.
	qm.mtype = static_cast<long>(msgwire::getLe32(buf));
	memcpy(qm.text, buf + msgwire::kTypeWordSize,
	       msgwire::kBufferSize - msgwire::kTypeWordSize);

	int ret;
	do {
		// textSize from encodeQueue is the byte count sent after the type word; IPC_NOWAIT makes a
		// full queue fail with an error instead of blocking.
		ret = msgsnd(static_cast<int>(msg.GetDstTid()), &qm, textSize, IPC_NOWAIT);
	} while (ret < 0 && errno == EINTR);
	if (ret < 0) {
		zol::log << "ControllerLink: msgsnd to msgqid " << static_cast<int>(msg.GetDstTid())
			 << " failed, errno= " << errno << zol::endl;
		return false;
	}
	return true;
}

/*
 * Reads `size` bytes of one reply image; each image was written whole by
 * one write, so what is missing after a few reads never comes.
 */
bool readImage(int fd, uint8_t *buf, int size)
{
	int got = 0;

	// Three reads that return, including ones that give 0 bytes or fail, end the attempt, but a
	// read interrupted by a signal does not count; e.g. an image that arrives as 12 and then 8
	// bytes takes two reads.
	for (int reads = 3; got < size && reads > 0;) {
		ssize_t n = read(fd, buf + got, size - got);
		if (n < 0 && errno == EINTR)
			continue;
		reads--;
		if (n > 0)
			got += n;
	}
	return got == size;
}

/*
 * Waits on the task's FIFO until the reply to `request` arrives or the
 * deadline passes; other images in the FIFO are dropped.
 */
MsgObj *readReply(CommObj &task, const MsgObj &request)
{
	// The empty response object fixes the reply type to wait for; every path that returns null
	// deletes it.
	MsgObj *response = request.CreateResponse();
	if (!response) {
		zol::log << "pRespMsg==0" << zol::endl;
		return nullptr;
	}

	const int fd = task.GetPipeFd();
	// One deadline covers the whole wait, so discarded images do not restart the 3000 ms.
	const int64_t deadline = nqNowMs() + ControllerLink::kReplyTimeoutMs;

	while (fd >= 0) {
		int64_t left = deadline - nqNowMs();
		struct pollfd pfd = { fd, POLLIN, 0 };
		// The remaining time becomes the poll timeout; once the deadline has passed, poll checks
		// once with 0 and, if nothing is ready, the wait ends as a timeout.
		int ready = poll(&pfd, 1, left > 0 ? static_cast<int>(left) : 0);
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready < 0) {
			zol::log << "CommObj::ReadReplyMsg(): select(...) error: errno= " << errno
				 << zol::endl;
			break;
		}
		if (ready == 0) {
			zol::log << "timed out waiting on reply of msgType: "
				 << static_cast<unsigned int>(response->GetMsgType()) << zol::endl;
			break;
		}

		uint8_t img[msgwire::kBufferSize];
		// The header is read first because its type decides how many more bytes make up the image.
		if (!readImage(fd, img, msgwire::kHeaderSize)) {
			zol::log << "couldn't get all the expected data, size=" << response->size()
				 << zol::endl;
			break;
		}
		msgwire::Header hdr = msgwire::imageHeader(img);
		int imgSize = msgwire::imageSize(hdr.msgType);
		if (imgSize == 0) {
			/* Its length is unknown: what follows it cannot be trusted. */
			zol::log << "discarding unknown reply of msgType: "
				 << static_cast<unsigned int>(hdr.msgType) << zol::endl;
			task.SyncClean();
			continue;
		}
		if (!readImage(fd, img + msgwire::kHeaderSize, imgSize - msgwire::kHeaderSize)) {
			zol::log << "couldn't get all the expected data, size=" << imgSize
				 << zol::endl;
			break;
		}

		if (hdr.msgType == response->GetMsgType() && hdr.dstTid == request.GetSrcTid() &&
		    hdr.srcTid == request.GetDstTid()) {
			msgwire::decodeImage(img, response);
			return response;
		}
		zol::log << "discarding reply of msgType: "
			 << static_cast<unsigned int>(hdr.msgType)
			 << " from tid: " << static_cast<unsigned int>(hdr.srcTid)
			 << " for tid: " << static_cast<unsigned int>(hdr.dstTid) << zol::endl;
	}

	delete response;
	return nullptr;
}

MsgObj *exchange(CommObj &task, MsgObj &request)
{
	MsgObj *response = nullptr;

	// Lock, clean, send, read and unlock run in this order under one hold of the task's lock; if
	// the send fails, no wait happens and null is returned.
	task.SyncLock();
	task.SyncClean();
	if (sendNoWait(request)) {
		zol::log << "MsgObj::send()[isReqSyncMsg/remote] - before "
			    "pSourceCommObj->ReadReplyMsg(...)"
			 << zol::endl;
		response = readReply(task, request);
		zol::log << "MsgObj::send()[isReqSyncMsg/remote] - "
			    "pSourceCommObj->ReadReplyMsg(...) "
			    "returned: "
			 << zol::hex << static_cast<void *>(response) << zol::dec << zol::endl;
	}
	task.SyncUnLock();
	return response;
}

} /* namespace */

bool ControllerLink::IsControllerQueue(int msgQId)
{
	struct msqid_ds ds;

	// IPC_STAT fails for an id with no queue or one this process may not read, and either case
	// counts as not the controller's.
	if (msgQId < 0 || msgctl(msgQId, IPC_STAT, &ds) < 0)
		return false;
	// E.g. key 87660 lies in [87655..87662] and passes, while 87663 does not.
	int key = static_cast<int>(ds.msg_perm.__key);
	return key >= kFirstControllerKey && key <= kLastControllerKey;
}

MsgObj *ControllerLink::Send(MsgObj *request)
{
	MsgObj *response = nullptr;
	// The source tid must name a task of this process, because its FIFO and lock serve the
	// exchange.
	CommObj *task = CommObj::TaskId2CommObj(request->GetSrcTid());
	const int dst = static_cast<int>(request->GetDstTid());

	if (!task) {
		zol::log << "MsgObj::send() - not calling pTargetCommObj->receive(...)"
			 << zol::endl;
	} else if (!IsControllerQueue(dst)) {
		zol::log << "ControllerLink: not sending msgType: "
			 << static_cast<unsigned int>(request->GetMsgType()) << " to tid: " << dst
			 << ", its queue is not the controller's" << zol::endl;
	} else if (request->IsSyncMsg()) {
		// Only a sync request waits; any other is sent and null is returned at once, whether or
		// not msgsnd succeeded.
		response = exchange(*task, *request);
	} else {
		sendNoWait(*request);
	}

	delete request;
	return response;
}
