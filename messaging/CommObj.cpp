#include "CommObj.h"

#include <errno.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/msg.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "MsgObj.h"
#include "MsgWire.h"
#include "nqMsgQueue.h"
#include "nqPath.h"
#include "nqTime.h"
#include "zollog.h"

int CommObj::_sNextMsgQKey = 87654;
int CommObj::_sNextTaskId = 0;
std::map<unsigned long, CommObj *> CommObj::_sTid2CommObj;
std::map<std::string, unsigned long> CommObj::_sTaskName2Tid;

namespace
{

/* Longest message text the receive loop takes. */
constexpr int kReceiveSize = 512;
constexpr int kReplyTimeoutMs = 3000;
constexpr int kDiscardSize = 1024;
constexpr int kMaxReads = 3;

/* The kernel's msgbuf; one byte more than we take tells an over-long one. */
struct ReceiveMsg {
	long mtype;
	uint8_t text[kReceiveSize + 1];
};

/*
 * Tasks register while the threads of earlier ones already look others up,
 * so the registries and the key counter are guarded.  Every message sent
 * looks up two tasks: a plain mutex keeps that cheap.
 */
std::mutex registryLock;

/*
 * Waits until `fd` is readable or `timeoutMs` have passed, going on with
 * the time that remains after a signal.  1 readable, 0 time-out, -1 error.
 */
int waitReadable(int fd, int timeoutMs)
{
	int64_t deadline = nqNowMs() + timeoutMs;

	for (;;) {
		struct pollfd pfd = { fd, POLLIN, 0 };
		int64_t left = deadline - nqNowMs();
		int ret = poll(&pfd, 1, left > 0 ? (int)left : 0);
		if (ret > 0)
			return 1;
		if (ret == 0)
			return 0;
		if (errno != EINTR)
			return -1;
	}
}

/*
 * Reads up to `size` bytes with at most `*reads` more read calls (a call
 * that gets nothing counts); returns how many bytes are still missing.
 */
int readWithin(int fd, uint8_t *buf, int size, int *reads)
{
	int got = 0;

	while (got<size && * reads> 0) {
		ssize_t n = read(fd, buf + got, size - got);
		if (n < 0 && errno == EINTR)
			continue;
		(*reads)--;
		if (n > 0)
			got += n;
	}
	return size - got;
}

} /* namespace */

CommObj::CommObj(const char *name)
    : replyLock_(nullptr), msgQKey_(0), msgQId_(-1), taskId_(0), pid_(0), pipeFd_(-1),
      stopRequested_(false), queueRemoved_(false)
{
	memset(pipeName_, 0, sizeof(pipeName_));
	memset(taskName_, 0, sizeof(taskName_));

	{
		std::lock_guard<std::mutex> locker(registryLock);
		msgQKey_ = ++_sNextMsgQKey;
	}

	msgQId_ = nqMsgQueueCreate(msgQKey_, 0660);
	if (msgQId_ < 0) {
		zol::log << "error: cannot create msgQ: " << msgQId_ << zol::endl;
		msgQId_ = -1;
		return;
	}

	/*
	 * A queue left by an earlier run keeps its id but may hold requests
	 * that nobody waits for any more.
	 */
	ReceiveMsg stale;
	int drained = 0;
	for (;;) {
		ssize_t n = msgrcv(msgQId_, &stale, kReceiveSize, 0, IPC_NOWAIT | MSG_NOERROR);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			break;
		drained++;
	}

	taskId_ = (unsigned long)msgQId_;
	strncpy(taskName_, name ? name : "", kMaxNameLength);
	msgQOut_.SetMsgQId(msgQId_);

	zol::log << "Creating Task: " << taskName_ << '(' << (unsigned int)taskId_ << ')'
		 << " with msgqid: " << msgQId_ << zol::endl;
	if (drained)
		zol::log << "drained " << drained << " stale messages from msgqid: " << msgQId_
			 << zol::endl;

	{
		std::lock_guard<std::mutex> locker(registryLock);
		_sTid2CommObj[taskId_] = this;
		_sTaskName2Tid[taskName_] = taskId_;
	}

	CreateFifo();

	replyLock_ = nqMutexCreate();
	if (!replyLock_)
		zol::log << "error: cannot create mutex for tid: " << (unsigned int)taskId_
			 << zol::endl;
}

