/*
 * zolsh against a recording peer that owns the queues with the
 * controller's fixed task ids: the requests each command sends, exactly as
 * they lie in the queue, the replies it accepts and prints, and what
 * happens when nobody, or somebody else, is behind the fixed ids.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/msg.h>
#include <vector>

#include "RecordingPeer.h"
#include "ZolshHarness.h"

namespace
{

// Key under which the recording peer creates its queues; the tests assert that its queues 0, 3 and
// 7 receive the ids kAdmin, kVideo and kStream.
constexpr int kControllerKey = 87655;
// Key of the console's own queue, looked up once the console has started.
constexpr int kConsoleKey = 153191;
constexpr uint32_t kAdmin = 0;
constexpr uint32_t kVideo = 98307;
constexpr uint32_t kStream = 229383;
// Header bits OR-ed in by reply() and by the expected request headers; kSyncFlag is expected only
// on requests that wait for a reply.
constexpr uint32_t kSyncFlag = 0x8000;
constexpr uint32_t kRemoteFlag = 0x10000;

// The header as it lies in a queued message's type field, with its bytes in reverse order;
// 0x00000001, for example, would become 0x01000000.
uint32_t typeWord(uint32_t header)
{
	return __builtin_bswap32(header);
}

class ZolshPeer : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Each test gets an empty set of queues, so the ids asserted after creating the peer and
		// the key lookup in startConsole see only this test's queues.
		ASSERT_TRUE(enterFreshIpcNamespace());
		ASSERT_TRUE(board_.ok());
	}

	/* Starts the console after the peer's queues exist; learns its task id. */
	void startConsole()
	{
		ASSERT_TRUE(zolsh_.start());
		// The queue id found by the console's key is both its task id, the source in every request
		// it sends, and the suffix of the FIFO its replies are written to.
		int qid = msgget(kConsoleKey, 0);
		ASSERT_GE(qid, 0);
		cli_ = static_cast<uint32_t>(qid);
		fifo_ = board_.path("/tmp/tCliAppTask." + std::to_string(qid));
	}

	/* Sends one line and waits until the console prompts again. */
	void line(const std::string &text)
	{
		zolsh_.send(text + "\n");
		// prompts_ counts the prompts seen so far and starts at 1 for the first one; a test that
		// sends without line() must raise it itself.
		ASSERT_TRUE(zolsh_.waitPrompts(++prompts_));
	}

	/* A reply from `src` to the console task. */
	std::vector<uint8_t> reply(uint16_t msgId, uint32_t src,
				   const std::vector<uint16_t> &fields, int size)
	{
		// The source sits in the low bits and the message id at bit 16, with both flags always
		// set; << binds tighter than |, so msgId is shifted before the OR. Source 0 and msgId 109,
		// for example, give 109 << 16 | 0x8000 | 0x10000.
		return replyImage(src | msgId << 16 | kSyncFlag | kRemoteFlag, msgId, src, cli_,
				  fields, size);
	}

	BoardRoot board_;
	// board_ is declared before zolsh_, so it is built first and the console is constructed with a
	// ready root.
	ZolshProcess zolsh_{ board_ };
	RecordingPeer peer_;
	uint32_t cli_ = 0;
	std::string fifo_;
	int prompts_ = 1;
};

