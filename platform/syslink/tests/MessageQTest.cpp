/*
 * The message queues and the four configuration servers of the M3
 * firmware, with their fault switches and trace lines.
 */
#include "CaptureConfig.h"

#include <ti/ipc/MessageQ.h>
#include <xdc/runtime/System.h>

#include <gtest/gtest.h>

#include "JoinOnExit.h"
#include "ScopedEnv.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;
using zol::platform::CaptureConfig;

/* Waits until the thread sleeps in the kernel, as a reader blocked on its queue does. */
bool asleep(pid_t tid)
{
	// The state letter follows the last ')' of the stat line, because the thread's name in
	// parentheses may hold blanks and ')'. "S" is an interruptible sleep.
	std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
	auto sleeping = [&path] {
		std::ifstream stat(path);
		std::string line;
		std::getline(stat, line);
		size_t end = line.rfind(')');
		return end != std::string::npos && line.compare(end, 3, ") S") == 0;
	};
	// Each round sleeps at least 1 ms over 5000 rounds, so the wait lasts at least five seconds.
	// The result is false when the thread was never seen asleep twice.
	for (int i = 0; i < 5000; i++) {
		/* Twice a few milliseconds apart: a short sleep on the way in is not the wait. */
		if (sleeping()) {
			std::this_thread::sleep_for(20ms);
			if (sleeping())
				return true;
		}
		std::this_thread::sleep_for(1ms);
	}
	return false;
}

// The id every request here carries, and the id an acknowledging server's answer carries.
constexpr uint16_t kRequest = 85;
constexpr uint16_t kAck = 86;

struct ServerCase {
	const char *queue;
	uint16_t heap;
	/* Payload words after the header. */
	std::vector<int32_t> words;
};

// For the ConfigMsgQ servers the words are, as the trace test reads them back, bit_rate,
// frameWidth, frameHeight, isInterlaced, frameInterval and videoDetected. For the UIAConfiguration
// servers they are enableAnalysisEvents, debugLevel and enableStatusLogger.
const ServerCase kServers[] = {
	{ "ConfigMsgQServerVpssM3", 5, { 0, 1280, 720, 0, 33333, 1 } },
	{ "ConfigMsgQServerVideoM3", 4, { 0, 1920, 1080, 1, 16666, 1 } },
	{ "UIAConfigurationServerVideoM3", 4, { 0, 1, 1 } },
	{ "UIAConfigurationServerVpssM3", 5, { 0, 1, 1 } },
};

// Lets gtest print a case by its queue name rather than as raw bytes.
void PrintTo(const ServerCase &c, std::ostream *os)
{
	*os << c.queue;
}

void putWord(MessageQ_Msg msg, size_t index, int32_t value)
{
	// Each word is written little-endian right after the header, whatever the host's byte order.
	// E.g. 1280 at index 1 becomes bytes 00 05 00 00 at offset header + 4.
	uint8_t *p = reinterpret_cast<uint8_t *>(msg) + sizeof(MessageQ_MsgHeader) + 4 * index;
	uint32_t v = static_cast<uint32_t>(value);
	p[0] = v & 0xFF;
	p[1] = (v >> 8) & 0xFF;
	p[2] = (v >> 16) & 0xFF;
	p[3] = v >> 24;
}

// Retries until the name resolves or `within` passes. The id starts invalid, which the late-server
// check compares against.
MessageQ_QueueId openServer(const char *name, std::chrono::milliseconds within = 5s)
{
	MessageQ_QueueId id = MessageQ_INVALIDMESSAGEQ;
	auto until = std::chrono::steady_clock::now() + within;
	while (MessageQ_open(name, &id) != MessageQ_S_SUCCESS &&
	       std::chrono::steady_clock::now() < until)
		std::this_thread::yield();
	return id;
}

