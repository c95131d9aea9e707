/*
 * Bitstream writer of the bench: every buffer the H.264 encoder fills goes
 * into the recording file while a recording (code 10) runs, out to the UDP
 * bridge while video streaming is on, and back to the encoder until the
 * stop (code 9).
 */
#include "video/video_output.h"

#include "avpipe_test.h"
#include "video/ilclient_pipe.h"
#include "video/output_wait.h"

#include <sched.h>
#include <stdio.h>
#include <unistd.h>

namespace
{

bool stopRequested()
{
	return gAdminCmd.load() == ZOLCMD_STOP;
}

/*
 * One recording is one stretch of 10 in gAdminCmd; the count goes on across
 * stretches, so a recording cut short by another command ends, when asked
 * for again, after the frames still missing.
 */
void record(IL_Client *app, const OMX_BUFFERHEADERTYPE *header, int *frameCounter)
{
	if (app->fOut) {
		fwrite(header->pBuffer, 1, header->nFilledLen, app->fOut);
		/* What is recorded can be read while the bench runs. */
		fflush(app->fOut);
	}
	int before = (*frameCounter)++;
	if (before == static_cast<int>(app->encILComp->numFrames) - 1) {
		*frameCounter = 0;
		int expected = ZOLCMD_WRITE;
		gAdminCmd.compare_exchange_strong(expected, -1);
	}
}

} // namespace

void *IL_ClientOutputBitStreamWriteTask(void *arg)
{
	static int frameCounter = 0;
	auto *app = static_cast<IL_Client *>(arg);
	IL_CLIENT_COMP_PRIVATE *enc = app->encILComp;
	const int filled = enc->outPortParams[0].opBufPipe[0];

	IL_ClientEncUseInitialOutputResources(enc);
	SetupVideoUdpBridge();
	puts("... here we go (Video) ...");

	for (;;) {
		OMX_BUFFERHEADERTYPE *header = nullptr;
		VideoOutputWait w = VideoOutputNextBuffer(filled, &header, stopRequested);
		if (w == VideoOutputWait::Broken)
			return enc;
		if (w == VideoOutputWait::Buffer) {
			if (gAdminCmd.load() == ZOLCMD_WRITE)
				record(app, header, &frameCounter);
			if (gZolStreamVideo.load())
				SendEncodedPkt2VideoUdpBridge(header->pBuffer,
							      static_cast<int>(header->nFilledLen));
			sched_yield();
		}
		if (w == VideoOutputWait::Stop || gAdminCmd.load() == ZOLCMD_STOP) {
			puts("VideoStreamWriteTask - exiting ...");
			/* Releases the video thread into its teardown. */
			semp_post(enc->eos);
			return enc;
		}
		if (OMX_FillThisBuffer(enc->handle, header) != OMX_ErrorNone) {
			IL_ClientPipeWrite(enc->outPortParams[0].opBufPipe[1], &header,
					   sizeof(header));
			puts(" waiting for action from IL Client ");
			return enc;
		}
	}
}