TEST_F(ZolshPeer, RequestsAsQueued)
{
	ASSERT_TRUE(peer_.create(kControllerKey));
	// These are the fixed task ids the console sends to; the test stops if the peer's queues did
	// not land on them.
	ASSERT_EQ(peer_.id(0), 0);
	ASSERT_EQ(peer_.id(3), 98307);
	ASSERT_EQ(peer_.id(7), 229383);
	startConsole();

	/* Spelled out once: the console's 9th queue id and snap's fields. */
	ASSERT_EQ(cli_, 262152u);
	{
		zolsh_.send("snap 3\n");
		RecordingPeer::Message msg;
		ASSERT_TRUE(peer_.receive(kVideo, &msg, 5000));
		// The queued type is written out as a literal instead of through typeWord, and the payload
		// as raw bytes, so the helpers used below are checked against one message spelled by hand.
		EXPECT_EQ(static_cast<uint32_t>(msg.mtype), 0x08806f00u);
		const std::vector<uint8_t> text = { 0x00, 0x6e, 0x00, 0x00, 0x00, 0x04, 0x00,
						    0x08, 0x00, 0x01, 0x80, 0x03, 0x00, 0x03,
						    0x00, 0x04, 0x00, 0x00, 0x00, 0x00 };
		EXPECT_EQ(msg.text, text);
		// The reply's message id is the request's plus one, 110 to 111, and it comes from the
		// queue the request went to.
		ASSERT_TRUE(writeReply(fifo_, reply(111, kVideo, { 0 }, 20)));
		ASSERT_TRUE(zolsh_.waitPrompts(++prompts_));
	}

	// Worked mappings: pal-m yields the same fields as ntsc; stream without a medium sends 3;
	// snap's scale defaults to 4, and with a word after the scale, as in "snap 3 8 more", the 8 is
	// dropped and 4 is sent; "+5" is read as slot 5.
	struct Case {
		const char *line;
		uint32_t queue;
		uint16_t msgId;
		bool sync;
		std::vector<uint16_t> fields;
		int size;
	} cases[] = {
		{ "factory config", kAdmin, 108, true, { 4, 0, 0, 0, 0 }, 28 },
		{ "factory firmware", kAdmin, 108, true, { 5, 0, 0, 0, 0 }, 28 },
		{ "log enable all", kAdmin, 112, false, { 1, 255 }, 20 },
		{ "log disable all extra", kAdmin, 112, false, { 0, 255 }, 20 },
		{ "reboot factory", kAdmin, 108, true, { 1, 0, 0, 0, 0 }, 28 },
		{ "audio-source analog", kVideo, 120, true, { 2 }, 20 },
		{ "audio-source digital", kVideo, 120, true, { 1 }, 20 },
		{ "video-format dvi", kVideo, 100, true, { 8 }, 20 },
		{ "video-format hdmi", kVideo, 100, true, { 9 }, 20 },
		{ "video-format composite", kVideo, 100, true, { 2 }, 20 },
		{ "video-resolution", kVideo, 102, true, {}, 16 },
		{ "video-resolution status", kVideo, 102, true, {}, 16 },
		{ "video-resolution ntsc", kVideo, 104, true, { 720, 488, 2, 60 }, 24 },
		{ "video-resolution pal-bghid", kVideo, 104, true, { 720, 576, 2, 50 }, 24 },
		{ "video-resolution pal-m", kVideo, 104, true, { 720, 488, 2, 60 }, 24 },
		{ "video-resolution 1920x1080i@30", kVideo, 104, true, { 1920, 1080, 2, 30 }, 24 },
		{ "video-resolution 640x480p@30", kVideo, 104, true, { 640, 480, 1, 30 }, 24 },
		{ "stream start", kStream, 106, true, { 1, 3 }, 20 },
		{ "stream stop audio", kStream, 106, true, { 2, 1 }, 20 },
		{ "stream start video extra", kStream, 106, true, { 1, 2 }, 20 },
		{ "snap 7 8", kVideo, 110, true, { 7, 8 }, 20 },
		{ "snap 3 8 more", kVideo, 110, true, { 3, 4 }, 20 },
		{ "snap +5", kVideo, 110, true, { 5, 4 }, 20 },
	};

	for (const Case &c : cases) {
		SCOPED_TRACE(c.line);
		zolsh_.send(std::string(c.line) + "\n");

		RecordingPeer::Message msg;
		ASSERT_TRUE(peer_.receive(c.queue, &msg, 5000));
		// The expected header mirrors reply(): the console's id as source, the request id at bit
		// 16, the remote flag, and the sync flag only for requests that wait; the log requests
		// carry none and get no reply.
		uint32_t header = cli_ | c.msgId << 16 | kRemoteFlag | (c.sync ? kSyncFlag : 0);
		EXPECT_EQ(static_cast<uint32_t>(msg.mtype), typeWord(header));
		EXPECT_EQ(msg.text, queueText(c.msgId, cli_, c.queue, c.fields, c.size));

		/* The reply's contents do not matter here; only that one comes. */
		if (c.sync) {
			// The answer to 102, the resolution query, is 103 and carries six fields in 28 bytes,
			// as in AcceptsOnlyTheRightReply; the other replies here are 20 bytes.
			int size = c.msgId == 102 ? 28 : 20;
			ASSERT_TRUE(writeReply(fifo_, reply(c.msgId + 1, c.queue, { 7 }, size)));
		}
		ASSERT_TRUE(zolsh_.waitPrompts(++prompts_));
		// Each line sends exactly one message, so nothing is left pending at the peer.
		EXPECT_EQ(peer_.pending(), 0);
	}

	const std::string err = zolsh_.err();
	EXPECT_NE(err.find("###############################################\n"
			   "Factory Default [firmware] In Progress......\n"
			   "###############################################\n"),
		  std::string::npos);
	EXPECT_NE(err.find("reboot: ...\n"), std::string::npos);
	EXPECT_EQ(zolsh_.finish(), 0);
}

