/*
 * Control thread: the only way into the daemon once it runs.  It receives
 * the control datagrams on 127.0.0.1:31415 and turns each into changes of
 * the shared words and into starts, stops and joins of the pipeline
 * threads.  Nothing is ever answered.
 */
#include "control.h"

#include <cerrno>
#include <cstdio>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

std::atomic<int> gAdminCmd{ -1 };
std::atomic<int> gAdminSlot{ 0 };
std::atomic<int> gZolStreamVideo{ 0 };
std::atomic<int> gZolStreamAudio{ 0 };
std::atomic<int> gAudioSource{ 1 };
semp_t *gVideoStateZolSem = nullptr;
semp_t *gAudioStateZolSem = nullptr;
pthread_t gZolControlThreadId;

static pthread_attr_t gZolControlThreadAttributes;

namespace
{

constexpr int kVideoBitrate = 3000000;

/*
 * A pipeline thread may end on its own (a failed set-up, an end of stream,
 * an encoder error).  Such a thread is joined here, and the end post it
 * left on its state semaphore is dropped, so that the next start neither
 * waits for a post that will never come nor runs beside a live thread.
 */
void reapEnded(bool *live, pthread_t thread, semp_t *stateSem)
{
	if (*live && pthread_tryjoin_np(thread, nullptr) == 0) {
		*live = false;
		semp_reset(stateSem);
	}
}

void joinJpegThread(AdminPipelines *live)
{
	if (live->jpeg) {
		pthread_join(gJpegThreadId, nullptr);
		live->jpeg = false;
	}
}

void startVideoPipeline(int width, int height, int interlaced, int rate, AdminPipelines *live)
{
	live->jpeg = StartJpegThread(width, height) == 0;
	live->video = StartVideoThread(width, height, interlaced, rate, kVideoBitrate) == 0;
}

void startAudioThread(const Args *args, int audioType, AdminPipelines *live)
{
	live->audio = StartAudioThread(args->aac_codec, args->aac_channels, args->aac_bitrate,
				       args->aac_samplerate, args->aac_format, audioType) == 0;
}

void startVideoComponent(const unsigned char (&packet)[ADMIN_PACKET_SIZE], AdminPipelines *live)
{
	puts("received ZOLCMD_START_VIDEO_COMPONENT");
	reapEnded(&live->video, gVideoThreadId, gVideoStateZolSem);
	if (live->video) {
		/* One pipeline at a time on the one capture and display. */
		puts("*** video pipeline is running, start ignored ***");
		return;
	}

	/* Also lifts a 102 left from the last stop. */
	gAdminCmd = ZOLCMD_START_VIDEO_COMPONENT;
	if (live->jpeg) {
		/* The video thread ended on its own: its snapshot thread goes too. */
		gAdminCmd = ZOLCMD_STOP_VIDEO_COMPONENT;
		SnapshotSemPost();
		joinJpegThread(live);
		gAdminCmd = ZOLCMD_START_VIDEO_COMPONENT;
	}
	startVideoPipeline(AdminPacketWord(packet, 1), AdminPacketWord(packet, 2),
			   AdminPacketWord(packet, 3), AdminPacketWord(packet, 4), live);
}

void stopVideoComponent(AdminPipelines *live)
{
	puts("received ZOLCMD_STOP_VIDEO_COMPONENT");
	/* A stop never overtakes a pipeline that is still being built. */
	if (live->video)
		semp_pend(gVideoStateZolSem);
	gAdminCmd = ZOLCMD_STOP_VIDEO_COMPONENT;
	gZolStreamVideo = 0;
	SnapshotSemPost();
	sched_yield();
	puts("*** waiting on pthread_join(video) ***");
	if (live->video) {
		pthread_join(gVideoThreadId, nullptr);
		live->video = false;
		/* Its end post, if the stream-flowing post came first. */
		semp_reset(gVideoStateZolSem);
	}
	puts("*** waiting on pthread_join(jpeg) ***");
	joinJpegThread(live);
	puts("*** done waiting on video threads ***");
}

void startAudioComponent(const Args *args, const unsigned char (&packet)[ADMIN_PACKET_SIZE],
			 AdminPipelines *live)
{
	puts("received ZOLCMD_START_AUDIO_COMPONENT");
	gAdminCmd = ZOLCMD_START_AUDIO_COMPONENT;
	reapEnded(&live->audio, gAudioThreadId, gAudioStateZolSem);
	if (live->audio) {
		/* The audio unit's records exist once. */
		puts("*** audio pipeline is running, start ignored ***");
		return;
	}
	startAudioThread(args, AdminPacketWord(packet, 1), live);
}

void joinAudioThread(AdminPipelines *live)
{
	SignalProcess(2);
	sched_yield();
	puts("*** waiting on pthread_join(audio) ***");
	pthread_join(gAudioThreadId, nullptr);
	live->audio = false;
	semp_reset(gAudioStateZolSem);
}

void stopAudioComponent(AdminPipelines *live)
{
	puts("received ZOLCMD_STOP_AUDIO_COMPONENT");
	gAdminCmd = ZOLCMD_STOP_AUDIO_COMPONENT;
	gZolStreamAudio = 0;
	sched_yield();
	if (live->audio)
		joinAudioThread(live);
	puts("*** done waiting on audio threads ***");
}

void switchAudioComponent(const unsigned char (&packet)[ADMIN_PACKET_SIZE], AdminPipelines *live)
{
	puts("received ZOLCMD_SWITCH_AUDIO_COMPONENT");
	gAudioSource = AdminPacketWord(packet, 1);
	gAdminCmd = ZOLCMD_SWITCH_AUDIO_COMPONENT;
	reapEnded(&live->audio, gAudioThreadId, gAudioStateZolSem);
	if (live->audio) {
		/* A capture read blocked in the audio thread returns at once. */
		ShootALSA();
		semp_pend(gAudioStateZolSem);
	}
}

void stopPipelines(AdminPipelines *live)
{
	gAdminCmd = ZOLCMD_STOP;
	gZolStreamVideo = 0;
	gZolStreamAudio = 0;
	SnapshotSemPost();
	sched_yield();
	puts("*** waiting on pthread_join(video) ***");
	if (live->video) {
		pthread_join(gVideoThreadId, nullptr);
		live->video = false;
	}
	/* The post above woke the snapshot thread, which leaves on the stop. */
	puts("*** waiting on pthread_join(jpeg) ***");
	joinJpegThread(live);
	if (live->audio)
		joinAudioThread(live);
}

void stopDaemon(AdminPipelines *live)
{
	puts("received ZOLCMD_STOP");
	stopPipelines(live);
}

} // namespace

