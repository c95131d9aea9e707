/*
 * avpipe-test: the bench variant of the media pipeline daemon.  Configures
 * the M3 co-processors, starts the audio thread (when asked for) and the
 * video thread, and waits for both; the video thread starts the control
 * thread once its chain runs.
 */
#include <OMX_Core.h>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sched.h>

#include "avpipe_test.h"
#include "m3_startup.h"

pthread_t gVideoThreadId;
pthread_t gAudioThreadId;
pthread_attr_t gVideoThreadAttributes;
pthread_attr_t gAudioThreadAttributes;

namespace
{

struct AttributeTexts {
	const char *init;
	const char *explicitSched;
	const char *fifo;
	const char *priority;
	/* Announcements before each step, or null. */
	const char *announceInit;
	const char *announceInherit;
	const char *announcePolicy;
	const char *announceParam;
};

const AttributeTexts kAudioTexts = {
	"*** Failed to INIT Audio Thread Attributes",
	"*** Failed to set EXPLICT_SCHED on Audio Thread Attributes",
	"*** Failed to set SCHED_FIFO on Audio Thread Attributes",
	"*** Failed to set PRIORITY on Audio Thread Attributes",
	"*** pthread_attr_init(audio) ***",
	"*** pthread_attr_setinheritsched(audio) ***",
	"*** pthread_attr_setschedpolicy(audio) ***",
	"*** pthread_attr_setschedparam(audio) ***",
};

const AttributeTexts kVideoTexts = {
	"*** Failed to INIT Video Thread Attributes",
	"*** Failed to set EXPLICT_SCHED on Video Thread Attributes",
	"*** Failed to set SCHED_FIFO on Video Thread Attributes",
	"*** Failed to set PRIORITY on Video Thread Attributes",
	nullptr,
	nullptr,
	nullptr,
	nullptr,
};

void announce(const char *line)
{
	if (line)
		puts(line);
}

/*
 * The real-time attributes of the device's pipeline threads.  They are
 * prepared, then set back to the defaults before the thread is created:
 * a SCHED_FIFO thread that spins on the simulated components would starve
 * the rest of a host.
 */
void prepareAttributes(pthread_attr_t *attr, const AttributeTexts &texts)
{
	announce(texts.announceInit);
	if (pthread_attr_init(attr) != 0) {
		puts(texts.init);
		return;
	}
	announce(texts.announceInherit);
	if (pthread_attr_setinheritsched(attr, PTHREAD_EXPLICIT_SCHED) != 0)
		puts(texts.explicitSched);
	announce(texts.announcePolicy);
	if (pthread_attr_setschedpolicy(attr, SCHED_FIFO) != 0)
		puts(texts.fifo);
	announce(texts.announceParam);
	struct sched_param param = {};
	param.sched_priority = sched_get_priority_max(SCHED_FIFO) - 6;
	if (pthread_attr_setschedparam(attr, &param) != 0)
		puts(texts.priority);
	pthread_attr_destroy(attr);
}

bool startThread(pthread_t *id, pthread_attr_t *attr, void *(*body)(void *), Args *args)
{
	pthread_attr_init(attr);
	return pthread_create(id, attr, body, args) == 0;
}

} // namespace

int main(int argc, char **argv)
{
	/* A log file or pipe on standard output still gets whole lines. */
	setvbuf(stdout, nullptr, _IOLBF, 0);

	signal(SIGINT, SignalProcess);

	Args args = {};
	parse_args(argc, argv, &args);

	gSnapshotZolSem = new semp_t;
	semp_init(gSnapshotZolSem, 0);

	puts("===============================");
	puts("Avpipe-test ");
	fflush(stdout);

	OMX_Init();

	M3SendStartUpConfig(args.h264_width, args.h264_height, args.h264_interlaced);

	const bool withAudio = args.with_audio == 1;
	bool audioStarted = false;
	if (withAudio) {
		prepareAttributes(&gAudioThreadAttributes, kAudioTexts);
		puts("*** pthread_attr_create(audio) ***");
		audioStarted = AudioStopPathOpen() == 0 &&
			       startThread(&gAudioThreadId, &gAudioThreadAttributes,
					   OMX_Audio_Encode_Test, &args);
		if (!audioStarted)
			puts("*** Audio Thread creation failed *** !!!");
	}

	prepareAttributes(&gVideoThreadAttributes, kVideoTexts);
	bool videoStarted =
		startThread(&gVideoThreadId, &gVideoThreadAttributes, OMX_Video_Encode_Test, &args);
	if (!videoStarted)
		puts("*** Video Thread creation failed *** !!!");

	if (withAudio) {
		puts("*** waiting on pthread_join(audio) ***");
		if (audioStarted)
			pthread_join(gAudioThreadId, nullptr);
	}
	puts("*** waiting on pthread_join(video) ***");
	if (videoStarted)
		pthread_join(gVideoThreadId, nullptr);

	OMX_Deinit();
	puts("*** DONE (main) !!!! ***");
	fflush(stdout);
	return 0;
}
