/*
 * Implements the base message. It builds the header word and keeps a registry of prototypes keyed
 * by id; Make uses that registry to turn queue forms into objects by calling the prototype's
 * Create. Send routes a message to a local task, a System V queue or a console FIFO, then deletes
 * it. A synchronous request keeps the source task between SyncLock and SyncUnLock from cleaning
 * until its reply is read.
 */
#include "MsgObj.h"

#include <errno.h>
#include <fcntl.h>
#include <new>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "CommObj.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "nqPath.h"
#include "zollog.h"

namespace
{

using IdMap = std::map<uint16_t, MsgObj *>;

/*
 * Never destructed, as the prototypes it names: a thread still turning
 * messages into objects while the process exits finds them both.
 */
alignas(IdMap) unsigned char idMapStorage[sizeof(IdMap)];

} /* namespace */

// Placement new into raw storage builds the map during static initialization, and the map is never
// destroyed.
std::map<uint16_t, MsgObj *> &MsgObj::_sMsgId2MsgObj = *new (idMapStorage) IdMap();

MsgObj::MsgObj() : mtype_(0), msgType_(0), srcTid_(0), dstTid_(0) {}

// In the header word, the low 16 bits hold the source id and the bits above hold the message id.
// For example, source 5 and id 103 give 0x00670005. SetSync and SetRemote OR their flags in
// afterwards.
MsgObj::MsgObj(unsigned long srcTid, unsigned long dstTid, unsigned short msgId)
    : mtype_((uint32_t)srcTid | (uint32_t)msgId << 16), msgType_(msgId), srcTid_((uint32_t)srcTid),
      dstTid_((uint32_t)dstTid)
{
}

// The first prototype for an id wins; a second one is only logged and stays out of the map.
MsgObj::MsgObj(const Exemplar &, unsigned short msgId)
    : mtype_(0), msgType_(msgId), srcTid_(0), dstTid_(0)
{
	if (_sMsgId2MsgObj.count(msgId)) {
		zol::log << "MsgObj::MsgObj(anExemplar) - duplicate encountered!!!" << zol::endl;
		return;
	}
	zol::log << "MsgObj::MsgObj(anExemplar) - adding msgid: " << (unsigned int)msgId
		 << zol::endl;
	_sMsgId2MsgObj[msgId] = this;
}

MsgObj::~MsgObj() = default;

int MsgObj::size() const
{
	return 20;
}

void MsgObj::SetHeader(uint32_t mtype, uint16_t msgType, uint32_t srcTid, uint32_t dstTid)
{
	mtype_ = mtype;
	msgType_ = msgType;
	srcTid_ = srcTid;
	dstTid_ = dstTid;
}

MsgObj *MsgObj::Make(const void *buffer)
{
	// The id is read big-endian at text offset 4. An unknown id or a failing Create both give null
	// with a log line.
	uint16_t msgId = msgwire::queueMsgId(buffer);
	MsgObj *msg = nullptr;

	auto it = _sMsgId2MsgObj.find(msgId);
	if (it != _sMsgId2MsgObj.end())
		msg = it->second->Create(buffer);
	if (!msg)
		zol::log << "MsgObj::Make(): returning 0 for creation request of msgid: "
			 << (unsigned int)msgId << zol::endl;
	return msg;
}

/*
 * The reply to a synchronous request of another process: only the console
 * sends those, so it goes to the console task's FIFO of the destination id.
 */
MsgObj *MsgObj::SendRemoteSyncResponse()
{
	char name[48];
	// The FIFO name is built from the destination id and then resolved by nqPathResolve.
	snprintf(name, sizeof(name), "/tmp/tCliAppTask.%d", (int)dstTid_);
	std::string path = nqPathResolve(name);

	/* Never through a link planted in /tmp. */
	int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
	if (fd < 0) {
		int err = errno;
		fprintf(stderr, "bad pipefd!? pipefd=%d, errno=%d, %s\n", fd, err, strerror(err));
	} else {
		uint8_t img[msgwire::kBufferSize];
		// The FIFO receives the little-endian image, size() bytes, and the write is retried only
		// when a signal interrupts it.
		int n = msgwire::encodeImage(*this, img);
		ssize_t written;
		do {
			written = write(fd, img, n);
		} while (written < 0 && errno == EINTR);

		zol::log << "MsgObj::send()[isRespSyncMsg/remote] - bytes to pipe: " << n
			 << zol::endl;
		// Logs the image as 32-bit little-endian words; a trailing part shorter than 4 bytes is
		// not logged.
		for (int off = 0; off + 4 <= n; off += 4)
			zol::log << "word_s@" << off << " ["
				 << (unsigned int)msgwire::getLe32(img + off) << "]" << zol::endl;
		close(fd);
	}
	zol::log << "MsgObj::send()[isRespSyncMsg/remote] - after pipe write() call" << zol::endl;
	// Returns null in every case.
	return nullptr;
}

MsgObj *MsgObj::Send()
{
	// Both ids are looked up as local tasks, and local delivery requires both to exist.
	CommObj *target = CommObj::TaskId2CommObj(dstTid_);
	CommObj *source = CommObj::TaskId2CommObj(srcTid_);
	MsgObj *response = nullptr;

	if (target && source) {
		// Responses go to the target through ReceiveSync or ReceiveAsync, chosen by the sync flag;
		// no response is read back for them.
		if (IsRespMsg()) {
			if (IsSyncMsg())
				target->ReceiveSync(srcTid_, this, size());
			else
				target->ReceiveAsync(srcTid_, this, size());
		} else if (IsSyncMsg()) {
			// The lock is held from SyncClean through ReadReplyMsg, so the reply wait and the
			// queuing form one step for this source.
			source->SyncLock();
			source->SyncClean();
			/* A request that could not be queued ends as a time-out would. */
			if (target->ReceiveAsync(srcTid_, this, size()) == 0)
				response = source->ReadReplyMsg(this);
			source->SyncUnLock();
		} else {
			target->ReceiveAsync(srcTid_, this, size());
		}
	} else if (source && IsRemoteMsg()) {
		// For a remote message, dstTid_ is used as the System V queue id.
		MsgQOutStream queue((int)dstTid_);

		if (IsRespMsg()) {
			if (IsSyncMsg())
				SendRemoteSyncResponse();
			else
				stream(queue);
		} else if (IsSyncMsg()) {
			source->SyncLock();
			source->SyncClean();
			stream(queue);
			zol::log << "MsgObj::send()[isReqSyncMsg/remote] - before "
				    "pSourceCommObj->ReadReplyMsg(...)"
				 << zol::endl;
			// After a dropped request nothing waits for a reply, so response stays null.
			if (!queue.Dropped())
				response = source->ReadReplyMsg(this);
			zol::log << "MsgObj::send()[isReqSyncMsg/remote] - "
				    "pSourceCommObj->ReadReplyMsg(...) returned: "
				 << zol::hex << (void *)response << zol::dec << zol::endl;
			source->SyncUnLock();
			zol::log << "MsgObj::send()[isReqSyncMsg/remote] - after "
				    "pSourceCommObj->ReadReplyMsg(...)"
				 << zol::endl;
		} else {
			stream(queue);
		}
	} else {
		zol::log << "MsgObj::send() - not calling pTargetCommObj->receive(...)"
			 << zol::endl;
	}

	// Send deletes the message on every path, so callers must not use it afterwards; only the
	// returned response is theirs.
	delete this;
	return response;
}
