/*
 * Tasks over real queues and FIFOs: the registries, the task table, local
 * and remote exchanges, time-outs, stale and malformed messages, signals
 * and stopping.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <signal.h>
#include <sys/msg.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

#include "CommObj.h"
#include "MsgCatalogue.h"
#include "MsgDispatch.h"
#include "MsgTestEnv.h"
#include "MsgWire.h"

namespace
{

using namespace std::chrono_literals;

/* A guard against a hang, never a measurement. */
constexpr auto kGuard = 20s;

// Handed to every go() in this file; no test relies on a particular value of either.
constexpr int kPriority = 50;
constexpr int kStack = 64000;

/* What the test handlers saw, shared with the test's thread. */
struct Seen {
	// Guards every field below: handlers write them on task threads and notify changed after each
	// change.
	std::mutex lock;
	std::condition_variable changed;
	// One tuple per handled resolution request, in the order horizontal, vertical, qualifier,
	// hertz.
	std::vector<std::tuple<int, int, int, int>> resolutions;
	int formatRequests = 0;
	int formatReplies = 0;
	// Set on either side of recordResolution's delay, so a test can tell a handler that is still
	// running from one that has finished.
	bool handlerStarted = false;
	bool handlerDone = false;

	// Called from SetUp, since seen is global and would otherwise carry counts and flags over from
	// the previous test.
	void reset()
	{
		std::lock_guard<std::mutex> l(lock);
		resolutions.clear();
		formatRequests = 0;
		formatReplies = 0;
		handlerStarted = false;
		handlerDone = false;
	}

	// Waits on changed with the lock held, so pred may read the fields directly; returns false if
	// pred is still false after kGuard.
	template <class Pred>
	bool waitUntil(Pred pred)
	{
		std::unique_lock<std::mutex> l(lock);
		return changed.wait_for(l, kGuard, pred);
	}
};

// Global because the handlers in kBindings are plain functions with no context argument.
Seen seen;

/* How long the format handler takes before it answers, in ms. */
std::atomic<int> replyDelayMs{ 0 };
/* Bogus images the format handler writes into the requester's FIFO first. */
std::atomic<bool> writeBogusFirst{ false };

// Sleeps in 5 ms steps until the deadline; 0 returns at once, and the wait can run about one step
// over.
void busyWait(int ms)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
	while (std::chrono::steady_clock::now() < end)
		std::this_thread::sleep_for(5ms);
}

// The reply takes the request's sync and remote flags, so its Send goes back the way the requester
// waits; without the sync flag a response goes through the queue instead.
void copyFlags(const MsgObj &from, MsgObj *to)
{
	if (from.IsSyncMsg())
		to->SetSync();
	if (from.IsRemoteMsg())
		to->SetRemote();
}

// Counts the request, waits replyDelayMs, may plant two bogus images, then replies with status 0
// and format 9.
int answerFormat(CommObj *receiver, MsgObj &msg)
{
	{
		std::lock_guard<std::mutex> l(seen.lock);
		seen.formatRequests++;
	}
	seen.changed.notify_all();
	busyWait(replyDelayMs.load());

	if (writeBogusFirst.load()) {
		// The requester must be registered in this process, which holds for the local exchanges
		// that set writeBogusFirst.
		CommObj *requester = CommObj::TaskId2CommObj(msg.GetSrcTid());
		uint8_t img[msgwire::kBufferSize];

		/* Another reply id, then the right id for another task. */
		SetVideoModeRespMsg other(receiver->GetTaskId(), msg.GetSrcTid(), 4);
		// encodeImage returns the image length; writing straight into the FIFO puts these images
		// ahead of the real reply, and StaleRepliesAreDrainedOrSkipped expects both to be logged
		// as discarded.
		write(requester->GetPipeFd(), img, msgwire::encodeImage(other, img));
		// The right reply type but for tid+1, so matching by type alone would take it.
		GetVideoFormatRespMsg stranger(receiver->GetTaskId(), msg.GetSrcTid() + 1, 4);
		stranger.SetFormat(4);
		write(requester->GetPipeFd(), img, msgwire::encodeImage(stranger, img));
	}

	auto *reply = new GetVideoFormatRespMsg(receiver->GetTaskId(), msg.GetSrcTid(), 0);
	reply->SetFormat(9);
	copyFlags(msg, reply);
	reply->Send();
	return 0;
}

