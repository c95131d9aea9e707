/*
 * The capture's timing rules, the fault switches and the trace.
 */
#include "OmxTestClient.h"

#include "CaptureConfig.h"

#include <OMX_TI_Video.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

namespace
{

using Kind = OmxTestClient::Kind;
using namespace std::chrono_literals;
using zol::platform::CaptureConfig;
using zol::platform::CaptureSettings;

class OmxFaults : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(OMX_Init(), OMX_ErrorNone);
		setSource(2000, 1);
	}
	void TearDown() override
	{
		unsetenv("ZOL_OMX_FAULTS");
		unsetenv("ZOL_OMX_TRACE");
		OMX_Deinit();
	}

	static void setSource(int32_t intervalUs, int32_t detected)
	{
		CaptureSettings s;
		s.frameInterval = intervalUs;
		s.videoDetected = detected;
		CaptureConfig::instance().apply(s);
	}
};

/* A small capture in Executing whose buffers go straight back to it. */
class RunningCapture
{
public:
	explicit RunningCapture(OMX_U32 skipMask = 0) : c("OMX.TI.VPSSM3.VFCC")
	{
		OMX_HANDLETYPE h = c.handle();
		auto def = c.port(0);
		def.format.video.nFrameWidth = 64;
		def.format.video.nFrameHeight = 48;
		def.format.video.nStride = 64;
		OMX_SetParameter(h, OMX_IndexParamPortDefinition, &def);
		auto skip = OmxTestClient::blank<OMX_CONFIG_VFCC_FRAMESKIP_INFO>(0);
		skip.frameSkipMask = skipMask;
		OMX_SetConfig(h, OMX_TI_IndexConfigVFCCFrameSkip, &skip);
		c.onFillDone = [h](OMX_BUFFERHEADERTYPE *b) { OMX_FillThisBuffer(h, b); };

		OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateIdle, nullptr);
		headers.resize(c.port(0).nBufferCountActual);
		for (auto &header : headers)
			OMX_AllocateBuffer(h, &header, 0, nullptr, c.port(0).nBufferSize);
		c.waitCommand(OMX_CommandStateSet, OMX_StateIdle);
		OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateExecuting, nullptr);
		c.waitCommand(OMX_CommandStateSet, OMX_StateExecuting);
		for (auto *header : headers)
			OMX_FillThisBuffer(h, header);
	}

	std::vector<OMX_TICKS> stamps()
	{
		std::vector<OMX_TICKS> out;
		for (const auto &r : c.records()) {
			if (r.kind == Kind::FillDone)
				out.push_back(r.timeStamp);
		}
		return out;
	}

	OmxTestClient c;
	std::vector<OMX_BUFFERHEADERTYPE *> headers;
};

TEST_F(OmxFaults, CaptureDropsTheFramesOfItsSkipMask)
{
	RunningCapture cap(0x2AAAAAAA);
	ASSERT_TRUE(cap.c.waitFor([](const auto &rs) { return rs.size() > 30; }));
	cap.c.freeHandle();
	/* Bits 1, 3, ... 29 set: only even source frames come through. */
	for (OMX_TICKS t : cap.stamps())
		EXPECT_EQ(t / 2000 % 2, 0) << t;
}

TEST_F(OmxFaults, CaptureGivesNoFramesWithoutVideo)
{
	setSource(2000, 0);
	RunningCapture cap;
	std::this_thread::sleep_for(100ms);
	EXPECT_EQ(cap.c.count(Kind::FillDone), 0u);
	setSource(2000, 1);
	EXPECT_TRUE(cap.c.waitFor([](const auto &rs) { return rs.size() > 5; }));
}

TEST_F(OmxFaults, ComponentThatCannotBeCreated)
{
	setenv("ZOL_OMX_FAULTS", "nohandle:OMX.TI.VPSSM3.VFDC", 1);
	OmxTestClient display("OMX.TI.VPSSM3.VFDC");
	EXPECT_EQ(display.result(), OMX_ErrorInsufficientResources);
	EXPECT_EQ(display.handle(), nullptr);
	OmxTestClient controller("OMX.TI.VPSSM3.CTRL.DC");
	EXPECT_EQ(controller.result(), OMX_ErrorNone);
}

TEST_F(OmxFaults, ParameterSetThatFails)
{
	setenv("ZOL_OMX_FAULTS",
	       "setfail:OMX.TI.DUCATI.VIDENC:OMX_TI_IndexParamVideoStaticParams,"
	       "setfail:OMX.TI.VPSSM3.VFCC:OMX_IndexParamPortDefinition",
	       1);
	OmxTestClient enc("OMX.TI.DUCATI.VIDENC");
	auto statics = OmxTestClient::blank<OMX_VIDEO_PARAM_STATICPARAMS>(1);
	ASSERT_EQ(OMX_GetParameter(enc.handle(), OMX_TI_IndexParamVideoStaticParams, &statics),
		  OMX_ErrorNone);
	EXPECT_EQ(OMX_SetParameter(enc.handle(), OMX_TI_IndexParamVideoStaticParams, &statics),
		  OMX_ErrorUnsupportedSetting);
	auto rate = OmxTestClient::blank<OMX_VIDEO_PARAM_BITRATETYPE>(1);
	ASSERT_EQ(OMX_GetParameter(enc.handle(), OMX_IndexParamVideoBitrate, &rate), OMX_ErrorNone);
	EXPECT_EQ(OMX_SetParameter(enc.handle(), OMX_IndexParamVideoBitrate, &rate), OMX_ErrorNone);

	OmxTestClient cap("OMX.TI.VPSSM3.VFCC");
	auto def = cap.port(0);
	EXPECT_EQ(OMX_SetParameter(cap.handle(), OMX_IndexParamPortDefinition, &def),
		  OMX_ErrorUnsupportedSetting);
}

