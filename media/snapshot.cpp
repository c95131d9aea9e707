/*
 * Snapshot thread: waits for a frame that the display path grabbed into
 * gSnapbuff and compresses it into the slot file that gAdminSlot names.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/time.h>

#include "avpiped.h"
#include "nqPath.h"
#include "zoljpeglib.h"

struct Frame2JpegTaskArgs {
	int width;
	int height;
};

unsigned char gSnapbuff[ZOL_SNAPBUFF_SIZE];
std::atomic<semp_t *> gSnapshotZolSem{ nullptr };
pthread_t gJpegThreadId;

static Frame2JpegTaskArgs gJpegARGS;
static pthread_attr_t gJpegThreadAttributes;

/* Held by every poster and by the thread while it retires the semaphore. */
static std::mutex gSnapshotSemLock;

void SnapshotSemPost()
{
	std::lock_guard<std::mutex> guard(gSnapshotSemLock);
	semp_t *sem = gSnapshotZolSem.load();
	if (sem)
		semp_post(sem);
}

static void retireSnapshotSem()
{
	semp_t *sem;
	{
		std::lock_guard<std::mutex> guard(gSnapshotSemLock);
		sem = gSnapshotZolSem.exchange(nullptr);
	}
	if (sem) {
		semp_deinit(sem);
		delete sem;
	}
}

/* Microseconds of the wall clock in 32 bits; only differences are used. */
static uint32_t microsNow()
{
	struct timeval tv;
	gettimeofday(&tv, nullptr);
	return static_cast<uint32_t>(tv.tv_sec) * 1000000u + static_cast<uint32_t>(tv.tv_usec);
}

void *IL_ClientFrame2JpegTask(void *threadArg)
{
	const Frame2JpegTaskArgs *args = static_cast<const Frame2JpegTaskArgs *>(threadArg);
	unsigned char *work = nullptr;

	if (!args) {
		puts("bad <pFrame2JpegTaskArgs> pointer in IL_ClientFrame2JpegTask.");
		retireSnapshotSem();
		pthread_exit(nullptr);
	}

	{
		int bufferlen = args->width * args->height * 4;
		work = static_cast<unsigned char *>(malloc(static_cast<size_t>(bufferlen)));
		printf("*** (start) bufferlen: %d\n", bufferlen);
		if (!work) {
			puts("Error creating buffers in IL_ClientFrame2JpegTask.");
			retireSnapshotSem();
			pthread_exit(nullptr);
		}
	}

	int count = 0;
	for (;;) {
		semp_pend(gSnapshotZolSem.load());
		int cmd = gAdminCmd.load();
		if (cmd == ZOLCMD_STOP || cmd == ZOLCMD_STOP_VIDEO_COMPONENT) {
			puts("Frame2JpegTask - exiting ...");
			break;
		}

		uint32_t t1 = microsNow();
		char name[64];
		snprintf(name, sizeof(name), "/mnt/zol/snapshots/slot%d.jpg", gAdminSlot.load());
		std::string path = nqPathResolve(name);
		if (!jpeg_enc_422YUYV(work, gSnapbuff, args->width, args->height, 90, path.c_str()))
			puts("*** jpeg_enc_yv12(...) returned 0/FALSE *** ");
		uint32_t t2 = microsNow();
		count++;
		printf("jpeg[%02d:%05d] took: %08d usecs\n", gAdminSlot.load(), count,
		       static_cast<int32_t>(t2 - t1));
	}

	free(work);
	retireSnapshotSem();
	pthread_exit(nullptr);
}

int StartJpegThread(int width, int height)
{
	if (pthread_attr_init(&gJpegThreadAttributes) != 0) {
		puts("*** StartJpegThread(): failed to INIT JPEG thread attributes !!!");
		return -1;
	}

	/* A frame larger than the snapshot buffer would be read past its end. */
	if (width < 1 || height < 1 ||
	    static_cast<int64_t>(width) * height * 2 > ZOL_SNAPBUFF_SIZE) {
		printf("*** StartJpegThread(): frame %dx%d does not fit the snapshot buffer !!!\n",
		       width, height);
		return -1;
	}

	gJpegARGS.width = width;
	gJpegARGS.height = height;

	/*
	 * The semaphore exists before the thread does, so that a grab made
	 * before the thread first waits is not lost.
	 */
	semp_t *sem = new semp_t;
	semp_init(sem, 0);
	gSnapshotZolSem.store(sem);

	if (pthread_create(&gJpegThreadId, &gJpegThreadAttributes, IL_ClientFrame2JpegTask,
			   &gJpegARGS) != 0) {
		puts("*** StartJpegThread(): failed to CREATE JPEG thread !!!");
		retireSnapshotSem();
		return -1;
	}
	printf("*** StartJpegThread():  frame capture thread created \n ");
	return 0;
}
