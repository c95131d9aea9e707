/*
 * The video thread of avpiped: builds the chain (video_chain.h) with the
 * daemon's settings, starts the output task and the four connect tasks,
 * waits for the end of streaming and takes everything down again.
 *
 * A failed step prints its line and goes straight to the end.  A chain that
 * could not be built is freed with its client; once threads run on the
 * records they stay as they are.  The video-state semaphore is still
 * posted so that the control thread's handshake goes on.
 */
#include "video/video_thread.h"

#include "video/ilclient.h"
#include "video/ilclient_params.h"
#include "video/video_chain.h"
#include "video/video_output.h"

#include <sched.h>
#include <stdio.h>
#include <unistd.h>

std::atomic<int> gIsVideoInOmxHandleFreeRegion{ 0 };
pthread_t gVideoThreadId;
pthread_attr_t gVideoThreadAttributes;
VideoTaskArgs gVideoARGS;

namespace
{

/* Time the audio thread gets to step aside before handles come or go. */
const useconds_t kHandleRegionPauseUs = 100000;

void handleRegion(bool inside)
{
	gIsVideoInOmxHandleFreeRegion = inside ? 1 : 0;
	if (inside)
		usleep(kHandleRegionPauseUs);
}

const VideoChainHooks kHooks = { gAvpipedParamSettings, handleRegion };

bool startThread(pthread_t *id, pthread_attr_t *attr, void *(*body)(void *), void *arg,
		 const char *failure)
{
	if (!VideoChainStartThread(id, attr, body, arg)) {
		printf("%s", failure);
		return false;
	}
	return true;
}

bool startThreads(IL_Client *app)
{
	IL_CLIENT_COMP_PRIVATE *enc = app->encILComp;
	IL_CLIENT_COMP_PRIVATE *dei = app->deiILComp;
	IL_CLIENT_COMP_PRIVATE *cap = app->capILComp;
	IL_CLIENT_COMP_PRIVATE *dis = app->disILComp;

	if (!startThread(&enc->outDataStrmThrdId, &enc->ThreadAttr, IL_ClientOutputVideoStreamTask,
			 app, "CreateTask(bitstream) failed !"))
		return false;
	printf(" bitstream thread **created** [%lu]\n",
	       static_cast<unsigned long>(enc->outDataStrmThrdId));

	if (!startThread(&enc->connDataStrmThrdId, &enc->ThreadAttr, IL_ClientConnInConnOutTask,
			 enc, "CreateTask(encode-connect) failed !"))
		return false;
	printf(" encode connect thread **created** [%lu]\n",
	       static_cast<unsigned long>(enc->connDataStrmThrdId));

	if (!startThread(&dei->connDataStrmThrdId, &dei->ThreadAttr, IL_ClientConnInConnOutTask,
			 dei, "CreateTask(dei-connect) failed !"))
		return false;
	printf(" dei connect thread **created** \n ");

	if (!startThread(&cap->connDataStrmThrdId, &cap->ThreadAttr, IL_ClientConnInConnOutTask,
			 cap, "CreateTask(capture-connect) failed !"))
		return false;
	printf(" capture connect thread **created** \n ");

	if (!startThread(&dis->connDataStrmThrdId, nullptr, PEEK_ClientConnInConnOutTask, dis,
			 "CreateTask(display-connect) failed !"))
		return false;
	printf(" display connect thread **created** \n ");
	return true;
}

bool runPipeline(const VideoTaskArgs *args)
{
	IL_Client *app = nullptr;

	if (IL_ClientInit(&app, args->width, args->height, args->rate, args->bitrate, 1000,
			  args->interlaced == 0) != OMX_ErrorNone) {
		printf("Error in IL_ClientInit : %s \n",
		       IL_ClientErrorToStr(OMX_ErrorInsufficientResources));
		return false;
	}
	printf("H264_ENCODER bitrate: %d\n", args->bitrate);

	if (!VideoChainBuild(app, kHooks)) {
		if (VideoChainAbandon(app, kHooks))
			IL_ClientDeInit(app);
		return false;
	}
	/* Threads that already run keep their records. */
	if (!startThreads(app))
		return false;

	puts(" executing the application now!! ");
	/* A stop seen by the output task, or an end of stream from the encoder. */
	semp_pend(app->encILComp->eos);
	sched_yield();
	printf(" tearing down the capture-encode example\n ");
	if (!VideoChainTearDown(app, kHooks))
		return false;
	IL_ClientDeInit(app);
	puts("IL Client deinitialized ");
	return true;
}

} // namespace

int StartVideoThread(int width, int height, int interlaced, int rate, int bitrate)
{
	if (pthread_attr_init(&gVideoThreadAttributes) != 0) {
		puts("*** StartVideoThread(): failed to INIT VIDEO thread attributes !!!");
		return -1;
	}
	gVideoARGS.width = width;
	gVideoARGS.height = height;
	gVideoARGS.interlaced = interlaced;
	gVideoARGS.rate = rate;
	gVideoARGS.bitrate = bitrate;
	if (pthread_create(&gVideoThreadId, &gVideoThreadAttributes, OMX_Video_Encode,
			   &gVideoARGS) != 0) {
		puts("*** StartVideoThread(): failed to CREATE VIDEO thread !!!");
		return -1;
	}
	printf("*** StartVideoThread():  VIDEO thread created \n ");
	return 0;
}

void *OMX_Video_Encode(void *args)
{
	runPipeline(static_cast<const VideoTaskArgs *>(args));

	puts("*** Video Encode End ***");
	gIsVideoInOmxHandleFreeRegion = 0;
	if (gVideoStateZolSem)
		semp_post(gVideoStateZolSem);
	return nullptr;
}