TEST_F(OmxFaults, ErrorEventAfterNFrames)
{
	setenv("ZOL_OMX_FAULTS", "error:OMX.TI.VPSSM3.VFCC:3", 1);
	RunningCapture cap;
	ASSERT_TRUE(cap.c.waitFor([](const auto &rs) { return rs.size() > 12; }));
	size_t frames = 0;
	size_t errors = 0;
	for (const auto &r : cap.c.records()) {
		if (r.kind == Kind::FillDone)
			frames++;
		if (r.kind == Kind::Error) {
			errors++;
			EXPECT_EQ(frames, 3u);
			EXPECT_EQ(r.data1, static_cast<OMX_U32>(OMX_ErrorHardware));
		}
	}
	EXPECT_EQ(errors, 1u);
}

TEST_F(OmxFaults, ErrorEventOnTheWayToIdle)
{
	setenv("ZOL_OMX_FAULTS", "error:OMX.TI.DSP.AUDENC:0", 1);
	OmxTestClient c("OMX.TI.DSP.AUDENC");
	OMX_HANDLETYPE h = c.handle();
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateIdle, nullptr), OMX_ErrorNone);
	OMX_BUFFERHEADERTYPE *in = nullptr;
	OMX_BUFFERHEADERTYPE *out = nullptr;
	OMX_AllocateBuffer(h, &in, 0, nullptr, c.port(0).nBufferSize);
	OMX_AllocateBuffer(h, &out, 1, nullptr, c.port(1).nBufferSize);
	ASSERT_TRUE(c.waitCommand(OMX_CommandStateSet, OMX_StateIdle));
	auto rs = c.records();
	ASSERT_EQ(rs.size(), 2u);
	EXPECT_EQ(rs[0].kind, Kind::Error);
	EXPECT_EQ(rs[1].kind, Kind::CmdComplete);
}

TEST_F(OmxFaults, EndOfStreamAfterNFrames)
{
	setenv("ZOL_OMX_FAULTS", "eos:OMX.TI.VPSSM3.VFCC:4", 1);
	RunningCapture cap;
	ASSERT_TRUE(cap.c.waitFor([](const auto &rs) {
		for (const auto &r : rs) {
			if (r.kind == Kind::BufferFlag)
				return true;
		}
		return false;
	}));
	std::this_thread::sleep_for(50ms);
	std::vector<OmxTestClient::Record> rs;
	for (const auto &r : cap.c.records()) {
		if (r.kind != Kind::CmdComplete)
			rs.push_back(r);
	}
	ASSERT_EQ(rs.size(), 5u);
	for (size_t i = 0; i < 4; i++) {
		EXPECT_EQ(rs[i].kind, Kind::FillDone);
		EXPECT_EQ(rs[i].flags & OMX_BUFFERFLAG_EOS, i == 3 ? 1u : 0u);
	}
	EXPECT_EQ(rs[4].kind, Kind::BufferFlag);
	EXPECT_EQ(rs[4].data1, 0u);
	EXPECT_EQ(rs[4].data2, 1u);
}

TEST_F(OmxFaults, TraceNamesEachCommandAndSettingWithItsFields)
{
	char path[] = "/tmp/omx_trace_XXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	setenv("ZOL_OMX_TRACE", path, 1);

	{
		OmxTestClient enc("OMX.TI.DUCATI.VIDENC");
		auto rate = OmxTestClient::blank<OMX_VIDEO_PARAM_BITRATETYPE>(1);
		OMX_GetParameter(enc.handle(), OMX_IndexParamVideoBitrate, &rate);
		rate.eControlRate = OMX_Video_ControlRateConstant;
		rate.nTargetBitrate = 3000000;
		OMX_SetParameter(enc.handle(), OMX_IndexParamVideoBitrate, &rate);
		OMX_SendCommand(enc.handle(), OMX_CommandPortDisable, 1, nullptr);
		OMX_SendCommand(enc.handle(), OMX_CommandStateSet, OMX_StateExecuting, nullptr);

		OmxTestClient cap("OMX.TI.VPSSM3.VFCC");
		auto skip = OmxTestClient::blank<OMX_CONFIG_VFCC_FRAMESKIP_INFO>(0);
		skip.frameSkipMask = 0x2AAAAAAA;
		OMX_SetConfig(cap.handle(), OMX_TI_IndexConfigVFCCFrameSkip, &skip);
	}
	unsetenv("ZOL_OMX_TRACE");

	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	unlink(path);
	const char *lines[] = {
		"OMX.TI.DUCATI.VIDENC GetHandle -> OMX_ErrorNone\n",
		"OMX.TI.DUCATI.VIDENC SetParameter OMX_IndexParamVideoBitrate port=1 "
		"eControlRate=2 "
		"nTargetBitrate=3000000 -> OMX_ErrorNone\n",
		"OMX.TI.DUCATI.VIDENC SendCommand OMX_CommandPortDisable port=1 -> OMX_ErrorNone\n",
		"OMX.TI.DUCATI.VIDENC SendCommand OMX_CommandStateSet OMX_StateExecuting -> "
		"OMX_ErrorIncorrectStateTransition\n",
		"OMX.TI.VPSSM3.VFCC SetConfig OMX_TI_IndexConfigVFCCFrameSkip port=0 "
		"frameSkipMask=0x2aaaaaaa -> OMX_ErrorNone\n",
		"OMX.TI.VPSSM3.VFCC FreeHandle -> OMX_ErrorNone\n",
	};
	for (const char *line : lines)
		EXPECT_NE(text.str().find(line), std::string::npos) << line << "in:\n"
								    << text.str();
}

} // namespace