TEST_F(ZolshPeer, RefusalsSendNothing)
{
	ASSERT_TRUE(peer_.create(kControllerKey));
	startConsole();

	// Every line is refused by the console itself: standard error must hold exactly these messages
	// in order and no request may reach the peer. Words match case-sensitively, a trailing word is
	// refused for these commands, snap refuses slots 0 and 17 and scales 0 and 9, and
	// "audio-source ?" only prints a placeholder.
	struct Case {
		const char *line;
		const char *err;
	} cases[] = {
		{ "factory", "error: incorrect parameter(s) to <factory> command\n"
			     "usage: factory <config|firmware>\n" },
		{ "factory config now", "error: incorrect parameter(s) to <factory> command\n"
					"usage: factory <config|firmware>\n" },
		{ "factory Config", "error: incorrect parameter(s) to <factory> command\n"
				    "usage: factory <config|firmware>\n" },
		{ "log enable", "log: insufficient args\n" },
		{ "log on all", "log: unsupported choice[on]\n" },
		{ "log on some", "log: unsupported choice[on]\n" },
		{ "log enable some", "log: unsupported component[some]\n" },
		{ "audio-source Digital",
		  "error: incorrect parameter(s) to <audio-source> command\n"
		  "usage: audio-source <digital|analog|status|?>\n" },
		{ "audio-source digital now",
		  "error: incorrect parameter(s) to <audio-source> command\n"
		  "usage: audio-source <digital|analog|status|?>\n" },
		{ "audio-source ?", "audio-source: get - TBD\n" },
		{ "video-format HDMI", "error: incorrect parameter(s) to <video-format> command\n"
				       "usage: video-format <format|status|?>\n" },
		{ "video-format hdmi now",
		  "error: incorrect parameter(s) to <video-format> command\n"
		  "usage: video-format <format|status|?>\n" },
		{ "video-resolution 1280x720p@60",
		  "error: incorrect parameter(s) to <video-resolution> command\n"
		  "usage: video-resolution <HxV@R|status|?>\n" },
		{ "video-resolution 640x480p@30 now",
		  "error: incorrect parameter(s) to <video-resolution> command\n"
		  "usage: video-resolution <HxV@R|status|?>\n" },
		{ "stream start all", "error: incorrect parameter(s) to <stream> command\n"
				      "usage: stream <start|stop|status|?> [audio|video|both]\n" },
		{ "stream pause", "error: incorrect parameter(s) to <stream> command\n"
				  "usage: stream <start|stop|status|?> [audio|video|both]\n" },
		{ "snap", "error: insufficient args\n" },
		{ "snap 17", "error: bad args\n" },
		{ "snap 0", "error: bad args\n" },
		{ "snap abc", "error: bad args\n" },
		{ "snap 3 9", "error: bad args\n" },
		{ "snap 3 0", "error: bad args\n" },
	};

	std::string expected;
	for (const Case &c : cases) {
		// line() waits for the next prompt, so each refusal is complete before the next line is
		// sent.
		line(c.line);
		expected += c.err;
	}
	EXPECT_EQ(zolsh_.err(), expected);
	EXPECT_EQ(peer_.pending(), 0);
	EXPECT_EQ(zolsh_.finish(), 0);
}

