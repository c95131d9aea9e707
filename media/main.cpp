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
#include "m3_startup.h"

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

	M3SendStartUpConfig(args.h264_width, args.h264_height, args.video_interlaced);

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
