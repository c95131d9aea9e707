/*
 * The host-side bookkeeping of the video pipeline without components: the
 * records' ports, how a buffer travels between two connected records as
 * pipe messages, and the connect task's end.
 */
#include "VideoTestSupport.h"

#include "video/ilclient.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <string.h>
#include <unistd.h>

namespace videotest
{
namespace
{

TEST(VideoIlClient, ErrorToStrNamesTheStandardCodes)
{
	// Codes beside the named ones, such as just past OMX_ErrorTimeout, and values outside the
	// error range, must give "<unknown>".
	const struct {
		uint32_t code;
		const char *name;
	} cases[] = {
		{ 0, "OMX_ErrorNone" },
		{ 0x80001000, "OMX_ErrorInsufficientResources" },
		{ 0x80001005, "OMX_ErrorBadParameter" },
		{ 0x80001011, "OMX_ErrorTimeout" },
		{ 0x80001012, "<unknown>" },
		{ 0x7FFFFFFF, "<unknown>" },
		{ 1, "<unknown>" },
	};
	for (const auto &c : cases)
		EXPECT_STREQ(IL_ClientErrorToStr(static_cast<OMX_ERRORTYPE>(c.code)), c.name)
			<< std::hex << c.code;
}

struct PortShape {
	OMX_U32 count;
	OMX_U32 size;
};

// ASSERT on the counts keeps the loops inside the port arrays; a failure returns from this helper
// only.
void expectPorts(const IL_CLIENT_COMP_PRIVATE *comp, OMX_U32 start, std::vector<PortShape> in,
		 std::vector<PortShape> out)
{
	ASSERT_EQ(comp->numInport, in.size());
	ASSERT_EQ(comp->numOutport, out.size());
	EXPECT_EQ(comp->startOutportIndex, start);
	for (size_t i = 0; i < in.size(); i++) {
		EXPECT_EQ(comp->inPortParams[i].nBufferCountActual, in[i].count);
		EXPECT_EQ(comp->inPortParams[i].nBufferSize, in[i].size);
	}
	for (size_t i = 0; i < out.size(); i++) {
		EXPECT_EQ(comp->outPortParams[i].nBufferCountActual, out[i].count);
		EXPECT_EQ(comp->outPortParams[i].nBufferSize, out[i].size);
	}
}

// Collects both ends of each record's local pipe and of every port pipe in the four records.
std::vector<int> descriptors(const IL_Client *app)
{
	std::vector<int> fds;
	for (const IL_CLIENT_COMP_PRIVATE *c :
	     { app->capILComp, app->deiILComp, app->encILComp, app->disILComp }) {
		fds.insert(fds.end(), c->localPipe, c->localPipe + 2);
		for (OMX_U32 i = 0; i < c->numInport; i++)
			fds.insert(fds.end(), c->inPortParams[i].ipBufPipe,
				   c->inPortParams[i].ipBufPipe + 2);
		for (OMX_U32 i = 0; i < c->numOutport; i++)
			fds.insert(fds.end(), c->outPortParams[i].opBufPipe,
				   c->outPortParams[i].opBufPipe + 2);
	}
	return fds;
}

TEST(VideoIlClient, InitGivesThePortsBuffersAndPipesOfThePipeline)
{
	IL_Client *app = nullptr;
	ASSERT_EQ(IL_ClientInit(&app, 1280, 720, 30, 3000000, 1000, 1), OMX_ErrorNone);
	EXPECT_EQ(app->nEncodedFrms, 1000u);
	EXPECT_EQ(app->bProgressive, 1u);

	// At 1280x720, nv12 is 1382400 bytes and yuyv is 1843200.
	const OMX_U32 nv12 = 1280 * 720 * 3 / 2, yuyv = 1280 * 720 * 2;
	expectPorts(app->capILComp, 0, {}, { { 6, nv12 } });
	// The deinterlacer's output ports are numbered from 16, its second one being 17.
	expectPorts(app->deiILComp, 16, { { 6, nv12 } }, { { 5, yuyv }, { 4, nv12 } });
	expectPorts(app->encILComp, 1, { { 4, nv12 } }, { { 4, nv12 } });
	expectPorts(app->disILComp, 0, { { 5, yuyv } }, {});

	/* A pipe of its own for every record and port, none leaking into children. */
	std::vector<int> fds = descriptors(app);
	// Four local pipes plus 0+1, 1+2, 1+1 and 1+0 port pipes make 11 pipes, so 22 descriptors.
	EXPECT_EQ(fds.size(), 2u * (4 + 7));
	// Equal sizes mean no descriptor is shared by two pipes.
	EXPECT_EQ(std::set<int>(fds.begin(), fds.end()).size(), fds.size());
	for (int fd : fds)
		EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << fd;

	IL_ClientDeInit(app);
	// After DeInit every descriptor must be closed, so fcntl fails.
	for (int fd : fds)
		EXPECT_EQ(fcntl(fd, F_GETFD), -1) << fd;
}

/* Two records A (output 17) -> B (input 0) with headers on the same memory. */
class VideoIlClientFlow : public ::testing::Test
{
protected:
	// The deinterlacer's second output (17) feeds the encoder's input 0. Both header arrays point
	// at the same memory, so a buffer address maps to the matching header on each side.
	void SetUp() override
	{
		ASSERT_EQ(IL_ClientInit(&app_, 64, 32, 30, 3000000, 1000, 1), OMX_ErrorNone);
		a_ = app_->deiILComp;
		b_ = app_->encILComp;
		for (int i = 0; i < 4; i++) {
			aHeaders_[i].pBuffer = memory_[i];
			aHeaders_[i].nOutputPortIndex = 17;
			a_->outPortParams[1].pOutBuff[i] = &aHeaders_[i];
			bHeaders_[i].pBuffer = memory_[i];
			bHeaders_[i].nInputPortIndex = 0;
			b_->inPortParams[0].pInBuff[i] = &bHeaders_[i];
		}
		// Connects only after the headers are installed, as the lookups below rely on them.
		IL_ClientConnectComponents(a_, 17, b_, 0);
	}
	void TearDown() override { IL_ClientDeInit(app_); }