/* One request as the daemon sends it; the answer's id, or -1 without one. */
int exchange(const ServerCase &s, UInt timeoutUs = MessageQ_FOREVER)
{
	MessageQ_Handle reply = MessageQ_create(nullptr, nullptr);
	EXPECT_NE(reply, nullptr);
	MessageQ_QueueId server = openServer(s.queue);
	EXPECT_NE(server, static_cast<MessageQ_QueueId>(MessageQ_INVALIDMESSAGEQ));

	// The header plus one 32-bit word per field, so six words make header + 24 bytes.
	UInt32 size = sizeof(MessageQ_MsgHeader) + 4 * s.words.size();
	MessageQ_Msg msg = MessageQ_alloc(s.heap, size);
	EXPECT_NE(msg, nullptr);
	// The server answers to the reply queue set here. A fresh anonymous queue per call keeps
	// earlier calls' answers out.
	MessageQ_setReplyQueue(reply, msg);
	MessageQ_setMsgId(msg, kRequest);
	for (size_t i = 0; i < s.words.size(); i++)
		putWord(msg, i, s.words[i]);
	EXPECT_EQ(MessageQ_put(server, msg), MessageQ_S_SUCCESS);

	int id = -1;
	MessageQ_Msg ack = nullptr;
	// timeoutUs lets the mute test bound the wait. Any answer is freed whatever its id, and the id
	// is returned for the caller to judge.
	if (MessageQ_get(reply, &ack, timeoutUs) == MessageQ_S_SUCCESS) {
		id = MessageQ_getMsgId(ack);
		EXPECT_EQ(MessageQ_free(ack), MessageQ_S_SUCCESS);
	}
	EXPECT_EQ(MessageQ_close(&server), MessageQ_S_SUCCESS);
	EXPECT_EQ(MessageQ_delete(&reply), MessageQ_S_SUCCESS);
	EXPECT_EQ(reply, nullptr);
	return id;
}

class SyslinkServer : public ::testing::TestWithParam<ServerCase>
{
};

TEST_P(SyslinkServer, AcknowledgesEachRequest)
{
	// Sent twice, so a server that answered once must still serve the next request.
	EXPECT_EQ(exchange(GetParam()), kAck);
	EXPECT_EQ(exchange(GetParam()), kAck);
}

INSTANTIATE_TEST_SUITE_P(AllServers, SyslinkServer, ::testing::ValuesIn(kServers),
			 [](const auto &info) { return std::string(info.param.queue); });

TEST(SyslinkConfig, CaptureConfigurationOfTheVpssM3ReachesTheCapture)
{
	// generation counts accepted configurations. The VPSS M3's message must raise it by exactly
	// one and pass its fields through unchanged.
	uint32_t before = CaptureConfig::instance().current().generation;
	ASSERT_EQ(exchange({ "ConfigMsgQServerVpssM3", 5, { 0, 1280, 720, 1, 33333, 0 } }), kAck);
	auto s = CaptureConfig::instance().current();
	EXPECT_EQ(s.generation, before + 1);
	EXPECT_EQ(s.frameWidth, 1280);
	EXPECT_EQ(s.frameHeight, 720);
	EXPECT_EQ(s.isInterlaced, 1);
	EXPECT_EQ(s.frameInterval, 33333);
	EXPECT_EQ(s.videoDetected, 0);

	/* The video M3's configuration is its own. */
	ASSERT_EQ(exchange({ "ConfigMsgQServerVideoM3", 4, { 0, 640, 480, 0, 16666, 1 } }), kAck);
	EXPECT_EQ(CaptureConfig::instance().current().frameWidth, 1280);
}