int answerResolution(CommObj *receiver, MsgObj &msg)
{
	if (writeBogusFirst.load()) {
		/* A shorter image than the reply: the reply's head is read with it. */
		CommObj *requester = CommObj::TaskId2CommObj(msg.GetSrcTid());
		uint8_t img[msgwire::kBufferSize];
		// A format response, used only as an image of another type ahead of the resolution reply.
		GetVideoFormatRespMsg other(receiver->GetTaskId(), msg.GetSrcTid(), 4);
		write(requester->GetPipeFd(), img, msgwire::encodeImage(other, img));
	}

	// StaleRepliesAreDrainedOrSkipped checks these values after the bogus image.
	auto *reply = new GetVideoResolutionRespMsg(receiver->GetTaskId(), msg.GetSrcTid(), 0);
	reply->SetHorizontal(1920);
	reply->SetVertical(1080);
	reply->SetQualifier(1);
	reply->SetHertz(60);
	reply->SetSdpStd(255);
	copyFlags(msg, reply);
	reply->Send();
	return 0;
}

int answerMode(CommObj *receiver, MsgObj &msg)
{
	// The static_cast holds because kBindings routes only SetVideoModeReqMsg::kMsgId to this
	// handler.
	auto &req = static_cast<SetVideoModeReqMsg &>(msg);
	// Echoes the requested mode as the reply's status, so mode 5 comes back as status 5.
	auto *reply =
		new SetVideoModeRespMsg(receiver->GetTaskId(), msg.GetSrcTid(), req.GetMode());
	copyFlags(msg, reply);
	reply->Send();
	return 0;
}

int recordResolution(CommObj *, MsgObj &msg)
{
	auto &req = static_cast<SetVideoResolutionReqMsg &>(msg);
	{
		std::lock_guard<std::mutex> l(seen.lock);
		// Marked before the delay, so StopAllWaitsForARunningHandler can call StopAll while the
		// handler is still inside it.
		seen.handlerStarted = true;
	}
	seen.changed.notify_all();
	busyWait(replyDelayMs.load());
	{
		std::lock_guard<std::mutex> l(seen.lock);
		// A request without a SetQualifier call records qualifier 1, as LocalAsynchronousMessages
		// expects.
		seen.resolutions.emplace_back(req.GetHorizontal(), req.GetVertical(),
					      req.GetQualifier(), req.GetHertz());
		seen.handlerDone = true;
	}
	seen.changed.notify_all();
	return 0;
}

// Counts format responses that arrive asynchronously through a task's queue.
int recordFormatReply(CommObj *, MsgObj &)
{
	{
		std::lock_guard<std::mutex> l(seen.lock);
		seen.formatReplies++;
	}
	seen.changed.notify_all();
	return 0;
}

// Installed in every SetUp; the same table answers requests on the video task and counts the
// format response on the admin task.
const MsgBinding kBindings[] = {
	{ GetVideoFormatReqMsg::kMsgId, answerFormat },
	{ SetVideoModeReqMsg::kMsgId, answerMode },
	{ GetVideoResolutionReqMsg::kMsgId, answerResolution },
	{ SetVideoResolutionReqMsg::kMsgId, recordResolution },
	{ GetVideoFormatRespMsg::kMsgId, recordFormatReply },
};

class TaskTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Opened before Init and before any task is created, so their log lines land in the file
		// this fixture reads.
		openTestLog("/tmp/task.log");
		// Init runs once per process from this fixture, since the static flag outlives each test.
		static bool prototypes = false;
		if (!prototypes) {
			MsgObj::Init();
			prototypes = true;
		}
		MsgDispatch::Install(kBindings, sizeof(kBindings) / sizeof(kBindings[0]));
		// The first task created afterwards gets key testKeyBase()+1 and the next +2, as
		// CreationAndRegistries checks.
		CommObj::SetKey(testKeyBase());
		seen.reset();
		replyDelayMs = 0;
		writeBogusFirst = false;
	}

	void TearDown() override
	{
		// Stops the tasks, waiting for a running handler, and removes their queues, FIFOs and
		// registrations before the bindings are cleared.
		CommObj::StopAll();
		MsgDispatch::Clear();
	}

	// Reads the test log through root_.host, which maps the path the code writes to the file the
	// test can open.
	std::vector<std::string> logLines() const { return fileLines(root_.host("/tmp/task.log")); }

	bool logHas(const std::string &line) const
	{
		std::vector<std::string> lines = logLines();
		return std::find(lines.begin(), lines.end(), line) != lines.end();
	}

	/*
	 * Other tests create queues at the same time, and the device-style id
	 * allocation may hand a removed id out again: the key tells them apart.
	 */
	static bool queueExists(int id, key_t key)
	{
		struct msqid_ds ds;
		return msgctl(id, IPC_STAT, &ds) == 0 && ds.msg_perm.__key == key;
	}

	TempRoot root_;
};

