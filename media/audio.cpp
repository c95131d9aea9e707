/*
 * Audio thread: captures PCM (alsa.cpp), has the DSP encoder component
 * turn it into AAC and sends each encoded buffer to 127.0.0.1:27183 while
 * the audio stream flag is set.  The component's callbacks only write into
 * pipes; the thread makes every component call.
 */
#include "audio.h"
#include "aenc_pipes.h"
#include "aenc_start.h"
#include "video/ilclient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "nqPath.h"

AudioTaskArgs gAudioARGS;
pthread_t gAudioThreadId;

static pthread_attr_t gAudioThreadAttributes;

static int gAudioFifoBridgeFd = -1;

static const OMX_U32 kStamp = 0xC0FFEE;

namespace
{

void putLe32(OMX_U8 *at, OMX_U32 value)
{
	at[0] = static_cast<OMX_U8>(value);
	at[1] = static_cast<OMX_U8>(value >> 8);
	at[2] = static_cast<OMX_U8>(value >> 16);
	at[3] = static_cast<OMX_U8>(value >> 24);
}

OMX_U32 getLe32(const OMX_U8 *at)
{
	return static_cast<OMX_U32>(at[0]) | static_cast<OMX_U32>(at[1]) << 8 |
	       static_cast<OMX_U32>(at[2]) << 16 | static_cast<OMX_U32>(at[3]) << 24;
}

} // namespace

int SetupAudioFifoBridge()
{
	std::string path = nqPathResolve("/mnt/zol/snapshots/audio");
	gAudioFifoBridgeFd = open(path.c_str(), O_RDWR | O_CLOEXEC);
	if (gAudioFifoBridgeFd < 0) {
		puts("error on open(audio, ...) call ");
		gAudioFifoBridgeFd = -1;
	}
	return gAudioFifoBridgeFd;
}

int SendEncodedPkt2AudioFifoBridge(char *pkt, int len)
{
	size_t remaining = len > 0 ? static_cast<size_t>(len) : 0;
	while (remaining > 0 && gAudioFifoBridgeFd > 0) {
		size_t piece = remaining < 65536 ? remaining : 65536;
		ssize_t written = write(gAudioFifoBridgeFd, pkt, piece);
		if (written != static_cast<ssize_t>(piece))
			puts("*** retCode != bytes2send on (audio) write(...)");
		pkt += piece;
		remaining -= piece;
	}
	return 0;
}

