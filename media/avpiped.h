/*
 * The media pipeline daemon's shared state: the settings of the run, the
 * words and semaphores through which the control thread steers the
 * pipeline threads, and the entry points of those threads.
 *
 * Every shared word is one 32-bit int, read and written whole without a
 * lock; they are atomics so that a thread that sees a command also sees the
 * slot or source stored before it (release on store, acquire on load: the
 * default sequentially consistent order of std::atomic gives both).
 */
#ifndef MEDIA_AVPIPED_H
#define MEDIA_AVPIPED_H

#include <atomic>
#include <pthread.h>

#include "admin_commands.h"
#include "common/semp.h"
#include "zol_ports.h"

/* Settings of the run, owned by main for the life of the process. */
struct Args {
	char aac_codec[16];
	int aac_channels;
	int aac_bitrate;
	int aac_samplerate;
	char aac_format[16];
	int h264_framerate;
	int h264_bitrate;
	int h264_frames;
	int h264_width;
	int h264_height;
	int video_interlaced;
	int with_audio;
};
typedef Args IL_ARGS;

/* Command codes of the control datagram beyond those of admin_commands.h. */
enum {
	ZOLCMD_START_VIDEO_COMPONENT = 101,
	ZOLCMD_STOP_VIDEO_COMPONENT = 102,
	ZOLCMD_START_AUDIO_COMPONENT = 103,
	ZOLCMD_STOP_AUDIO_COMPONENT = 104,
	ZOLCMD_SWITCH_AUDIO_COMPONENT = 105,
};

/*
 * Shared words; the unit that defines each is named.
 *
 * gAdminCmd holds at most one pending command (-1 when idle).  The threads
 * other than the control thread only ever take a command back to -1, and
 * they do it with a compare-exchange from the value they served (13 in the
 * display path, 105 in the audio thread), so that a stop (9, 102) stored by
 * the control thread in between is never wiped out:
 *	int expected = ZOLCMD_SNAPSHOT;
 *	gAdminCmd.compare_exchange_strong(expected, -1);
 */
extern std::atomic<int> gAdminCmd;		       /* control.cpp */
extern std::atomic<int> gAdminSlot;		       /* control.cpp */
extern std::atomic<int> gZolStreamVideo;	       /* control.cpp */
extern std::atomic<int> gZolStreamAudio;	       /* control.cpp */
extern std::atomic<int> gAudioSource;		       /* control.cpp */
extern std::atomic<int> gWithAudio;		       /* args.cpp */
extern std::atomic<int> gIsVideoInOmxHandleFreeRegion; /* video thread unit */

/*
 * Video-state semaphore: posted once by the video output task when the
 * encoded stream flows, and once by the video thread when it ends, however
 * it ends.  Audio-state semaphore: posted by the audio thread after each
 * source switch and once when it ends.  Both are created by
 * StartAdminControlThread before any pipeline thread exists and live until
 * the process ends.
 */
extern semp_t *gVideoStateZolSem; /* control.cpp */
extern semp_t *gAudioStateZolSem; /* control.cpp */

/*
 * Snapshot semaphore: exists only while a snapshot thread runs (null
 * otherwise).  Post it only through SnapshotSemPost(), which does nothing
 * when there is none and holds the lock under which the snapshot thread
 * retires it, so that a post never lands on a destroyed semaphore.
 */
extern std::atomic<semp_t *> gSnapshotZolSem; /* snapshot.cpp */
void SnapshotSemPost();			      /* snapshot.cpp */

/* Snapshot frame buffer: one packed 4:2:2 frame (Y0 Cb Y1 Cr), no gaps. */
enum { ZOL_SNAPBUFF_SIZE = 1920 * 1080 * 4 };
extern unsigned char gSnapbuff[ZOL_SNAPBUFF_SIZE]; /* snapshot.cpp */

/* Thread handles of the most recently started threads. */
extern pthread_t gZolControlThreadId; /* control.cpp */
extern pthread_t gVideoThreadId;      /* video thread unit */
extern pthread_t gJpegThreadId;	      /* snapshot.cpp */
extern pthread_t gAudioThreadId;      /* audio.cpp */

/* Start-up and command line (args.cpp). */
int parse_args(int argc, char **argv, Args *args);
[[noreturn]] void usage(Args *args);

/* Control thread (control.cpp). */
int StartAdminControlThread(Args *pArgs);
void *IL_ClientAdminControlTask(void *ptArgs);

/*
 * Video thread (video thread unit): builds, runs and tears down the video
 * pipeline; returns 0 when the thread was created, -1 otherwise.  The thread
 * ends after a stop (9 or 102 in gAdminCmd, seen by the output task) or a
 * failure, and posts gVideoStateZolSem once as it ends.  The control thread
 * joins it after a stop, so the stop must end the pipeline even when the
 * encoder hands back no buffer (capture without signal, for example).
 */
int StartVideoThread(int width, int height, int interlaced, int rate, int bitrate);
void *OMX_Video_Encode(void *args);

/* Snapshot thread (snapshot.cpp). */
int StartJpegThread(int width, int height);
void *IL_ClientFrame2JpegTask(void *threadArg);

/* Audio thread (audio.cpp) and its capture device (alsa.cpp). */
int StartAudioThread(const char *codec, int channels, int bitrate, int samplerate,
		     const char *format, int audio_type);
void *OMX_Audio_Encode(void *args);
void SignalProcess(int sig);
void ShootALSA();

#endif