/*
 * A task whose id has neither bit 15 nor bit 16: with those, every message
 * of the task reads as synchronous or remote.  The tasks passed over stay
 * registered until StopAll.
 */
CommObj *plainTask(const char *name)
{
	// Up to 32 attempts, each creating a fresh task and so a fresh id.
	for (int i = 0; i < 32; i++) {
		CommObj *task = new CommObj(name);
		if ((task->GetTaskId() & (MsgObj::kSyncFlag | MsgObj::kRemoteFlag)) == 0)
			return task;
	}
	// Records the failure but still returns a task so the test can go on.
	ADD_FAILURE() << "no task id without the flag bits";
	return new CommObj(name);
}

// Sends a synchronous format request and returns the reply, which the tests take ownership of, or
// null when the wait times out.
GetVideoFormatRespMsg *askFormat(unsigned long src, unsigned long dst, bool remote = false)
{
	auto *req = new GetVideoFormatReqMsg(src, dst);
	req->SetSync();
	if (remote)
		req->SetRemote();
	// The cast assumes a format request is answered by a GetVideoFormatRespMsg.
	return static_cast<GetVideoFormatRespMsg *>(req->Send());
}

TEST_F(TaskTest, CreationAndRegistries)
{
	// Under umask 077, the 0660 modes checked below show that the queue and FIFO modes are set
	// regardless of the umask.
	mode_t oldMask = umask(077);
	CommObj *admin = new CommObj("tAdminAppTask");
	CommObj *video = new CommObj("tVideoPhalTask");
	// A second task under an existing name, to check how the registries treat duplicates.
	CommObj *again = new CommObj("tVideoPhalTask");
	CommObj *longName = new CommObj("tAVeryLongTaskNameOfThirtyChs");
	umask(oldMask);

	EXPECT_EQ(testKeyBase() + 1, admin->GetMsgQKey());
	EXPECT_EQ(testKeyBase() + 2, video->GetMsgQKey());
	// msgget with no flags only looks the queue up by key, so the task's queue must already exist.
	EXPECT_EQ(msgget(testKeyBase() + 1, 0), admin->GetMsgQId());
	// The task id is the queue id, and GetPid is 0 for these tasks.
	EXPECT_EQ((unsigned long)admin->GetMsgQId(), admin->GetTaskId());
	EXPECT_EQ(0, admin->GetPid());

	struct msqid_ds ds;
	ASSERT_EQ(0, msgctl(admin->GetMsgQId(), IPC_STAT, &ds));
	EXPECT_EQ(0660, ds.msg_perm.mode & 0777);

	// Each task's FIFO is named /tmp/<name>.<task id>.
	std::string pipe = "/tmp/tAdminAppTask." + std::to_string(admin->GetTaskId());
	EXPECT_EQ(pipe, admin->GetPipeName());
	struct stat st;
	ASSERT_EQ(0, lstat(root_.host(pipe).c_str(), &st));
	EXPECT_TRUE(S_ISFIFO(st.st_mode));
	EXPECT_EQ(0660, st.st_mode & 0777);

	EXPECT_EQ(admin, CommObj::TaskId2CommObj(admin->GetTaskId()));
	EXPECT_EQ(admin->GetTaskId(), CommObj::TaskName2TaskId("tAdminAppTask"));
	EXPECT_EQ(admin, CommObj::TaskName2Handle("tAdminAppTask"));

	/* Both tasks of one name stay reachable by id; the name means the later. */
	EXPECT_EQ(video, CommObj::TaskId2CommObj(video->GetTaskId()));
	EXPECT_EQ(again, CommObj::TaskName2Handle("tVideoPhalTask"));

	/* A 30-character name is cut to 23 everywhere; the path still fits. */
	EXPECT_STREQ("tAVeryLongTaskNameOfThi", longName->GetTaskName());
	EXPECT_EQ("/tmp/tAVeryLongTaskNameOfThi." + std::to_string(longName->GetTaskId()),
		  longName->GetPipeName());
	EXPECT_EQ(longName->GetTaskId(), CommObj::TaskName2TaskId("tAVeryLongTaskNameOfThi"));
	EXPECT_EQ(0, lstat(root_.host(longName->GetPipeName()).c_str(), &st));

	// An unknown name yields 0 and null; both lookups log, hence the count of 2 below.
	EXPECT_EQ(0u, CommObj::TaskName2TaskId("tLedPhalTask"));
	EXPECT_EQ(nullptr, CommObj::TaskName2Handle("tLedPhalTask"));
	// An id that no task here has.
	EXPECT_EQ(nullptr, CommObj::TaskId2CommObj(0x7ffffff0));

	std::vector<std::string> lines = logLines();
	EXPECT_EQ(2, std::count(lines.begin(), lines.end(),
				"CommObj::TaskName2TaskId(...) - did not find task: tLedPhalTask"));
	EXPECT_TRUE(logHas("Creating Task: tAdminAppTask(" + std::to_string(admin->GetTaskId()) +
			   ") with msgqid: " + std::to_string(admin->GetMsgQId())));
}

