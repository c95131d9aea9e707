/*
 * avpiped: the media pipeline daemon.  Configures the M3 co-processors,
 * starts the control thread and waits for it; the pipelines run in the
 * threads that the control thread starts.
 */
#include <OMX_Core.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "avpiped.h"
#include "msgq.h"
#include "msgq_config.h"

int main(int argc, char **argv)
{
	/* Nothing inherited from the starting shell stays open. */
	for (int fd = 3; fd < 256; fd++)
		close(fd);

	/* The log is a file or a pipe when ctrld starts us: keep it line by line. */
	setvbuf(stdout, nullptr, _IOLBF, 0);

	errno = 0;
	signal(SIGINT, SignalProcess);

	Args args = {};
	parse_args(argc, argv, &args);

	puts("===============================");
	puts("Avpiped");
	fflush(stdout);

	OMX_Init();

	ConfigureUIA uia = {};
	uia.enableAnalysisEvents = 0;
	uia.debugLevel = 1;
	uia.enableStatusLogger = 1;
	configureUiaLoggerClient(2, &uia);
	configureUiaLoggerClient(1, &uia);

	ConfigMsgQ capture = {};
	capture.frameWidth = args.h264_width;
	capture.frameHeight = args.h264_height;
	capture.isInterlaced = args.video_interlaced;
	capture.frameInterval = 16666;
	capture.videoDetected = 1;
	configureConfigMsgQClient(2, &capture);

	/* Without a control thread there is no handle to wait for. */
	int started = StartAdminControlThread(&args);

	puts("*** waiting on pthread_join(admin) ***");
	if (started == 0)
		pthread_join(gZolControlThreadId, nullptr);

	OMX_Deinit();
	puts("*** DONE (main) !!!! ***");
	fflush(stdout);
	return 0;
}
