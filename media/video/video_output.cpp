/*
 * The output task: every buffer the H.264 encoder fills goes out to the UDP
 * bridge while video streaming is on, and back to the encoder.
 */
#include "video/video_output.h"

#include "avpiped.h"
#include "nqPath.h"
#include "video/ilclient_pipe.h"
#include "video/output_wait.h"

#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <unistd.h>

// -1 means no FIFO is open; SendEncodedPkt2VideoFifoBridge writes only while this is above zero.
int gVideoFifoBridgeFd = -1;

namespace
{

// Reads gAdminCmd once per call; both a full stop and a stop of the video component count. It is
// also the stop test handed to VideoOutputNextBuffer.
bool stopRequested()
{
	int cmd = gAdminCmd.load();
	return cmd == ZOLCMD_STOP || cmd == ZOLCMD_STOP_VIDEO_COMPONENT;
}

// Leaves the descriptor at -1, so a second call closes nothing.
void closeVideoSocket()
{
	if (gUdpVideoSockFd >= 0)
		close(gUdpVideoSockFd);
	gUdpVideoSockFd = -1;
}

} // namespace

// Returns the open descriptor, or -1 when the resolved path cannot be opened.
int SetupVideoFifoBridge()
{
	std::string path = nqPathResolve("/mnt/zol/snapshots/video");
	gVideoFifoBridgeFd = open(path.c_str(), O_RDWR | O_CLOEXEC);
	if (gVideoFifoBridgeFd < 0) {
		puts("error on open(video, ...) call ");
		gVideoFifoBridgeFd = -1;
	}
	return gVideoFifoBridgeFd;
}

// Writes in pieces of at most ZOL_VIDEO_FIFO_PIECE: 150000 bytes go as 65536, 65536 and 18928. A
// short write is only reported, and the count still advances by the whole piece. The function
// always returns 0.
int SendEncodedPkt2VideoFifoBridge(unsigned char *buf, int len)
{
	int sent = 0;
	while (sent < len && gVideoFifoBridgeFd > 0) {
		int piece = len - sent;
		if (piece > ZOL_VIDEO_FIFO_PIECE)
			piece = ZOL_VIDEO_FIFO_PIECE;
		ssize_t rc = write(gVideoFifoBridgeFd, buf + sent, piece);
		if (rc != piece)
			puts("*** retCode != bytes2send on (video) write(...)");
		sent += piece;
	}
	return 0;
}

void *IL_ClientOutputVideoStreamTask(void *threadsArg)
{
	auto *pAppData = static_cast<IL_Client *>(threadsArg);
	IL_CLIENT_COMP_PRIVATE *enc = pAppData->encILComp;
	// Read end of the encoder's output-buffer pipe, from which filled headers are taken.
	const int filled = enc->outPortParams[0].opBufPipe[0];

	IL_ClientEncUseInitialOutputResources(enc);
	SetupVideoUdpBridge();
	puts("... here we go (Video) ...");
	/* The stream flows: the control thread may now accept a stop. */
	if (gVideoStateZolSem)
		semp_post(gVideoStateZolSem);

	for (;;) {
		OMX_BUFFERHEADERTYPE *header = nullptr;
		VideoOutputWait w = VideoOutputNextBuffer(filled, &header, stopRequested);
		// Ends without posting eos.
		if (w == VideoOutputWait::Broken) {
			closeVideoSocket();
			return enc;
		}
		if (w == VideoOutputWait::Buffer) {
			if (gZolStreamVideo.load())
				SendEncodedPkt2VideoUdpBridge(header->pBuffer, header->nFilledLen);
			sched_yield();
			// The buffer goes back to the encoder whether or not it was sent. If that fails, the
			// header is written back into the pipe and the task ends without posting eos.
			if (OMX_FillThisBuffer(enc->handle, header) != OMX_ErrorNone) {
				IL_ClientPipeWrite(enc->outPortParams[0].opBufPipe[1], &header,
						   sizeof(header));
				puts(" waiting for action from IL Client ");
				closeVideoSocket();
				return enc;
			}
			if (!stopRequested())
				continue;
		}
		// Reached on any other wait result, or on a stop seen right after a buffer.
		puts("VideoStreamTask - exiting ...");
		/* Releases the video thread into its teardown. */
		semp_post(enc->eos);
		closeVideoSocket();
		return enc;
	}
}