TEST_F(TaskTest, TaskTable)
{
	// Names of 13, 22 and 23 characters, on either side of the padding rule below.
	std::vector<CommObj *> tasks = {
		new CommObj("tAdminAppTask"),
		new CommObj("tTwentyTwoCharsTaskNam"),
		new CommObj("tTwentyThreeCharsTaskNa"),
	};
	// The table lists tasks in ascending id order.
	std::sort(tasks.begin(), tasks.end(),
		  [](CommObj *a, CommObj *b) { return a->GetTaskId() < b->GetTaskId(); });

	std::vector<std::string> expected = {
		"==============================================",
		"CommObj Task Table: ",
		"----------------------------------------------",
		"TASKNAME                TID/PID     MSGQID    ",
		"----------------------------------------------",
	};
	for (CommObj *t : tasks) {
		std::string name = t->GetTaskName();
		// Names of up to 22 characters are padded to 24 columns, so tAdminAppTask gets 11 spaces;
		// the 23-character name runs straight into the id.
		if (name.size() <= 22)
			name.resize(24, ' ');
		expected.push_back(name + std::to_string(t->GetTaskId()) + "/0       " +
				   std::to_string(t->GetMsgQId()));
	}
	expected.push_back("==============================================");

	// A separate log, so that file holds only the table.
	zol::initlog("/tmp/table.log");
	zol::log << zol::enable;
	CommObj::ShowTable();
	EXPECT_EQ(expected, fileLines(root_.host("/tmp/table.log")));
}

TEST_F(TaskTest, ReusedQueueIsDrainedAndKeepsItsId)
{
	// The key that the first task of this test will get.
	int key = testKeyBase() + 1;
	int old = msgget(key, IPC_CREAT | 0660);
	ASSERT_GE(old, 0);

	/* A request left over from an earlier run. */
	SetVideoResolutionReqMsg stale(0, old);
	stale.SetHorizontal(111);
	MsgQOutStream os(old);
	// Two copies of a stale request wait in the queue before the task exists.
	stale.stream(os);
	stale.stream(os);

	CommObj *task = new CommObj("tVideoPhalTask");
	// Creation reuses the queue, empties it and logs the count.
	EXPECT_EQ(old, task->GetMsgQId());
	struct msqid_ds ds;
	ASSERT_EQ(0, msgctl(old, IPC_STAT, &ds));
	EXPECT_EQ(0u, ds.msg_qnum);
	EXPECT_TRUE(logHas("drained 2 stale messages from msgqid: " + std::to_string(old)));

	task->go(kPriority, kStack);
	SetVideoResolutionReqMsg fresh(0, old);
	fresh.SetHorizontal(222);
	fresh.stream(os);
	// Only the fresh request reaches the handler; a stale one would show 111.
	ASSERT_TRUE(seen.waitUntil([] { return seen.resolutions.size() == 1; }));
	EXPECT_EQ(222, std::get<0>(seen.resolutions[0]));
}