TEST(SyslinkMessageQ, RefusesWhatDoesNotExist)
{
	MessageQ_QueueId id;
	EXPECT_EQ(MessageQ_open("NoSuchServer", &id), MessageQ_E_NOTFOUND);
	// Heap 8 is refused while heap 4 works below, and a size smaller than the header is refused
	// too.
	EXPECT_EQ(MessageQ_alloc(8, 64), nullptr);
	EXPECT_EQ(MessageQ_alloc(4, sizeof(MessageQ_MsgHeader) - 1), nullptr);

	MessageQ_Msg msg = MessageQ_alloc(4, 64);
	ASSERT_NE(msg, nullptr);
	// No queue has this id, so the put fails. The message is freed here, and a second free is then
	// refused.
	EXPECT_EQ(MessageQ_put(0xFFFF0000u, msg), MessageQ_E_FAIL);
	EXPECT_EQ(MessageQ_free(msg), MessageQ_S_SUCCESS);
	EXPECT_EQ(MessageQ_free(msg), MessageQ_E_INVALIDMSG);

	MessageQ_Handle named = MessageQ_create("SyslinkTestQueue", nullptr);
	ASSERT_NE(named, nullptr);
	// A name can be held by one queue at a time, and after the delete it no longer resolves.
	EXPECT_EQ(MessageQ_create("SyslinkTestQueue", nullptr), nullptr);
	EXPECT_EQ(MessageQ_delete(&named), MessageQ_S_SUCCESS);
	EXPECT_EQ(MessageQ_open("SyslinkTestQueue", &id), MessageQ_E_NOTFOUND);
}

TEST(SyslinkMessageQ, GetTimesOutAndDeleteWakesAWaitingReader)
{
	MessageQ_Handle q = MessageQ_create(nullptr, nullptr);
	ASSERT_NE(q, nullptr);
	MessageQ_Msg msg = nullptr;
	// An empty queue with a 1000 µs bound gives E_TIMEOUT rather than blocking.
	EXPECT_EQ(MessageQ_get(q, &msg, 1000), MessageQ_E_TIMEOUT);

	/* Messages keep their order. */
	MessageQ_QueueId id = MessageQ_getQueueId(q);
	for (uint16_t n = 1; n <= 3; n++) {
		// Header-only messages on heap 0 with ids 1 to 3, read back with NOWAIT in the same order.
		MessageQ_Msg m = MessageQ_alloc(0, sizeof(MessageQ_MsgHeader));
		MessageQ_setMsgId(m, n);
		ASSERT_EQ(MessageQ_put(id, m), MessageQ_S_SUCCESS);
	}
	for (uint16_t n = 1; n <= 3; n++) {
		ASSERT_EQ(MessageQ_get(q, &msg, MessageQ_NOWAIT), MessageQ_S_SUCCESS);
		EXPECT_EQ(MessageQ_getMsgId(msg), n);
		MessageQ_free(msg);
	}

	MessageQ_Handle other = MessageQ_create(nullptr, nullptr);
	ASSERT_NE(other, nullptr);
	int result = 0;
	std::atomic<pid_t> readerTid{ 0 };
	std::thread reader([&] {
		// The reader publishes its kernel thread id so the test can watch its state in /proc.
		readerTid = gettid();
		result = MessageQ_get(other, &msg, MessageQ_FOREVER);
	});
	/* Should the reader never be seen waiting, a message lets it go. */
	JoinOnExit joined(reader, [&] {
		// Runs only if the test leaves with the reader still joinable, e.g. after the asleep
		// assertion fails.
		MessageQ_put(MessageQ_getQueueId(other),
			     MessageQ_alloc(0, sizeof(MessageQ_MsgHeader)));
	});
	/* The handle goes with the delete: the reader must be waiting inside by then. */
	while (readerTid.load() == 0)
		std::this_thread::yield();
	ASSERT_TRUE(asleep(readerTid.load()));
	// MessageQ_delete clears the handle it is given. Deleting a copy means `other`, which the
	// reader and the wake lambda read by reference, is never written.
	MessageQ_Handle doomed = other;
	EXPECT_EQ(MessageQ_delete(&doomed), MessageQ_S_SUCCESS);
	reader.join();
	// A reader woken by its queue's delete returns E_UNBLOCKED, not a message.
	EXPECT_EQ(result, MessageQ_E_UNBLOCKED);
	EXPECT_EQ(MessageQ_delete(&q), MessageQ_S_SUCCESS);
}