void *OMX_Audio_Encode(void *args)
{
	const AudioTaskArgs *taskArgs = static_cast<const AudioTaskArgs *>(args);
	const AENC_StartSettings settings = { taskArgs->codec, taskArgs->channels,
					      taskArgs->bitrate, taskArgs->samplerate,
					      taskArgs->format };
	const AENC_StartSteps steps = { "Component transitioned from Idle to Executex",
					ConfigureAudioDriver, taskArgs->audio_type };
	OMX_ERRORTYPE err = OMX_ErrorNone;
	AENC_Client *client = nullptr;
	OMX_U32 i;

	port_sem = new semp_t;
	semp_init(port_sem, 0);
	state_sem = new semp_t;
	semp_init(state_sem, 0);

	client = static_cast<AENC_Client *>(calloc(1, sizeof(AENC_Client)));
	if (!client) {
		err = OMX_ErrorInsufficientResources;
		goto end;
	}
	switch (AENC_StartEncoder(client, settings, steps, &err)) {
	case AENC_StartResult::End:
		goto end;
	case AENC_StartResult::FreeHandle:
		goto freeHandle;
	case AENC_StartResult::Teardown:
		goto teardown;
	case AENC_StartResult::Running:
		break;
	}

	/* Step 9: the main loop. */
	while (err == OMX_ErrorNone && client->eState != OMX_StateIdle) {
		while (gIsVideoInOmxHandleFreeRegion.load())
			sched_yield();

		fd_set readable;
		FD_ZERO(&readable);
		FD_SET(client->OpBuf_Pipe[0], &readable);
		FD_SET(client->IpBuf_Pipe[0], &readable);
		FD_SET(client->Event_Pipe[0], &readable);
		int top = client->OpBuf_Pipe[0];
		if (client->IpBuf_Pipe[0] > top)
			top = client->IpBuf_Pipe[0];
		if (client->Event_Pipe[0] > top)
			top = client->Event_Pipe[0];
		int ready = select(top + 1, &readable, nullptr, nullptr, nullptr);
		if (ready < 0) {
			if (errno == EINTR)
				continue;
			err = OMX_ErrorUndefined;
			break;
		}

		if (FD_ISSET(client->Event_Pipe[0], &readable)) {
			long code = AENC_PipeReadEvent(client->Event_Pipe[0]);
			if (code == AENC_EVENT_END) {
				printf("\nEnd of (audio) stream processed");
				fflush(stdout);
				goto teardown;
			}
			if (code >= 0 && (code & AENC_EVENT_ERROR)) {
				err = OMX_ErrorUndefined;
				goto teardown;
			}
		}

		if (AudioSwitchBegin()) {
			gAudioARGS.audio_type = gAudioSource.load();
			if (ConfigureAudioDriver(gAudioARGS.channels, gAudioARGS.samplerate, 1024,
						 gAudioARGS.audio_type) != OMX_ErrorNone) {
				puts("Audio driver configuration/change ***failed*** ");
				goto teardown;
			}
			printf("Audio driver configuration changed. Source: %d \n",
			       gAudioARGS.audio_type);
			if (gAudioStateZolSem)
				semp_post(gAudioStateZolSem);
		}

		if (FD_ISSET(client->OpBuf_Pipe[0], &readable)) {
			OMX_BUFFERHEADERTYPE *out = AENC_PipeReadHeader(client->OpBuf_Pipe[0]);
			if (out) {
				bool stamped = out->nAllocLen >= 4;
				if (stamped && getLe32(out->pBuffer) == kStamp)
					fputs("coffee stain: 2\n", stderr);
				if (gZolStreamAudio.load())
					SendEncodedPkt2AudioUdpBridge(
						reinterpret_cast<char *>(out->pBuffer),
						static_cast<int>(out->nFilledLen));
				out->nFilledLen = 0;
				if (out->nFlags & OMX_BUFFERFLAG_EOS) {
					printf("\nReceived End of stream");
					fflush(stdout);
					goto teardown;
				}
				if (stamped)
					putLe32(out->pBuffer, kStamp);
				err = OMX_FillThisBuffer(client->pHandle, out);
				if (err != OMX_ErrorNone) {
					printf("error from ftb %x \n",
					       static_cast<unsigned int>(err));
					goto teardown;
				}
				client->nEncodedFrms++;
			}
		}

		if (FD_ISSET(client->IpBuf_Pipe[0], &readable)) {
			OMX_BUFFERHEADERTYPE *in = AENC_PipeReadHeader(client->IpBuf_Pipe[0]);
			if (in) {
				AENC_FillData(client, in);
				err = OMX_EmptyThisBuffer(client->pHandle, in);
				if (err != OMX_ErrorNone)
					goto teardown;
			}
		}

		if (OMX_GetState(client->pHandle, &client->eState) != OMX_ErrorNone)
			break;
	}

teardown:
	/* Step 10: Executing to Idle to Loaded, buffers freed. */
	puts("\nGoing to Idle (audio)");
	err = OMX_SendCommand(client->pHandle, OMX_CommandStateSet, OMX_StateIdle, nullptr);
	if (err != OMX_ErrorNone)
		goto freeHandle;
	semp_pend(state_sem);
	puts("Going to Loaded (audio)");
	err = OMX_SendCommand(client->pHandle, OMX_CommandStateSet, OMX_StateLoaded, nullptr);
	puts("Freeing buffers (audio)");
	for (i = 0; i < 1; i++) {
		if (client->pInBuff[i]) {
			err = OMX_FreeBuffer(client->pHandle, 0, client->pInBuff[i]);
			if (err != OMX_ErrorNone)
				goto freeHandle;
		}
	}
	for (i = 0; i < 1; i++) {
		if (client->pOutBuff[i]) {
			err = OMX_FreeBuffer(client->pHandle, 1, client->pOutBuff[i]);
			if (err != OMX_ErrorNone)
				goto freeHandle;
		}
	}
	semp_pend(state_sem);
	puts("Component transitioned from Idle to Loaded (audio)");

freeHandle:
	/* Step 11. */
	if (OMX_FreeHandle(client->pHandle) == OMX_ErrorNone) {
		puts("AUDIO: after OMX_FreeHandle()");
		AENC_DestroySem(&port_sem);
		AENC_DestroySem(&state_sem);
	}

end:
	/* Step 12. */
	if (client) {
		/* No component ever called back: its semaphores go as well. */
		if (!client->pHandle) {
			AENC_DestroySem(&port_sem);
			AENC_DestroySem(&state_sem);
		}
		gpAppData = nullptr;
		AENC_FreeResources(client);
		free(client);
	} else {
		AENC_DestroySem(&port_sem);
		AENC_DestroySem(&state_sem);
	}
	puts("*** Audio Encode End ***");
	fflush(stdout);
	if (gUdpAudioSockFd >= 0) {
		close(gUdpAudioSockFd);
		gUdpAudioSockFd = -1;
	}
	CloseAudioDriver();
	AENC_SetThreadActive(false);
	if (gAudioStateZolSem)
		semp_post(gAudioStateZolSem);
	pthread_exit(nullptr);
}

int StartAudioThread(const char *codec, int channels, int bitrate, int samplerate,
		     const char *format, int audio_type)
{
	if (pthread_attr_init(&gAudioThreadAttributes) != 0) {
		puts("*** StartAudioThread(): failed to INIT AUDIO thread attributes !!!");
		return -1;
	}

	memset(&gAudioARGS, 0, sizeof(gAudioARGS));
	strncpy(gAudioARGS.codec, codec, sizeof(gAudioARGS.codec) - 1);
	gAudioARGS.channels = channels;
	gAudioARGS.bitrate = bitrate;
	gAudioARGS.samplerate = samplerate;
	strncpy(gAudioARGS.format, format, sizeof(gAudioARGS.format) - 1);
	gAudioARGS.audio_type = audio_type;

	if (!AENC_OpenEventPipe()) {
		puts("*** StartAudioThread(): failed to CREATE AUDIO thread !!!");
		return -1;
	}
	AENC_DrainEventPipe();
	AENC_SetThreadActive(true);
	if (pthread_create(&gAudioThreadId, &gAudioThreadAttributes, OMX_Audio_Encode,
			   &gAudioARGS) != 0) {
		AENC_SetThreadActive(false);
		puts("*** StartAudioThread(): failed to CREATE AUDIO thread !!!");
		return -1;
	}
	printf("*** StartAudioThread():  AUDIO thread created \n ");
	return 0;
}