TEST_F(TaskTest, LocalSynchronousExchange)
{
	CommObj *requester = new CommObj("tHttpdAppTask");
	CommObj *video = new CommObj("tVideoPhalTask");
	video->go(kPriority, kStack);

	// Three rounds show that the reply path works again after each exchange.
	for (int i = 0; i < 3; i++) {
		std::unique_ptr<GetVideoFormatRespMsg> reply(
			askFormat(requester->GetTaskId(), video->GetTaskId()));
		ASSERT_TRUE(reply);
		EXPECT_EQ(119, reply->GetMsgType());
		EXPECT_EQ(video->GetTaskId(), reply->GetSrcTid());
		EXPECT_EQ(requester->GetTaskId(), reply->GetDstTid());
		EXPECT_EQ(0, reply->GetStatus());
		EXPECT_EQ(9, reply->GetFormat());
		EXPECT_TRUE(reply->IsSyncMsg());
	}
	EXPECT_EQ(3, seen.formatRequests);

	/* A request without a reply class returns at once with null. */
	auto *logging = new SetLoggingModeReqMsg(requester->GetTaskId(), video->GetTaskId());
	logging->SetSync();
	EXPECT_EQ(nullptr, logging->Send());
	EXPECT_TRUE(logHas("pRespMsg==0"));
}

TEST_F(TaskTest, LocalAsynchronousMessages)
{
	// plainTask ids carry no flag bits, so these messages take the local asynchronous path.
	CommObj *admin = plainTask("tAdminAppTask");
	CommObj *video = plainTask("tVideoPhalTask");
	admin->go(kPriority, kStack);
	video->go(kPriority, kStack);

	auto *req = new SetVideoResolutionReqMsg(admin->GetTaskId(), video->GetTaskId());
	req->SetHorizontal(1280);
	req->SetVertical(720);
	req->SetHertz(30);
	// An asynchronous request returns null; its effect shows only in the handler.
	EXPECT_EQ(nullptr, req->Send());
	ASSERT_TRUE(seen.waitUntil([] { return seen.resolutions.size() == 1; }));
	// Qualifier 1 although SetQualifier was never called.
	EXPECT_EQ(std::make_tuple(1280, 720, 1, 30), seen.resolutions[0]);

	/* A response without the sync flag goes through the queue. */
	auto *resp = new GetVideoFormatRespMsg(video->GetTaskId(), admin->GetTaskId(), 0);
	EXPECT_EQ(nullptr, resp->Send());
	ASSERT_TRUE(seen.waitUntil([] { return seen.formatReplies == 1; }));

	/* No registered source: nothing is delivered. */
	auto *lost = new SetVideoResolutionReqMsg(0x7ffffff0, video->GetTaskId());
	// Still returns null, and the log gives the reason.
	EXPECT_EQ(nullptr, lost->Send());
	EXPECT_TRUE(logHas("MsgObj::send() - not calling pTargetCommObj->receive(...)"));
}

TEST_F(TaskTest, RemoteSynchronousExchangeWithAnotherProcess)
{
	// toParent carries the child's task id; closing toChild's write end tells the child to stop.
	int toParent[2], toChild[2];
	ASSERT_EQ(0, pipe2(toParent, O_CLOEXEC));
	ASSERT_EQ(0, pipe2(toChild, O_CLOEXEC));

	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		/* The controller's side: a task that answers from its own thread. */
		close(toChild[1]);
		close(toParent[0]);
		// A key range apart from the parent's, so the two processes' queues do not collide.
		CommObj::SetKey(testKeyBase() + 32);
		CommObj *video = new CommObj("tVideoPhalTask");
		video->go(kPriority, kStack);
		uint32_t id = (uint32_t)video->GetTaskId();
		write(toParent[1], &id, sizeof(id));
		char c;
		// Blocks until the parent closes toChild[1], when read returns 0.
		read(toChild[0], &c, 1);
		CommObj::StopAll();
		// _exit skips the atexit handlers and static destructors of the forked test binary.
		_exit(0);
	}
	close(toParent[1]);
	close(toChild[0]);

	uint32_t videoId = 0;
	ASSERT_EQ((ssize_t)sizeof(videoId), read(toParent[0], &videoId, sizeof(videoId)));
	// plainTask, so the cli task's own id does not mark its messages as sync or remote.
	CommObj *cli = plainTask("tCliAppTask");

	// Remote and synchronous: the reply crosses processes and is read by ReadReplyMsg, as the log
	// line shows.
	std::unique_ptr<GetVideoFormatRespMsg> reply(askFormat(cli->GetTaskId(), videoId, true));
	ASSERT_TRUE(reply);
	EXPECT_EQ(videoId, reply->GetSrcTid());
	EXPECT_EQ(cli->GetTaskId(), reply->GetDstTid());
	EXPECT_EQ(9, reply->GetFormat());
	EXPECT_TRUE(logHas("MsgObj::send()[isReqSyncMsg/remote] - before "
			   "pSourceCommObj->ReadReplyMsg(...)"));

	/* An asynchronous request needs no reply. */
	auto *req = new SetVideoModeReqMsg(cli->GetTaskId(), videoId, 2);
	req->SetRemote();
	EXPECT_EQ(nullptr, req->Send());

	// Lets the child's read return, so it stops its task and exits.
	close(toChild[1]);
	int status = 0;
	ASSERT_EQ(child, waitpid(child, &status, 0));
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	close(toParent[0]);
	// Checked after waitpid, once the child is done; the line comes from the reply's send.
	EXPECT_TRUE(logHas("MsgObj::send()[isRespSyncMsg/remote] - after pipe write() call"));
}

