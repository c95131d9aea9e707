/*
 * avpipe-test, the bench variant of the media pipeline daemon: its settings,
 * the words through which its control thread steers the other threads, and
 * the entry points of those threads.  The pipeline records, the connect
 * tasks, the M3 clients, the semaphore and the JPEG unit are the media
 * daemon's own (media/).
 *
 * Every shared word is one 32-bit int, read and written whole without a
 * lock; they are atomics so that a thread that sees a command also sees the
 * slot stored before it.
 */
#ifndef MEDIA_TEST_AVPIPE_TEST_H
#define MEDIA_TEST_AVPIPE_TEST_H

#include <atomic>
#include <pthread.h>

#include "admin_commands.h"
#include "common/semp.h"
#include "video/ilclient_params.h"
#include "zol_ports.h"

/* Settings of the run, owned by main for the life of the process. */
struct Args {
	char aac_outputfile[256];
	char aac_codec[16];
	int aac_channels;
	int aac_bitrate;
	int aac_samplerate;
	char aac_format[16];
	char h264_outputfile[256];
	int h264_framerate;
	int h264_bitrate;
	int h264_frames;
	int h264_width;
	int h264_height;
	int h264_interlaced;
	char h264_mode[16];
	int with_audio;
};

/* Fixed settings of the bench. */
enum {
	AVPIPE_TEST_VIDEO_BITRATE = 6000000,
	/* Encoded frames in one recording (code 10). */
	AVPIPE_TEST_RECORD_FRAMES = 1000,
};

/*
 * gAdminCmd holds at most one pending command (-1 when idle).  Threads other
 * than the control thread only take a command they served back to -1, with
 * a compare-exchange from that command, so that a stop (9) stored by the
 * control thread in between is never wiped out.
 */
extern std::atomic<int> gAdminCmd;	 /* control.cpp */
extern std::atomic<int> gAdminSlot;	 /* control.cpp */
extern std::atomic<int> gZolStreamVideo; /* control.cpp */
extern std::atomic<int> gZolStreamAudio; /* control.cpp */
extern std::atomic<int> gWithAudio;	 /* args.cpp */

/*
 * Snapshot semaphore: created by main before any thread starts and never
 * destroyed, so every post finds it.  Posted after each grab and by the
 * stop; the snapshot thread waits on it.
 */
extern semp_t *gSnapshotZolSem; /* snapshot.cpp */

/* One capture frame, semi-planar 4:2:0, as the capture buffer holds it. */
enum { AVPIPE_TEST_SNAPBUFF_SIZE = 1920 * 1080 * 3 / 2 };
extern unsigned char gSnapbuff[AVPIPE_TEST_SNAPBUFF_SIZE]; /* snapshot.cpp */

/* Threads started by main, and the snapshot thread of the video thread. */
extern pthread_t gVideoThreadId;	      /* main.cpp */
extern pthread_t gAudioThreadId;	      /* main.cpp */
extern pthread_attr_t gVideoThreadAttributes; /* main.cpp */
extern pthread_attr_t gAudioThreadAttributes; /* main.cpp */
extern pthread_t gJpegThreadId;		      /* snapshot.cpp */
extern pthread_attr_t gJpegThreadAttributes;  /* snapshot.cpp */

/* Command line (args.cpp): fills the record or ends the process with status 1. */
int parse_args(int argc, char **argv, Args *args);
[[noreturn]] void usage(Args *args);

/* Component parameter settings of the bench (params.cpp). */
extern const IL_ClientParamSettings gAvpipeTestParamSettings;

/* Video thread (encode_test.cpp); the argument is the Args record. */
void *OMX_Video_Encode_Test(void *args);

/* Control thread (control.cpp); the argument is not used. */
void *IL_ClientAdminControlTask(void *arg);

/* Bitstream writer (bitstream.cpp); the argument is the IL_Client. */
void *IL_ClientOutputBitStreamWriteTask(void *arg);

/* Snapshot thread (snapshot.cpp); the argument is the IL_Client. */
void *IL_ClientFrameCaptureWriteTask(void *arg);

/* Audio thread (aenc_test.cpp); the argument is the Args record. */
void *OMX_Audio_Encode_Test(void *args);

/*
 * Asks the audio thread to end; safe in a signal handler.  A request made
 * before the thread reads its events waits for it; after the thread has
 * ended it does nothing.
 */
void SignalProcess(int sig);

/*
 * Readies the audio thread's stop path before the thread is created: its
 * event pipe, which lives as long as the process.  Returns 0, or -1 when no
 * pipe can be had (the thread must then not be started).
 */
int AudioStopPathOpen();

#endif
