/*
 * The video thread of the bench: builds the media daemon's chain (capture ->
 * deinterlacer/scaler -> H.264 encoder, and the scaler's second output ->
 * display) with the bench's settings, starts the control thread, the
 * bitstream writer, the connect tasks and the snapshot thread once the chain
 * runs, waits for the stop and takes everything down again.  One chain per
 * process.
 *
 * A failed step prints its line and goes straight to the end: what was built
 * stays as it is, and threads that run keep their records.
 */
#include "avpipe_test.h"
#include "nqPath.h"
#include "video/ilclient.h"
#include "video/video_chain.h"
#include "video/video_output.h"

#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <unistd.h>

namespace
{

/* How often the video thread yields before its teardown. */
const int kTeardownYields = 8;

/* The bench raises no handle-region flag for the audio thread. */
const VideoChainHooks kHooks = { gAvpipeTestParamSettings, nullptr };

/* Threads of the running chain that the teardown may not assume. */
struct ChainThreads {
	bool jpeg = false;
};

bool startThreads(IL_Client *app, ChainThreads *started)
{
	IL_CLIENT_COMP_PRIVATE *enc = app->encILComp;
	IL_CLIENT_COMP_PRIVATE *dei = app->deiILComp;
	IL_CLIENT_COMP_PRIVATE *cap = app->capILComp;
	IL_CLIENT_COMP_PRIVATE *dis = app->disILComp;
	const char kFailed[] = "Create_Task failed !";

	/* Nothing listens on the control port before the chain runs. */
	if (!VideoChainStartThread(&app->zol_threadid, &app->zol_thread_attributes,
				   IL_ClientAdminControlTask, app)) {
		puts("ZOL Admin Thread creation failed !!!");
		return false;
	}

	if (!VideoChainStartThread(&enc->outDataStrmThrdId, &enc->ThreadAttr,
				   IL_ClientOutputBitStreamWriteTask, app)) {
		puts(kFailed);
		return false;
	}
	printf(" file write thread created \n ");

	if (!VideoChainStartThread(&enc->connDataStrmThrdId, &enc->ThreadAttr,
				   IL_ClientConnInConnOutTask, enc)) {
		puts(kFailed);
		return false;
	}
	printf(" encode connect thread created \n ");

	if (!VideoChainStartThread(&dei->connDataStrmThrdId, &dei->ThreadAttr,
				   IL_ClientConnInConnOutTask, dei)) {
		puts(kFailed);
		return false;
	}
	printf(" dei connect thread created \n ");

	if (!VideoChainStartThread(&cap->connDataStrmThrdId, &cap->ThreadAttr,
				   KIV_ClientConnInConnOutTask, cap)) {
		puts(kFailed);
		return false;
	}
	printf(" capture connect thread created \n ");

	pthread_attr_t *jpegAttr = &gJpegThreadAttributes;
	if (pthread_attr_init(jpegAttr) != 0) {
		puts("*** Failed to INIT Jpeg Thread Attributes");
		jpegAttr = nullptr;
	}
	if (pthread_create(&gJpegThreadId, jpegAttr, IL_ClientFrameCaptureWriteTask, app) != 0) {
		puts("*** Jpeg Thread creation failed *** !!!");
		return false;
	}
	started->jpeg = true;
	printf(" frame capture thread created \n ");

	/* The display's record has no attributes of its own: the defaults. */
	if (!VideoChainStartThread(&dis->connDataStrmThrdId, nullptr, PEEK_ClientConnInConnOutTask,
				   dis)) {
		puts(kFailed);
		return false;
	}
	printf(" display connect thread created \n ");
	return true;
}

bool tearDown(IL_Client *app, const ChainThreads &started)
{
	if (!VideoChainTearDown(app, kHooks))
		return false;
	/*
	 * The control thread ends with the stop; without one (an end of stream
	 * from the encoder) the bench waits here for it.  The stop also wakes
	 * the snapshot thread, which is waited for so that the process never
	 * ends in the middle of a slot file.
	 */
	pthread_join(app->zol_threadid, nullptr);
	if (started.jpeg && gAdminCmd.load() == ZOLCMD_STOP)
		pthread_join(gJpegThreadId, nullptr);
	IL_ClientDeInit(app);
	puts("IL Client deinitialized ");
	return true;
}

/* The recording file (code 10); without it a recording writes nothing. */
FILE *openRecording(const char *devicePath)
{
	std::string path = nqPathResolve(devicePath);
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
	FILE *f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
	if (!f) {
		if (fd >= 0)
			close(fd);
		printf("*** cannot open %s: recordings write nothing ***\n", devicePath);
	}
	return f;
}

bool runPipeline(const Args *args)
{
	IL_Client *app = nullptr;

	if (IL_ClientInit(&app, args->h264_width, args->h264_height, args->h264_framerate,
			  AVPIPE_TEST_VIDEO_BITRATE, AVPIPE_TEST_RECORD_FRAMES,
			  args->h264_interlaced == 0) != OMX_ErrorNone) {
		printf("Error in IL_ClientInit : %s \n",
		       IL_ClientErrorToStr(OMX_ErrorInsufficientResources));
		return false;
	}
	app->fOut = openRecording(args->h264_outputfile);

	ChainThreads started;
	if (!VideoChainBuild(app, kHooks) || !startThreads(app, &started))
		return false;

	puts(" executing the application now!! ");
	/* A stop seen by the writer, or an end of stream from the encoder. */
	semp_pend(app->encILComp->eos);
	for (int i = 0; i < kTeardownYields; i++)
		sched_yield();
	printf(" tearing down the capture-encode example\n ");
	return tearDown(app, started);
}

} // namespace

void *OMX_Video_Encode_Test(void *args)
{
	runPipeline(static_cast<const Args *>(args));
	puts("*** Video Encode End ***");
	return nullptr;
}