TEST_F(TaskTest, TimeOutFreesTheLockAndTheLateReplyIsIgnored)
{
	CommObj *requester = new CommObj("tHttpdAppTask");
	CommObj *video = new CommObj("tVideoPhalTask");

	/* Nobody reads the video task's queue yet. */
	EXPECT_EQ(nullptr, askFormat(requester->GetTaskId(), video->GetTaskId()));
	// The request stays queued until go() below starts the task, which then answers it late.
	EXPECT_TRUE(logHas("timed out waiting on reply of msgType: 119"));

	/*
	 * Another thread exchanges next with the same source task: it needs
	 * the reply lock, and it must take its own reply, not the late one
	 * that the pending request now produces.
	 */
	video->go(kPriority, kStack);
	auto next = std::async(std::launch::async, [&] {
		auto *req = new SetVideoModeReqMsg(requester->GetTaskId(), video->GetTaskId(), 5);
		req->SetSync();
		return std::unique_ptr<MsgObj>(req->Send());
	});
	// The guard turns a reply lock still held after the time-out into a failure rather than a
	// hang.
	ASSERT_EQ(std::future_status::ready, next.wait_for(kGuard));
	std::unique_ptr<MsgObj> reply = next.get();
	ASSERT_TRUE(reply);
	// 101 is the mode reply; the late format reply would be 119.
	EXPECT_EQ(101, reply->GetMsgType());
	EXPECT_EQ(5, static_cast<SetVideoModeRespMsg &>(*reply).GetStatus());
	// The request from before the time-out was handled once, late.
	EXPECT_EQ(1, seen.formatRequests);
}

TEST_F(TaskTest, StaleRepliesAreDrainedOrSkipped)
{
	CommObj *requester = new CommObj("tHttpdAppTask");
	CommObj *video = new CommObj("tVideoPhalTask");
	video->go(kPriority, kStack);

	/* Bytes waiting before the exchange are flushed. */
	uint8_t junk[7] = { 1, 2, 3, 4, 5, 6, 7 };
	// Seven bytes already in the FIFO; they must be flushed, not read as the head of a reply.
	ASSERT_EQ(7, write(requester->GetPipeFd(), junk, sizeof(junk)));
	std::unique_ptr<GetVideoFormatRespMsg> reply(
		askFormat(requester->GetTaskId(), video->GetTaskId()));
	ASSERT_TRUE(reply);
	EXPECT_EQ(9, reply->GetFormat());
	EXPECT_TRUE(logHas(std::string("flushing data from pipe: ") + requester->GetPipeName()));

	/* Images that arrive during the wait but answer something else are skipped. */
	writeBogusFirst = true;
	// answerFormat now writes two images of other replies ahead of the real one.
	reply.reset(askFormat(requester->GetTaskId(), video->GetTaskId()));
	ASSERT_TRUE(reply);
	EXPECT_EQ(9, reply->GetFormat());
	EXPECT_EQ(0, reply->GetStatus());
	EXPECT_EQ(requester->GetTaskId(), reply->GetDstTid());
	EXPECT_TRUE(logHas("discarding reply of msgType: 101 for tid: " +
			   std::to_string(requester->GetTaskId())));
	EXPECT_TRUE(logHas("discarding reply of msgType: 119 for tid: " +
			   std::to_string(requester->GetTaskId() + 1)));

	// writeBogusFirst still holds, so answerResolution first writes a shorter format image.
	auto *req = new GetVideoResolutionReqMsg(requester->GetTaskId(), video->GetTaskId());
	req->SetSync();
	std::unique_ptr<MsgObj> res(req->Send());
	ASSERT_TRUE(res);
	auto &resolution = static_cast<GetVideoResolutionRespMsg &>(*res);
	EXPECT_EQ(103, resolution.GetMsgType());
	EXPECT_EQ(0, resolution.GetStatus());
	EXPECT_EQ(1920, resolution.GetHorizontal());
	EXPECT_EQ(1080, resolution.GetVertical());
	EXPECT_EQ(60, resolution.GetHertz());
	EXPECT_EQ(255, resolution.GetSdpStd());
}