	IL_CLIENT_PIPE_MSG readMsg(int fd)
	{
		IL_CLIENT_PIPE_MSG msg;
		// Zeroed so a short read, reported by the EXPECT, still returns defined fields.
		memset(&msg, 0, sizeof(msg));
		EXPECT_EQ(read(fd, &msg, sizeof(msg)), static_cast<ssize_t>(sizeof(msg)));
		return msg;
	}

	IL_Client *app_ = nullptr;
	IL_CLIENT_COMP_PRIVATE *a_ = nullptr;
	IL_CLIENT_COMP_PRIVATE *b_ = nullptr;
	OMX_BUFFERHEADERTYPE aHeaders_[4] = {};
	OMX_BUFFERHEADERTYPE bHeaders_[4] = {};
	OMX_U8 memory_[4][16] = {};
};

TEST_F(VideoIlClientFlow, FilledBufferTravelsDownstreamAndComesBackUpstreamByAddress)
{
	/* A filled its buffer 2: the callback queues it on A's own pipe. */
	aHeaders_[2].nFilledLen = 12;
	aHeaders_[2].nOffset = 2;
	aHeaders_[2].nTimeStamp = 123456789;
	aHeaders_[2].nFlags = OMX_BUFFERFLAG_ENDOFFRAME;
	// A null component handle is enough: the callback only queues the header on the record's pipe.
	ASSERT_EQ(IL_ClientCbFillBufferDone(nullptr, a_, &aHeaders_[2]), OMX_ErrorNone);
	IL_CLIENT_PIPE_MSG fbd = readMsg(a_->localPipe[0]);
	EXPECT_EQ(fbd.cmd, IL_CLIENT_PIPE_CMD_FBD);
	EXPECT_EQ(fbd.pbufHeader, &aHeaders_[2]);

	/* A's connect task turns it into an ETB for B, carrying address and metadata. */
	ASSERT_EQ(IL_ClientProcessPipeCmdFBD(a_, &fbd), OMX_ErrorNone);
	IL_CLIENT_PIPE_MSG etb = readMsg(b_->localPipe[0]);
	EXPECT_EQ(etb.cmd, IL_CLIENT_PIPE_CMD_ETB);
	EXPECT_EQ(etb.bufHeader.pBuffer, memory_[2]);
	EXPECT_EQ(etb.bufHeader.nFilledLen, 12u);
	EXPECT_EQ(etb.bufHeader.nOffset, 2u);
	EXPECT_EQ(etb.bufHeader.nTimeStamp, 123456789);
	EXPECT_EQ(etb.bufHeader.nFlags, static_cast<OMX_U32>(OMX_BUFFERFLAG_ENDOFFRAME));
	EXPECT_EQ(etb.bufHeader.nInputPortIndex, 0u);

	/* B's own header for that memory is found by address. */
	OMX_BUFFERHEADERTYPE *self = nullptr;
	// The lookup matches pBuffer against B's input-port headers; here memory_[2] must give
	// bHeaders_[2].
	IL_ClientUtilGetSelfBufHeader(b_, etb.bufHeader.pBuffer, ILCLIENT_INPUT_PORT, 0, &self);
	EXPECT_EQ(self, &bHeaders_[2]);

	/* B emptied it: an FTB goes back to A naming A's port 17. */
	ASSERT_EQ(IL_ClientCbEmptyBufferDone(nullptr, b_, &bHeaders_[2]), OMX_ErrorNone);
	IL_CLIENT_PIPE_MSG ebd = readMsg(b_->localPipe[0]);
	EXPECT_EQ(ebd.cmd, IL_CLIENT_PIPE_CMD_EBD);
	// Processing B's EBD writes the FTB onto A's local pipe.
	ASSERT_EQ(IL_ClientProcessPipeCmdEBD(b_, &ebd), OMX_ErrorNone);
	IL_CLIENT_PIPE_MSG ftb = readMsg(a_->localPipe[0]);
	EXPECT_EQ(ftb.cmd, IL_CLIENT_PIPE_CMD_FTB);
	EXPECT_EQ(ftb.bufHeader.pBuffer, memory_[2]);
	EXPECT_EQ(ftb.bufHeader.nOutputPortIndex, 17u);
	// Port 17 is looked up on A's outputs, the second of them.
	IL_ClientUtilGetSelfBufHeader(a_, ftb.bufHeader.pBuffer, ILCLIENT_OUTPUT_PORT, 17, &self);
	EXPECT_EQ(self, &aHeaders_[2]);
}

TEST_F(VideoIlClientFlow, UnknownBufferAddressLeavesTheHeaderUnchanged)
{
	OMX_BUFFERHEADERTYPE sentinel;
	// The sentinel shows that a failed lookup writes nothing.
	OMX_BUFFERHEADERTYPE *self = &sentinel;
	OMX_U8 other[16];
	IL_ClientUtilGetSelfBufHeader(b_, other, ILCLIENT_INPUT_PORT, 0, &self);
	EXPECT_EQ(self, &sentinel);
	IL_ClientUtilGetSelfBufHeader(a_, other, ILCLIENT_OUTPUT_PORT, 17, &self);
	EXPECT_EQ(self, &sentinel);
}

TEST_F(VideoIlClientFlow, UnconnectedPortsHandTheirHeadersToThePortPipe)
{
	/* The encoder's output has no peer: its reader is the output task. */
	OMX_BUFFERHEADERTYPE out = {};
	out.nOutputPortIndex = 1;
	// Output port 1 is the encoder's first output (start index 1), so outPortParams[0] holds its
	// pipe.
	ASSERT_EQ(IL_ClientCbFillBufferDone(nullptr, b_, &out), OMX_ErrorNone);
	OMX_BUFFERHEADERTYPE *got = nullptr;
	// This pipe carries the raw header pointer, not a pipe message.
	ASSERT_EQ(read(b_->outPortParams[0].opBufPipe[0], &got, sizeof(got)),
		  static_cast<ssize_t>(sizeof(got)));
	EXPECT_EQ(got, &out);
}

TEST(VideoIlClient, ExitMessageEndsTheConnectTaskWithItsRecord)
{
	IL_Client *app = nullptr;
	ASSERT_EQ(IL_ClientInit(&app, 64, 32, 30, 3000000, 1000, 1), OMX_ErrorNone);
	/* The display record has no output to queue, so no OpenMAX call is made. */
	IL_CLIENT_COMP_PRIVATE *dis = app->disILComp;
	IL_CLIENT_PIPE_MSG exitMsg;
	memset(&exitMsg, 0, sizeof(exitMsg));
	// The exit message is queued before the task starts, so the task finds it on its first read.
	exitMsg.cmd = IL_CLIENT_PIPE_CMD_EXIT;
	ASSERT_EQ(write(dis->localPipe[1], &exitMsg, sizeof(exitMsg)),
		  static_cast<ssize_t>(sizeof(exitMsg)));

	pthread_t task;
	ASSERT_EQ(pthread_create(&task, nullptr, IL_ClientConnInConnOutTask, dis), 0);
	struct timespec deadline;
	clock_gettime(CLOCK_REALTIME, &deadline);
	deadline.tv_sec += 10;
	void *result = nullptr;
	// The ten-second timed join makes a task that never ends fail the test rather than hang it;
	// the task returns its record.
	ASSERT_EQ(pthread_timedjoin_np(task, &result, &deadline), 0);
	EXPECT_EQ(result, dis);
	IL_ClientDeInit(app);
}

} // namespace
} // namespace videotest