void CommObj::CreateFifo()
{
	snprintf(pipeName_, sizeof(pipeName_), "/tmp/%s.%d", taskName_, (int)taskId_);
	pipePath_ = nqPathResolve(pipeName_);

	unlink(pipePath_.c_str());
	if (mkfifo(pipePath_.c_str(), 0660) < 0) {
		zol::log << "error: cannot create named pipe: " << pipeName_ << zol::endl;
		return;
	}

	/*
	 * Read-write and non-blocking: the open never waits for a writer and
	 * reads never block.  O_NOFOLLOW: /tmp is everybody's.
	 */
	int fd = open(pipePath_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
	if (fd < 0) {
		zol::log << "error: cannot open named pipe: " << pipeName_ << zol::endl;
		return;
	}
	/* mkfifo's mode is cut by the umask. */
	fchmod(fd, 0660);

	pipeFd_ = fd;
	pipeOut_.SetFd(fd);
}

CommObj::~CommObj()
{
	Stop();

	if (pipeFd_ != -1) {
		close(pipeFd_);
		pipeFd_ = -1;
		if (unlink(pipePath_.c_str()) < 0)
			zol::log << "error: cannot remove named pipe: " << pipeName_ << zol::endl;
	}

	nqMutexDestroy(replyLock_);
	replyLock_ = nullptr;

	Unregister();
}

void CommObj::RemoveQueue()
{
	if (msgQId_ == -1 || queueRemoved_.exchange(true))
		return;
	if (msgctl(msgQId_, IPC_RMID, nullptr) < 0)
		zol::log << "error: cannot remove msgQ: " << msgQId_ << zol::endl;
}

void CommObj::Stop()
{
	stopRequested_.store(true);
	RemoveQueue();
	join();
}

void CommObj::Unregister()
{
	std::lock_guard<std::mutex> locker(registryLock);

	auto byId = _sTid2CommObj.find(taskId_);
	if (byId == _sTid2CommObj.end() || byId->second != this)
		return;
	_sTid2CommObj.erase(byId);

	auto byName = _sTaskName2Tid.find(taskName_);
	if (byName != _sTaskName2Tid.end() && byName->second == taskId_)
		_sTaskName2Tid.erase(byName);
}

int CommObj::go(int priority, int stackSize)
{
	return start(taskName_, priority, stackSize);
}

void CommObj::SetKey(int key)
{
	std::lock_guard<std::mutex> locker(registryLock);
	_sNextMsgQKey = key;
}

int CommObj::NextMsgQKey()
{
	std::lock_guard<std::mutex> locker(registryLock);
	return ++_sNextMsgQKey;
}

int CommObj::NextTaskId()
{
	std::lock_guard<std::mutex> locker(registryLock);
	return ++_sNextTaskId;
}

CommObj *CommObj::TaskId2CommObj(unsigned long taskId)
{
	std::lock_guard<std::mutex> locker(registryLock);

	auto it = _sTid2CommObj.find(taskId);
	return it == _sTid2CommObj.end() ? nullptr : it->second;
}

unsigned long CommObj::TaskName2TaskId(const char *name)
{
	{
		std::lock_guard<std::mutex> locker(registryLock);

		auto it = _sTaskName2Tid.find(name ? name : "");
		if (it != _sTaskName2Tid.end())
			return it->second;
	}

	zol::log << "CommObj::TaskName2TaskId(...) - did not find task: " << (name ? name : "")
		 << zol::endl;
	return 0;
}

CommObj *CommObj::TaskName2Handle(const char *name)
{
	{
		std::lock_guard<std::mutex> locker(registryLock);

		auto it = _sTaskName2Tid.find(name ? name : "");
		if (it != _sTaskName2Tid.end()) {
			auto task = _sTid2CommObj.find(it->second);
			return task == _sTid2CommObj.end() ? nullptr : task->second;
		}
	}

	zol::log << "CommObj::TaskName2TaskId(...) - did not find task: " << (name ? name : "")
		 << zol::endl;
	return nullptr;
}

int CommObj::ReceiveAsync(unsigned long srcTid, MsgObj *msg, int)
{
	if (!TaskId2CommObj(srcTid))
		return 0;
	/* A writer per send: several threads send into this queue at once. */
	MsgQOutStream queue(msgQId_);
	msg->stream(queue);
	return queue.Dropped() ? -1 : 0;
}

int CommObj::ReceiveSync(unsigned long srcTid, MsgObj *msg, int)
{
	if (TaskId2CommObj(srcTid))
		msg->stream(pipeOut_);
	return 0;
}

int CommObj::SyncLock()
{
	return nqMutexLockDebug(replyLock_, -1, __FILE__, __LINE__, __func__, "");
}

int CommObj::SyncUnLock()
{
	return nqMutexUnlock(replyLock_);
}

void CommObj::SyncClean()
{
	/*
	 * Only what is there already: a reply still on its way is told apart
	 * by ReadReplyMsg, so waiting for one would only delay every exchange.
	 */
	if (pipeFd_ == -1)
		return;
	struct pollfd pfd = { pipeFd_, POLLIN, 0 };
	if (poll(&pfd, 1, 0) <= 0)
		return;

	zol::log << "flushing data from pipe: " << pipeName_ << zol::endl;

	uint8_t discard[kDiscardSize];
	int reads = kMaxReads;
	readWithin(pipeFd_, discard, sizeof(discard), &reads);
}

MsgObj *CommObj::ReadReplyMsg(MsgObj *request)
{
	MsgObj *response = request->CreateResponse();
	if (!response) {
		zol::log << "pRespMsg==0" << zol::endl;
	} else if (AwaitReply(*request, response) < 0) {
		delete response;
		return nullptr;
	}

	zol::log << "CommObj::ReadReplyMsg(...) - returning pRespMsg = " << zol::hex
		 << (void *)response << zol::dec << zol::endl
		 << zol::endl;
	return response;
}

int CommObj::AwaitReply(const MsgObj &request, MsgObj *response)
{
	const int size = response->size();
	const uint16_t replyId = response->GetMsgType();
	const uint32_t requester = (uint32_t)request.GetSrcTid();
	const int64_t deadline = nqNowMs() + kReplyTimeoutMs;

	/*
	 * Each image was written whole by one write and its id tells its
	 * length; reading no more than the reply's size takes the reply in
	 * one read, and at most the head of the image after a shorter one.
	 */
	uint8_t img[msgwire::kBufferSize];
	int have = 0;

	for (;;) {
		int64_t left = deadline - nqNowMs();
		int ready = pipeFd_ == -1 ? -1 : waitReadable(pipeFd_, left > 0 ? (int)left : 0);
		if (ready < 0) {
			zol::log << "CommObj::ReadReplyMsg(): select(...) error: errno= " << errno
				 << zol::endl;
			return -1;
		}
		if (ready == 0) {
			zol::log << "timed out waiting on reply of msgType: "
				 << (unsigned int)replyId << zol::endl;
			return -1;
		}

		int reads = kMaxReads;
		have = size - readWithin(pipeFd_, img + have, size - have, &reads);
		msgwire::Header hdr = msgwire::imageHeader(img);
		int imgSize = have < msgwire::kHeaderSize ? size : msgwire::imageSize(hdr.msgType);
		if (imgSize == 0) {
			zol::log << "discarding unknown reply of msgType: "
				 << (unsigned int)hdr.msgType << zol::endl;
			SyncClean();
			have = 0;
			continue;
		}
		if (have < imgSize)
			have = imgSize - readWithin(pipeFd_, img + have, imgSize - have, &reads);
		if (have < imgSize) {
			zol::log << "couldn't get all the expected data, size=" << size
				 << ", left=" << imgSize - have << zol::endl;
			return -1;
		}

		/* Only the reply to this request counts: a late one is skipped. */
		if (hdr.msgType == replyId && hdr.dstTid == requester) {
			msgwire::decodeImage(img, response);
			return 0;
		}
		zol::log << "discarding reply of msgType: " << (unsigned int)hdr.msgType
			 << " for tid: " << (unsigned int)hdr.dstTid << zol::endl;
		have -= imgSize;
		memmove(img, img + imgSize, have);
	}
}

void CommObj::run()
{
	pid_.store((uint16_t)getpid());
	if (msgQId_ == -1)
		return;

	ReceiveMsg rx;
	uint8_t buffer[msgwire::kTypeWordSize + kReceiveSize];
	memset(&rx, 0, sizeof(rx));

	while (!stopRequested_.load()) {
		ssize_t n = msgrcv(msgQId_, &rx, sizeof(rx.text), 0, MSG_NOERROR);
		if (n < 0) {
			if (errno == EINTR)
				continue;
			/* The queue is gone (EIDRM, EINVAL): nothing more comes. */
			if (!stopRequested_.load())
				zol::log << "CommObj::run() - leaving " << taskName_
					 << ", msgrcv errno= " << errno << zol::endl;
			return;
		}
		if (n > kReceiveSize) {
			zol::log << "CommObj::run() - dropping over-long message on msgqid: "
				 << msgQId_ << zol::endl;
			continue;
		}
		if (n < msgwire::kHeaderSize - msgwire::kTypeWordSize) {
			zol::log << "CommObj::run() - dropping short message of " << (int)n
				 << " bytes on msgqid: " << msgQId_ << zol::endl;
			continue;
		}

		/* The device's image of the message, zero past its end. */
		memset(buffer, 0, sizeof(buffer));
		msgwire::putLe32(buffer, (uint32_t)rx.mtype);
		memcpy(buffer + msgwire::kTypeWordSize, rx.text, n);

		MsgObj *msg = MsgObj::Make(buffer);
		if (!msg)
			continue;
		if (n < msg->size()) {
			zol::log << "CommObj::run() - dropping short message of " << (int)n
				 << " bytes on msgqid: " << msgQId_ << zol::endl;
		} else {
			msg->InvokeHandler(this);
		}
		delete msg;
	}
}

void CommObj::ShowTable()
{
	static const char kEquals[] = "==============================================";
	static const char kHyphens[] = "----------------------------------------------";

	zol::log << kEquals << zol::endl;
	zol::log << "CommObj Task Table: " << zol::endl;
	zol::log << kHyphens << zol::endl;
	zol::log << "TASKNAME                TID/PID     MSGQID    " << zol::endl;
	zol::log << kHyphens << zol::endl;

	std::lock_guard<std::mutex> locker(registryLock);
	for (const auto &entry : _sTid2CommObj) {
		const CommObj *task = entry.second;
		if (!task)
			continue;
		size_t len = strlen(task->taskName_);
		zol::log << task->taskName_;
		if (len >= 1 && len <= 22) {
			for (size_t i = len; i < 24; i++)
				zol::log << ' ';
		}
		zol::log << (unsigned int)task->taskId_ << "/" << task->GetPid() << "       "
			 << task->msgQId_ << zol::endl;
	}
	zol::log << kEquals << zol::endl;
}

void CommObj::StopAll()
{
	std::vector<CommObj *> tasks;
	{
		std::lock_guard<std::mutex> locker(registryLock);
		for (const auto &entry : _sTid2CommObj) {
			if (entry.second)
				tasks.push_back(entry.second);
		}
		_sTid2CommObj.clear();
		_sTaskName2Tid.clear();
	}

	/*
	 * Wake every thread first, then wait for all of them before any object
	 * goes: a thread still handling a message may send to any other task,
	 * and a send reads the receiving task's object.
	 */
	for (CommObj *task : tasks) {
		task->stopRequested_.store(true);
		task->RemoveQueue();
	}
	std::vector<CommObj *> ended;
	for (CommObj *task : tasks) {
		if (task->join() < 0) {
			zol::log << "CommObj::StopAll() - not deleting the calling task: "
				 << task->taskName_ << zol::endl;
			continue;
		}
		ended.push_back(task);
	}
	for (CommObj *task : ended)
		delete task;
}