TEST_F(TaskTest, MalformedMessagesDoNotWedgeTheReceiver)
{
	// The task does not run until all five messages are queued, so it reads them in this order.
	CommObj *video = new CommObj("tVideoPhalTask");
	int q = video->GetMsgQId();
	MsgQOutStream os(q);

	SetVideoResolutionReqMsg first(0, q);
	first.SetHorizontal(1280);
	first.SetVertical(720);
	first.SetHertz(30);
	first.stream(os);

	struct {
		long mtype;
		uint8_t text[600];
	} raw;
	// Zeroed, so the 600-byte and 6-byte sends carry zeros after the copied prefix.
	memset(&raw, 0, sizeof(raw));

	/* The same request cut after its first two fields. */
	raw.mtype = msgwire::typeWord(104u << 16);
	std::vector<uint8_t> shortText =
		hexBytes("00 68 00 00 00 00 00 00 00 00 00 00 02 80 01 e0");
	std::copy(shortText.begin(), shortText.end(), raw.text);
	ASSERT_EQ(0, msgsnd(q, &raw, shortText.size(), 0));
	/* Longer than any receive buffer, and too short to carry a header. */
	ASSERT_EQ(0, msgsnd(q, &raw, 600, 0));
	ASSERT_EQ(0, msgsnd(q, &raw, 6, 0));

	SetVideoResolutionReqMsg last(0, q);
	last.SetHorizontal(1920);
	last.SetVertical(1080);
	last.SetQualifier(2);
	last.SetHertz(60);
	last.stream(os);

	video->go(kPriority, kStack);
	// Both valid requests arrive in order; the three malformed ones between them are dropped.
	ASSERT_TRUE(seen.waitUntil([] { return seen.resolutions.size() == 2; }));
	std::vector<std::tuple<int, int, int, int>> expected = { { 1280, 720, 1, 30 },
								 { 1920, 1080, 2, 60 } };
	EXPECT_EQ(expected, seen.resolutions);

	struct msqid_ds ds;
	ASSERT_EQ(0, msgctl(q, IPC_STAT, &ds));
	// Nothing is left in the queue.
	EXPECT_EQ(0u, ds.msg_qnum);
	std::string qid = std::to_string(q);
	EXPECT_TRUE(
		logHas("CommObj::run() - dropping short message of 16 bytes on msgqid: " + qid));
	EXPECT_TRUE(logHas("CommObj::run() - dropping over-long message on msgqid: " + qid));
	EXPECT_TRUE(logHas("CommObj::run() - dropping short message of 6 bytes on msgqid: " + qid));
}

// An empty handler, so SIGUSR1 interrupts blocking calls instead of ending the process by its
// default action.
void onSignal(int) {}

TEST_F(TaskTest, SignalsDoNotFailAnExchange)
{
	struct sigaction sa = {};
	struct sigaction old;
	sa.sa_handler = onSignal;
	sigemptyset(&sa.sa_mask);
	/* No SA_RESTART: the calls return EINTR, as with SIGCHLD on the device. */
	ASSERT_EQ(0, sigaction(SIGUSR1, &sa, &old));

	CommObj *requester = new CommObj("tHttpdAppTask");
	CommObj *video = new CommObj("tVideoPhalTask");
	video->go(kPriority, kStack);
	// 400 ms, so many of the 30 ms signals fall inside the wait for the reply.
	replyDelayMs = 400;

	pthread_t waiter = pthread_self();
	std::atomic<bool> stop{ false };
	std::thread signaller([&] {
		sigset_t mask;
		sigemptyset(&mask);
		sigaddset(&mask, SIGUSR1);
		// Blocked on this thread, so kill() reaches some other thread.
		pthread_sigmask(SIG_BLOCK, &mask, nullptr);
		while (!stop.load()) {
			std::this_thread::sleep_for(30ms);
			// Hits the main thread while it waits for the reply.
			pthread_kill(waiter, SIGUSR1);
			/* Whichever thread takes it: the task's receive loop too. */
			kill(getpid(), SIGUSR1);
		}
	});

	std::unique_ptr<GetVideoFormatRespMsg> reply(
		askFormat(requester->GetTaskId(), video->GetTaskId()));
	// The second exchange shows the path still works after the interruptions.
	replyDelayMs = 0;
	std::unique_ptr<GetVideoFormatRespMsg> again(
		askFormat(requester->GetTaskId(), video->GetTaskId()));
	stop = true;
	signaller.join();
	// Restores the previous SIGUSR1 action before an assert can return early.
	sigaction(SIGUSR1, &old, nullptr);

	ASSERT_TRUE(reply);
	EXPECT_EQ(9, reply->GetFormat());
	ASSERT_TRUE(again);
	/* An interrupted receive runs no handler twice. */
	EXPECT_EQ(2, seen.formatRequests);
}

