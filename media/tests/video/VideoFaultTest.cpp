/*
 * Failures of the video pipeline's set-up, made with the platform's fault
 * switches: the steps the daemon cannot do without end the process with
 * status 1 and "ERROR: <file>: <line>: <text>"; a component that cannot be
 * created ends only the video thread, which frees what it had made.
 */
#include "PipelineFixture.h"

#include <stdio.h>
#include <unistd.h>

namespace videotest
{
namespace
{

struct FatalCase {
	const char *name;
	const char *faults;
	const char *text;
};

const FatalCase kFatalCases[] = {
	{ "CaptureMemoryType", "setfail:OMX.TI.VPSSM3.VFCC:OMX_TI_IndexParamBuffMemType",
	  "failed to set memory Type at output port" },
	{ "DecoderInfo", "setfail:OMX.TI.VPSSM3.CTRL.TVP:OMX_TI_IndexParamCTRLVidDecInfo",
	  "failed to set Ctrl Vid dec info " },
	{ "ScalerChannels",
	  "setfail:OMX.TI.VPSSM3.VFPC.DEIHDUALOUT:OMX_TI_IndexParamVFPCNumChPerHandle",
	  "failed to set num of channels" },
	{ "ScalerInputResolution",
	  "setfail:OMX.TI.VPSSM3.VFPC.DEIHDUALOUT:OMX_TI_IndexConfigVidChResolution",
	  "failed to set input channel resolution" },
	{ "ScalerBypass", "setfail:OMX.TI.VPSSM3.VFPC.DEIHDUALOUT:OMX_TI_IndexConfigAlgEnable",
	  "failed to disable algo by pass mode" },
	{ "EncoderProfile", "setfail:OMX.TI.DUCATI.VIDENC:OMX_IndexParamVideoProfileLevelCurrent",
	  "failed to set encoder pfofile " },
	{ "EncoderPorts", "setfail:OMX.TI.DUCATI.VIDENC:OMX_IndexParamPortDefinition",
	  "failed to set Encode OMX_IndexParamPortDefinition for input " },
	{ "EncoderBitrate", "setfail:OMX.TI.DUCATI.VIDENC:OMX_IndexParamVideoBitrate",
	  "failed to set Encode bitrate " },
	{ "EncoderStaticParams", "setfail:OMX.TI.DUCATI.VIDENC:OMX_TI_IndexParamVideoStaticParams",
	  "Failed to Set StaticParam/NALU/other settings " },
	{ "NoDisplay", "nohandle:OMX.TI.VPSSM3.VFDC", "failed to get handle" },
	{ "NoDisplayController", "nohandle:OMX.TI.VPSSM3.CTRL.DC", "failed to get handle" },
	{ "DisplayControllerMode",
	  "setfail:OMX.TI.VPSSM3.CTRL.DC:OMX_TI_IndexParamVFDCDriverInstId",
	  "failed to set driver mode to 1080P/I@60" },
	{ "DisplayWindowMap", "setfail:OMX.TI.VPSSM3.VFDC:OMX_TI_IndexConfigVFDCMosaicPort2WinMap",
	  "failed to map port to windows" },
};

void PrintTo(const FatalCase &c, std::ostream *os)
{
	*os << c.name;
}

class VideoFatal : public PipelineFixture, public ::testing::WithParamInterface<FatalCase>
{
};

TEST_P(VideoFatal, EndsTheProcessWithStatusOne)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	const FatalCase &c = GetParam();
	/* The source file's name and line, then the text, on standard error. */
	std::string pattern = std::string("ERROR: [a-z_]+\\.cpp: [0-9]+: ") + c.text + "\n";
	EXPECT_EXIT(
		{
			setenv("ZOL_OMX_FAULTS", c.faults, 1);
			StartVideoThread(320, 240, 0, 30, 3000000);
			/* Only reached when the pipeline did not end the process. */
			sleep(30);
			_exit(0);
		},
		::testing::ExitedWithCode(1), pattern);
}

INSTANTIATE_TEST_SUITE_P(Steps, VideoFatal, ::testing::ValuesIn(kFatalCases),
			 [](const auto &info) { return std::string(info.param.name); });

class VideoSetUpFailure : public PipelineFixture
{
};

TEST_F(VideoSetUpFailure, EncoderThatCannotBeCreatedEndsOnlyTheVideoThread)
{
	setenv("ZOL_OMX_FAULTS", "nohandle:OMX.TI.DUCATI.VIDENC", 1);
	::testing::internal::CaptureStdout();
	ASSERT_TRUE(launch({ 320, 240, 0, 30 }));
	/* Only the end post: the stream never flowed. */
	::testing::AssertionResult end = ended();
	fflush(stdout);
	std::string out = ::testing::internal::GetCapturedStdout();
	ASSERT_TRUE(end);

	EXPECT_NE(out.find("Error in Get Handle function : OMX_ErrorInsufficientResources \n"),
		  std::string::npos)
		<< out;
	EXPECT_NE(out.find("*** Video Encode End ***\n"), std::string::npos) << out;
	EXPECT_EQ(gIsVideoInOmxHandleFreeRegion.load(), 0);

	/* What was created is freed again, and nothing else is touched. */
	std::string trace = readFile(trace_);
	for (const char *line : {
		     "OMX.TI.VPSSM3.VFCC GetHandle -> OMX_ErrorNone\n",
		     "OMX.TI.VPSSM3.CTRL.TVP GetHandle -> OMX_ErrorNone\n",
		     "OMX.TI.VPSSM3.VFPC.DEIHDUALOUT GetHandle -> OMX_ErrorNone\n",
		     "OMX.TI.DUCATI.VIDENC GetHandle -> OMX_ErrorInsufficientResources\n",
		     "OMX.TI.VPSSM3.VFCC FreeHandle -> OMX_ErrorNone\n",
		     "OMX.TI.VPSSM3.CTRL.TVP FreeHandle -> OMX_ErrorNone\n",
		     "OMX.TI.VPSSM3.VFPC.DEIHDUALOUT FreeHandle -> OMX_ErrorNone\n",
	     })
		EXPECT_NE(trace.find(line), std::string::npos) << line << "in:\n" << trace;
	EXPECT_EQ(trace.find("OMX.TI.DUCATI.VIDENC FreeHandle"), std::string::npos) << trace;
	EXPECT_EQ(trace.find("OMX.TI.VPSSM3.VFDC"), std::string::npos) << trace;
	EXPECT_NE(out.find(" components of the failed start freed \n"), std::string::npos) << out;
}

} // namespace
} // namespace videotest
