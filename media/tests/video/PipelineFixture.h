/*
 * A video pipeline of the daemon on the simulated stack, driven through the
 * words and semaphores that the control thread uses: started with
 * StartVideoThread, stopped with 102 in gAdminCmd.  Each test runs in its
 * own network namespace (the stream goes to the fixed port 27182) with its
 * own trace file.
 */
#ifndef MEDIA_TESTS_VIDEO_PIPELINEFIXTURE_H
#define MEDIA_TESTS_VIDEO_PIPELINEFIXTURE_H

#include "CheckedBuild.h"
#include "VideoTestSupport.h"

#include "avpiped.h"

#include <OMX_Core.h>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace videotest
{

struct VideoConfig {
	int width;
	int height;
	int interlaced;
	int rate;
};

class PipelineFixture : public ::testing::Test
{
protected:
	/*
	 * Long enough for a loaded host; the pipeline itself needs well under a
	 * second.  The thread checker's build of the 1920x1080 chain needs 9 s
	 * on its own and up to 20 s beside three more on a busy host.
	 */
	static constexpr int kWaitMs = 20000 * kCheckedScale;

	void SetUp() override
	{
		ASSERT_TRUE(enterNetNamespace()) << "needs root for a network namespace";
		ASSERT_FALSE(dir_.path().empty());
		trace_ = dir_.path() + "/trace";
		setenv("ZOL_OMX_TRACE", trace_.c_str(), 1);
		OMX_Init();
		if (!gVideoStateZolSem) {
			gVideoStateZolSem = new semp_t;
			semp_init(gVideoStateZolSem, 0);
		}
		semp_reset(gVideoStateZolSem);
		gAdminCmd = -1;
		gZolStreamVideo = 0;
	}

	void TearDown() override
	{
		bool gone = endPipeline();
		unsetenv("ZOL_OMX_FAULTS");
		unsetenv("ZOL_OMX_TRACE");
		/* Components freed under a live thread would be worse than the failure. */
		if (!gone) {
			ADD_FAILURE() << "the video thread did not end: the core stays";
			return;
		}
		OMX_Deinit();
	}

	/* The video thread as the control thread starts it. */
	bool launch(const VideoConfig &c)
	{
		running_ = StartVideoThread(c.width, c.height, c.interlaced, c.rate, 3000000) == 0;
		return running_;
	}

	/*
	 * A video thread that a test left running (a failed assertion while the
	 * chain was being built or was streaming) gets the control thread's stop
	 * and is waited for.
	 */
	bool endPipeline()
	{
		if (!running_)
			return true;
		gAdminCmd = ZOLCMD_STOP_VIDEO_COMPONENT;
		gZolStreamVideo = 0;
		running_ = !joinFor(gVideoThreadId, kWaitMs);
		return !running_;
	}

	/* Started and flowing: the output task has posted the video-state semaphore. */
	::testing::AssertionResult start(const VideoConfig &c)
	{
		if (!launch(c))
			return ::testing::AssertionFailure() << "no video thread";
		if (!pendFor(gVideoStateZolSem, kWaitMs))
			return ::testing::AssertionFailure() << "the stream never flowed";
		return ::testing::AssertionSuccess();
	}

	/* A stop-video as the control thread gives it; true when the thread ended. */
	::testing::AssertionResult stop()
	{
		gAdminCmd = ZOLCMD_STOP_VIDEO_COMPONENT;
		gZolStreamVideo = 0;
		return ended();
	}

	/* The video thread is gone and has posted its end once. */
	::testing::AssertionResult ended()
	{
		if (!joinFor(gVideoThreadId, kWaitMs))
			return ::testing::AssertionFailure() << "the video thread did not end";
		running_ = false;
		if (!pendFor(gVideoStateZolSem, 0))
			return ::testing::AssertionFailure() << "no end post";
		if (countOf(gVideoStateZolSem) != 0)
			return ::testing::AssertionFailure() << "more than one end post";
		return ::testing::AssertionSuccess();
	}

	std::vector<std::string> traceLines() const
	{
		return splitLines(readFile(trace_));
	}

	TempDir dir_;
	std::string trace_;
	bool running_ = false;
};

} // namespace videotest

#endif