TEST_F(TaskTest, StopAllWaitsForARunningHandler)
{
	CommObj *admin = plainTask("tAdminAppTask");
	CommObj *video = new CommObj("tVideoPhalTask");
	// Ids, keys and the FIFO path are taken now, before StopAll removes the tasks.
	int adminQ = admin->GetMsgQId();
	int videoQ = video->GetMsgQId();
	key_t adminKey = admin->GetMsgQKey();
	key_t videoKey = video->GetMsgQKey();
	std::string videoPipe = root_.host(video->GetPipeName());
	admin->go(kPriority, kStack);
	video->go(kPriority, kStack);

	// 300 ms keeps the handler running while StopAll is called.
	replyDelayMs = 300;
	auto *req = new SetVideoResolutionReqMsg(admin->GetTaskId(), video->GetTaskId());
	// Asynchronous, since plainTask gives admin an id without the flag bits.
	req->Send();
	ASSERT_TRUE(seen.waitUntil([] { return seen.handlerStarted; }));

	// Returns only after the running handler has finished.
	CommObj::StopAll();
	{
		std::lock_guard<std::mutex> l(seen.lock);
		EXPECT_TRUE(seen.handlerDone);
	}
	// The queues are gone; the key check stops an id reused by another test from counting.
	EXPECT_FALSE(queueExists(adminQ, adminKey));
	EXPECT_FALSE(queueExists(videoQ, videoKey));
	struct stat st;
	EXPECT_NE(0, lstat(videoPipe.c_str(), &st));
	EXPECT_EQ(nullptr, CommObj::TaskName2Handle("tVideoPhalTask"));
}

TEST_F(TaskTest, ReceiveLoopLeavesWhenItsQueueIsRemoved)
{
	CommObj *video = new CommObj("tVideoPhalTask");
	video->go(kPriority, kStack);
	// Removing the queue under the running receive loop must end it.
	ASSERT_EQ(0, msgctl(video->GetMsgQId(), IPC_RMID, nullptr));

	// join runs on another thread, so the guard can catch a hang.
	auto joined = std::async(std::launch::async, [&] { return video->join(); });
	ASSERT_EQ(std::future_status::ready, joined.wait_for(kGuard));
	EXPECT_EQ(0, joined.get());
	/* EIDRM when it was waiting, EINVAL when it had not got there yet. */
	std::string leaving = "CommObj::run() - leaving tVideoPhalTask, msgrcv errno= ";
	// Either errno counts, depending on whether the loop was already waiting.
	EXPECT_TRUE(logHas(leaving + std::to_string(EIDRM)) ||
		    logHas(leaving + std::to_string(EINVAL)));
}

TEST_F(TaskTest, RemoteReplyNeverFollowsAPlantedLink)
{
	CommObj *video = new CommObj("tVideoPhalTask");
	// No task here has this id.
	const unsigned long peer = 0x7ffffff0;

	std::string victim = root_.host("/victim");
	// A link where the reply FIFO for the peer is looked for, pointing at an empty file.
	std::string link = root_.host("/tmp/tCliAppTask." + std::to_string(peer));
	int fd = open(victim.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
	ASSERT_GE(fd, 0);
	close(fd);
	ASSERT_EQ(0, symlink(victim.c_str(), link.c_str()));

	auto *reply = new GetVideoFormatRespMsg(video->GetTaskId(), peer, 0);
	reply->SetSync();
	reply->SetRemote();
	testing::internal::CaptureStderr();
	// The send fails with pipefd -1 instead of opening through the link.
	EXPECT_EQ(nullptr, reply->Send());
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(0u, err.rfind("bad pipefd!? pipefd=-1, errno=", 0)) << err;

	struct stat st;
	ASSERT_EQ(0, stat(victim.c_str(), &st));
	// The file behind the link is still empty.
	EXPECT_EQ(0, st.st_size);
}

} /* namespace */
