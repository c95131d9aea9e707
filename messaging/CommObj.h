/*
 * A task: one thread, one System V message queue that other tasks of any
 * process write into, and one FIFO on which the task waits for the replies
 * to its own synchronous requests.  The task id is the queue id, so a task
 * of another process is addressed by that number alone.
 */
#ifndef COMM_OBJ_H
#define COMM_OBJ_H

#include <atomic>
#include <map>
#include <stdint.h>
#include <string>

#include "CNqThread.h"
#include "MsgQOutStream.h"
#include "PipeOutStream.h"
#include "nqMutex.h"

class MsgObj;

class CommObj : public CNqThread
{
public:
	/* Task names are cut to this many characters. */
	static constexpr int kMaxNameLength = 23;

	/* Creates the queue, the FIFO and the reply lock; no thread yet. */
	explicit CommObj(const char *name);
	/* Stops the thread (see Stop) and removes the queue and the FIFO. */
	~CommObj() override;

	/* Starts the receive loop on a thread named after the task. */
	int go(int priority, int stackSize);

	/*
	 * Ends the task's thread: requests the stop, removes the queue (a
	 * blocked receive returns EIDRM) and waits until run() has returned.
	 * A run() of a subclass that does not return to the receive loop
	 * must return once StopRequested() is true.  Delete a subclass only
	 * after Stop(): its run() may use its own members.
	 */
	void Stop();
	bool StopRequested() const { return stopRequested_.load(); }

	/* The next task created takes key + 1. */
	static void SetKey(int key);
	static int NextMsgQKey();
	static int NextTaskId();

	int GetMsgQId() const { return msgQId_; }
	int GetMsgQKey() const { return msgQKey_; }
	int GetPipeFd() const { return pipeFd_; }
	unsigned long GetTaskId() const { return taskId_; }
	int GetPid() const { return pid_.load(); }
	/* The device path of the FIFO, "/tmp/<name>.<id>". */
	const char *GetPipeName() const { return pipeName_; }
	const char *GetTaskName() const { return taskName_; }

	/* The task of this process with that id, or null. */
	static CommObj *TaskId2CommObj(unsigned long taskId);
	/* The id of the task of this process with that name; 0 when none. */
	static unsigned long TaskName2TaskId(const char *name);
	/* The task of this process with that name, or null. */
	static CommObj *TaskName2Handle(const char *name);

	/*
	 * Writes `msg` into this task's queue (ReceiveAsync) or, as a reply
	 * image, into its FIFO (ReceiveSync) when `srcTid` is a task of
	 * this process.  0, or -1 when the queue stayed full and the
	 * message was dropped.
	 */
	virtual int ReceiveAsync(unsigned long srcTid, MsgObj *msg, int size);
	virtual int ReceiveSync(unsigned long srcTid, MsgObj *msg, int size);
	/*
	 * Waits up to 3 seconds on the FIFO for the reply to `request`: the
	 * next image of the reply's id addressed to the request's source.
	 * Other images are discarded.  A new reply owned by the caller, or
	 * null.
	 */
	virtual MsgObj *ReadReplyMsg(MsgObj *request);

	/* The reply lock, held for the whole of one synchronous exchange. */
	int SyncLock();
	int SyncUnLock();
	/* Discards what stale bytes wait in the FIFO. */
	void SyncClean();

	/* The tasks of this process in the stream log. */
	static void ShowTable();
	/* Stops and deletes every task of this process. */
	static void StopAll();

protected:
	/* The receive loop: handles each message of the queue in turn. */
	void run() override;

private:
	void CreateFifo();
	/* Reads the reply to `request` into `response`: 0, or -1 logged. */
	int AwaitReply(const MsgObj &request, MsgObj *response);
	void RemoveQueue();
	void Unregister();

	static int _sNextMsgQKey;
	static int _sNextTaskId;
	static std::map<unsigned long, CommObj *> _sTid2CommObj;
	static std::map<std::string, unsigned long> _sTaskName2Tid;

	NqMutex_s *replyLock_;
	int msgQKey_;
	int msgQId_;
	MsgQOutStream msgQOut_;
	PipeOutStream pipeOut_;
	unsigned long taskId_;
	std::atomic<uint16_t> pid_;
	int pipeFd_;
	/* "/tmp/" + 23 characters + "." + 10 digits + NUL. */
	char pipeName_[48];
	char taskName_[kMaxNameLength + 1];
	/* Where the FIFO really is ($ZOL_ROOT prefixed). */
	std::string pipePath_;
	std::atomic<bool> stopRequested_;
	std::atomic<bool> queueRemoved_;
};

#endif