TEST_F(ZolshPeer, AcceptsOnlyTheRightReply)
{
	ASSERT_TRUE(peer_.create(kControllerKey));
	startConsole();

	zolsh_.send("video-resolution\n");
	RecordingPeer::Message msg;
	ASSERT_TRUE(peer_.receive(kVideo, &msg, 5000));

	/* From another task, of another class, for another task: all skipped. */
	std::vector<uint8_t> wrongSource = reply(103, kStream, { 0, 1280, 720, 1, 30, 0 }, 28);
	std::vector<uint8_t> wrongClass = reply(105, kVideo, { 0 }, 20);
	// wrongClass answers with id 105 instead of the expected 103; wrongTask is addressed to cli_ +
	// 1 and built without the flags that reply() adds.
	std::vector<uint8_t> wrongTask = replyImage(kVideo | 103 << 16, 103, kVideo, cli_ + 1,
						    { 0, 800, 600, 1, 30, 0 }, 28);
	std::vector<uint8_t> right = reply(103, kVideo, { 0, 1920, 1080, 2, 30, 0 }, 28);
	// All four lie in the FIFO together; the console must skip the first three and take the last.
	for (const auto *image : { &wrongSource, &wrongClass, &wrongTask, &right })
		ASSERT_TRUE(writeReply(fifo_, *image));

	ASSERT_TRUE(zolsh_.waitPrompts(2));
	// Qualifier 2 prints as i, so the fields 1920, 1080, 2 and 30 appear as 1920x1080i@30.
	EXPECT_EQ(zolsh_.err(), "video-resolution: 1920x1080i@30\n");

	zolsh_.send("stream stop\n");
	ASSERT_TRUE(peer_.receive(kStream, &msg, 5000));
	ASSERT_TRUE(writeReply(fifo_, reply(107, kStream, { 3 }, 20)));
	ASSERT_TRUE(zolsh_.waitPrompts(3));
	EXPECT_EQ(zolsh_.finish(), 0);

	// The log holds both accepted replies in full, with the resolution fields and the stream
	// status 3.
	const std::string log = board_.read("/tmp/cli.log");
	EXPECT_NE(log.find("video-resolution-cmd: got respmsg: \n"
			   "GetVideoResolutionRespMsg:\n"
			   "   msgType = 103\n"
			   "   srcTid  = 98307\n"),
		  std::string::npos)
		<< log;
	EXPECT_NE(log.find("   horizontal = 1920\n   vertical   = 1080\n   qualifier  = 2\n"
			   "   hertz      = 30\n"),
		  std::string::npos);
	EXPECT_NE(log.find("stream-cmd: got respmsg: \nStreamControlRespMsg:\n"),
		  std::string::npos);
	EXPECT_NE(log.find("   status  = 3\n"), std::string::npos);
}

TEST_F(ZolshPeer, TimeOutAndLateReply)
{
	ASSERT_TRUE(peer_.create(kControllerKey));
	startConsole();

	/* Nobody answers: the console gives up after its wait. */
	zolsh_.send("video-resolution\n");
	RecordingPeer::Message msg;
	ASSERT_TRUE(peer_.receive(kVideo, &msg, 5000));
	// waitPrompts succeeds here only after the console has given up waiting.
	ASSERT_TRUE(zolsh_.waitPrompts(2));
	EXPECT_EQ(zolsh_.err(), "error: couldn't determine the video-resolution\n");

	/* The answer comes too late and must not pass for the next one. */
	ASSERT_TRUE(writeReply(fifo_, reply(103, kVideo, { 0, 1280, 720, 1, 30, 0 }, 28)));
	zolsh_.send("video-resolution\n");
	ASSERT_TRUE(peer_.receive(kVideo, &msg, 5000));
	ASSERT_TRUE(writeReply(fifo_, reply(103, kVideo, { 0, 720, 576, 2, 25, 0 }, 28)));
	ASSERT_TRUE(zolsh_.waitPrompts(3));
	// The stale 1280x720 reply sat in the FIFO ahead of the second request; the printed
	// 720x576i@25 shows the console passed over it and took the answer to its new request.
	EXPECT_EQ(zolsh_.err(), "error: couldn't determine the video-resolution\n"
				"video-resolution: 720x576i@25\n");
	EXPECT_EQ(zolsh_.finish(), 0);
}