void AdminStartPipelines(const Args *args, AdminPipelines *live)
{
	startVideoPipeline(args->h264_width, args->h264_height, args->video_interlaced,
			   args->h264_framerate, live);
	if (args->with_audio)
		startAudioThread(args, args->with_audio, live);
}

bool AdminExecuteCommand(const Args *args, const unsigned char (&packet)[ADMIN_PACKET_SIZE],
			 AdminPipelines *live)
{
	int code = AdminPacketWord(packet, 0);
	switch (code) {
	case ZOLCMD_STOP:
		stopDaemon(live);
		return false;
	case ZOLCMD_START_VIDEO_COMPONENT:
		startVideoComponent(packet, live);
		break;
	case ZOLCMD_STOP_VIDEO_COMPONENT:
		stopVideoComponent(live);
		break;
	case ZOLCMD_START_AUDIO_COMPONENT:
		startAudioComponent(args, packet, live);
		break;
	case ZOLCMD_STOP_AUDIO_COMPONENT:
		stopAudioComponent(live);
		break;
	case ZOLCMD_SWITCH_AUDIO_COMPONENT:
		switchAudioComponent(packet, live);
		break;
	default:
		if (!AdminExecuteStreamCommand(code, packet))
			printf("received admin cmd [0x%08X], ignoring it ...\n",
			       static_cast<unsigned int>(code));
		break;
	}
	return true;
}

void *IL_ClientAdminControlTask(void *ptArgs)
{
	const Args *args = static_cast<const Args *>(ptArgs);
	AdminPipelines live;

	int fd = AdminSocketOpen(ZOL_ADMIN_PORT);
	AdminStartPipelines(args, &live);

	/* Words that a short datagram does not reach keep the last values. */
	unsigned char packet[ADMIN_PACKET_SIZE] = {};
	for (;;) {
		ssize_t n = recv(fd, packet, sizeof(packet), 0);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0) {
			/*
			 * The daemon ends here too.  Its pipelines stop first, as
			 * for the stop command: a process that ends with threads
			 * still inside the OpenMAX IL stack dies at its exit.
			 */
			if (fd >= 0)
				close(fd);
			stopPipelines(&live);
			return nullptr;
		}
		if (!AdminExecuteCommand(args, packet, &live))
			break;
	}
	if (fd >= 0)
		close(fd);
	pthread_exit(nullptr);
}

int StartAdminControlThread(Args *pArgs)
{
	int attrFailed = pthread_attr_init(&gZolControlThreadAttributes);
	if (attrFailed)
		puts("*** StartAdminControlThread(): failed to INIT ADMIN-CONTROL thread "
		     "attributes "
		     "!!!");

	gVideoStateZolSem = new semp_t;
	semp_init(gVideoStateZolSem, 0);
	gAudioStateZolSem = new semp_t;
	semp_init(gAudioStateZolSem, 0);

	if (attrFailed)
		return -1;
	if (pthread_create(&gZolControlThreadId, &gZolControlThreadAttributes,
			   IL_ClientAdminControlTask, pArgs) != 0) {
		puts("*** StartAdminControlThread(): failed to CREATE ADMIN-CONTROL thread !!!");
		return -1;
	}
	printf("*** StartAdminControlThread():  ADMIN-CONTROL thread created \n ");
	fflush(stdout);
	return 0;
}
