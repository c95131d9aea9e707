/*
 * Audio thread: captures PCM (alsa.cpp), has the DSP encoder component
 * turn it into AAC and sends each encoded buffer to 127.0.0.1:27183 while
 * the audio stream flag is set.  The component's callbacks only write into
 * pipes; the thread makes every component call.
 */
#include "audio.h"
#include "common/aenc_run.h"
#include "video/ilclient.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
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

/* The video thread creates or frees its component handles: no component call meanwhile. */
void waitOutHandleRegion()
{
	while (gIsVideoInOmxHandleFreeRegion.load())
		sched_yield();
}

/* A pending source switch reopens the capture device; false when that fails. */
bool switchSource()
{
	if (!AudioSwitchBegin())
		return true;
	gAudioARGS.audio_type = gAudioSource.load();
	if (ConfigureAudioDriver(gAudioARGS.channels, gAudioARGS.samplerate, 1024,
				 gAudioARGS.audio_type) != OMX_ErrorNone) {
		puts("Audio driver configuration/change ***failed*** ");
		return false;
	}
	printf("Audio driver configuration changed. Source: %d \n", gAudioARGS.audio_type);
	if (gAudioStateZolSem)
		semp_post(gAudioStateZolSem);
	return true;
}

/* A buffer that comes back still stamped was returned without new data. */
void checkStamp(const OMX_BUFFERHEADERTYPE *out)
{
	if (out->nAllocLen >= 4 && getLe32(out->pBuffer) == kStamp)
		fputs("coffee stain: 2\n", stderr);
}

void stamp(OMX_BUFFERHEADERTYPE *out)
{
	if (out->nAllocLen >= 4)
		putLe32(out->pBuffer, kStamp);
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
	const AENC_LoopSteps loop = {
		&gZolStreamAudio, waitOutHandleRegion, switchSource, checkStamp, stamp, nullptr
	};
	AENC_Client *client = nullptr;

	port_sem = new semp_t;
	semp_init(port_sem, 0);
	state_sem = new semp_t;
	semp_init(state_sem, 0);

	/* Steps 1 to 10, and step 11 when a component handle was had. */
	client = static_cast<AENC_Client *>(calloc(1, sizeof(AENC_Client)));
	if (client && AENC_RunEncoder(client, settings, steps, loop) &&
	    OMX_FreeHandle(client->pHandle) == OMX_ErrorNone) {
		puts("AUDIO: after OMX_FreeHandle()");
		AENC_DestroySem(&port_sem);
		AENC_DestroySem(&state_sem);
	}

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
