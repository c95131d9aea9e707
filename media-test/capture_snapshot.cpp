/*
 * Snapshot thread of the bench: waits for a capture frame that the capture
 * path grabbed into gSnapbuff and compresses it into the slot file that
 * gAdminSlot names.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/time.h>

#include "avpipe_test.h"
#include "nqPath.h"
#include "video/ilclient.h"
#include "zoljpeglib.h"

unsigned char gSnapbuff[AVPIPE_TEST_SNAPBUFF_SIZE];
semp_t *gSnapshotZolSem = nullptr;
pthread_t gJpegThreadId;
pthread_attr_t gJpegThreadAttributes;

/* Only encodes slower than this are reported. */
static const int32_t kSlowEncodeUs = 45000;

/* Microseconds of the wall clock in 32 bits; only differences are used. */
static uint32_t microsNow()
{
	struct timeval tv;
	gettimeofday(&tv, nullptr);
	return static_cast<uint32_t>(tv.tv_sec) * 1000000u + static_cast<uint32_t>(tv.tv_usec);
}

void *IL_ClientFrameCaptureWriteTask(void *arg)
{
	const IL_Client *app = static_cast<const IL_Client *>(arg);
	if (!app) {
		puts("bad <pIlClient> pointer in IL_ClientFrameCaptureWriteTask.");
		return nullptr;
	}

	/*
	 * The client goes with the chain's teardown, which this thread may
	 * outlive by one encode: what it needs of it is taken now.
	 */
	IL_CLIENT_COMP_PRIVATE *const capture = app->capILComp;
	const int width = static_cast<int>(app->nWidth);
	const int height = static_cast<int>(app->nHeight);
	const int bufferlen = width * height * 3 / 2;

	unsigned char *work = static_cast<unsigned char *>(malloc(static_cast<size_t>(bufferlen)));
	printf("*** (start) bufferlen: %d\n", bufferlen);
	if (!work) {
		puts("Error creating buffers in IL_ClientFrameCaptureWriteTask.");
		return nullptr;
	}
	/* A larger frame would be read past the end of the snapshot buffer. */
	if (bufferlen < 0 || static_cast<size_t>(bufferlen) > sizeof(gSnapbuff)) {
		printf("*** frame %dx%d does not fit the snapshot buffer, no snapshots ***\n",
		       width, height);
		free(work);
		return nullptr;
	}

	int slow = 0;
	for (;;) {
		semp_pend(gSnapshotZolSem);
		if (gAdminCmd.load() == ZOLCMD_STOP) {
			puts("FrameCaptureWriteTask - exiting ...");
			break;
		}

		uint32_t t1 = microsNow();
		memcpy(work, gSnapbuff, static_cast<size_t>(bufferlen));
		char name[64];
		snprintf(name, sizeof(name), "/mnt/zol/snapshots/slot%d.jpg", gAdminSlot.load());
		std::string path = nqPathResolve(name);
		if (!jpeg_enc_420SP(work, gSnapbuff, width, height, 90, path.c_str()))
			puts("*** jpeg_enc_yv12(...) returned 0/FALSE *** ");
		uint32_t t2 = microsNow();
		int32_t took = static_cast<int32_t>(t2 - t1);
		if (took > kSlowEncodeUs) {
			slow++;
			printf("jpeg[%02d:%05d] took: %08d usecs\n", gAdminSlot.load(), slow, took);
		}
	}

	free(work);
	return capture;
}