TEST(SyslinkFaults, MuteServerNeverAnswers)
{
	setenv("ZOL_OMX_FAULTS", "mute:UIAConfigurationServerVpssM3", 1);
	// The muted server gets 200000 µs to answer and gives nothing. The other UIA server still
	// acknowledges, and once the switch is unset the muted one answers again.
	EXPECT_EQ(exchange(kServers[3], 200000), -1);
	EXPECT_EQ(exchange(kServers[2], 200000), kAck);
	unsetenv("ZOL_OMX_FAULTS");
	EXPECT_EQ(exchange(kServers[3]), kAck);
}

TEST(SyslinkFaults, BadAckServerAnswersWithTheRequestId)
{
	setenv("ZOL_OMX_FAULTS", "badack:ConfigMsgQServerVpssM3", 1);
	EXPECT_EQ(exchange(kServers[0]), kRequest);
	unsetenv("ZOL_OMX_FAULTS");
}

/* Exit status of the late-server check: 0 when every step went as expected. */
int lateServerRun()
{
	/* The servers start with the first use of a queue in this process. */
	setenv("ZOL_OMX_FAULTS", "late:ConfigMsgQServerVideoM3:300", 1);
	MessageQ_QueueId id;
	// Return codes 1 to 4 name the step that failed. The delayed server is absent at first, the
	// VPSS one is there at once, the delayed one appears within ten seconds, and then it
	// acknowledges.
	if (MessageQ_open("ConfigMsgQServerVideoM3", &id) != MessageQ_E_NOTFOUND)
		return 1;
	if (MessageQ_open("ConfigMsgQServerVpssM3", &id) != MessageQ_S_SUCCESS)
		return 2;
	if (openServer("ConfigMsgQServerVideoM3", 10s) == MessageQ_INVALIDMESSAGEQ)
		return 3;
	unsetenv("ZOL_OMX_FAULTS");
	return exchange(kServers[1]) == kAck ? 0 : 4;
}

TEST(SyslinkFaultsDeathTest, LateServerQueueAppearsAfterItsDelay)
{
	/* A fresh process, whose servers have not started yet. */
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The threadsafe style runs the child by re-executing the test binary, so the child's servers
	// start fresh with the fault switch in place.
	EXPECT_EXIT(exit(lateServerRun()), ::testing::ExitedWithCode(0), "");
}

TEST(SyslinkTrace, EachRequestIsTracedWithItsFields)
{
	// mkstemp creates the empty file, and Trace::line appends to it, opening it for each line.
	char path[] = "/tmp/syslink_trace_XXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	{
		// The variable is set only for the two exchanges and is restored before the file is read.
		ScopedEnv trace("ZOL_OMX_TRACE", path);
		ASSERT_EQ(exchange({ "ConfigMsgQServerVpssM3", 5, { 0, 1920, 1080, 1, 16666, 1 } }),
			  kAck);
		ASSERT_EQ(exchange({ "UIAConfigurationServerVideoM3", 4, { 0, 1, 1 } }), kAck);
	}

	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	unlink(path);
	EXPECT_NE(text.str().find("ConfigMsgQServerVpssM3 ConfigMsgQ bit_rate=0 frameWidth=1920 "
				  "frameHeight=1080 isInterlaced=1 frameInterval=16666 "
				  "videoDetected=1\n"),
		  std::string::npos)
		<< text.str();
	EXPECT_NE(text.str().find("UIAConfigurationServerVideoM3 ConfigureUIA "
				  "enableAnalysisEvents=0 debugLevel=1 enableStatusLogger=1\n"),
		  std::string::npos)
		<< text.str();
}

TEST(SyslinkSystemDeathTest, AbortPrintsItsTextAndEndsTheProcess)
{
	// The child must die and print the text, which the pattern matches on stderr.
	EXPECT_DEATH(System_abort("Config MsgQ Client: Unexpected value\n"),
		     "Config MsgQ Client: Unexpected value");
}

} // namespace