/* Without the controller, or with other queues at its ids, nothing is sent. */
TEST_F(ZolshPeer, FixedIdsNotTheControllers)
{
	// One line for each command that needs the controller; the expected output shows which of them
	// report on standard error when nothing is sent, and the rest stay silent.
	const char *const lines = "video-resolution\nfactory config\nlog enable all\nreboot\n"
				  "snap 1\nstream start\nvideo-format vga\naudio-source analog\n";
	const std::string refused = "error: couldn't determine the video-resolution\n"
				    "###############################################\n"
				    "Factory Default [config] In Progress......\n"
				    "###############################################\n"
				    "reboot: ...\n";

	{
		/* No peer: the console's own queue has the admin task's id 0. */
		startConsole();
		ASSERT_EQ(cli_, 0u);
		zolsh_.send(lines);
		EXPECT_EQ(zolsh_.finish(), 0);
		EXPECT_EQ(zolsh_.err(), refused);
		const std::string log = board_.read("/tmp/cli.log");
		// No message is built at all, and the log gives the reason.
		EXPECT_EQ(log.find("MsgObj::Make()"), std::string::npos) << log;
		EXPECT_NE(log.find("its queue is not the controller's"), std::string::npos);
	}

	/* Another program's queues hold the fixed ids. */
	RecordingPeer other;
	// Key 5000 differs from the controller's key, yet the new queues take the fixed ids, as the
	// assert on id(3) checks.
	ASSERT_TRUE(other.create(5000));
	ASSERT_EQ(other.id(3), 98307);
	ZolshProcess zolsh(board_, "other");
	ASSERT_TRUE(zolsh.start());
	zolsh.send(lines);
	EXPECT_EQ(zolsh.finish(), 0);
	EXPECT_EQ(zolsh.err(), refused);
	// Nothing may be sent into the other program's queues.
	EXPECT_EQ(other.pending(), 0);
}

TEST_F(ZolshPeer, FullQueueDoesNotBlock)
{
	ASSERT_TRUE(peer_.create(kControllerKey));
	// Both the video and the admin queues are filled before the console starts, so its first sends
	// meet full queues.
	ASSERT_GT(peer_.fill(kVideo), 0);
	ASSERT_GT(peer_.fill(kAdmin), 0);
	startConsole();

	zolsh_.send("snap 1\nvideo-resolution\nlog enable all\nversion\n");
	// Four lines give five prompts, all while the queues are still full: only the resolution query
	// reports an error, snap and log print nothing, and version still runs.
	ASSERT_TRUE(zolsh_.waitPrompts(5));
	EXPECT_EQ(zolsh_.err(), "error: couldn't determine the video-resolution\n"
				"firmware version: v2.1.112\n");

	/* Room again: the next request goes out. */
	peer_.drain(kVideo);
	zolsh_.send("snap 4\n");
	RecordingPeer::Message msg;
	ASSERT_TRUE(peer_.receive(kVideo, &msg, 5000));
	// After the drain the request goes out whole: slot 4 with the default scale 4.
	EXPECT_EQ(msg.text, queueText(110, cli_, kVideo, { 4, 4 }, 20));
	ASSERT_TRUE(writeReply(fifo_, reply(111, kVideo, { 0 }, 20)));
	EXPECT_EQ(zolsh_.finish(), 0);
	// Empties the admin queue filled at the start.
	peer_.drain(kAdmin);
}

} /* namespace */
