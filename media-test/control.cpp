/*
 * Control thread: receives the control datagrams on 127.0.0.1:31415 and
 * turns each into changes of the shared words.  Nothing is answered.  It
 * starts and joins nothing: the video thread started it and joins it, main
 * joins the pipeline threads.
 */
#include "control.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

std::atomic<int> gAdminCmd{ -1 };
std::atomic<int> gAdminSlot{ 0 };
std::atomic<int> gZolStreamVideo{ 0 };
std::atomic<int> gZolStreamAudio{ 0 };

namespace
{

/*
 * The bitstream writer sees 9 at its next buffer and releases the video
 * thread into its teardown; the snapshot thread sees it at the post.
 */
void stop()
{
	puts("received ZOLCMD_STOP");
	gAdminCmd = ZOLCMD_STOP;
	gZolStreamVideo = 0;
	gZolStreamAudio = 0;
	if (gWithAudio.load() == 1)
		SignalProcess(2);
	sched_yield();
	if (gSnapshotZolSem)
		semp_post(gSnapshotZolSem);
}

} // namespace

bool AdminTestExecuteCommand(const unsigned char (&packet)[ADMIN_PACKET_SIZE])
{
	int code = AdminPacketWord(packet, 0);
	switch (code) {
	case ZOLCMD_STOP:
		stop();
		return false;
	case ZOLCMD_WRITE:
		puts("received ZOLCMD_WRITE");
		gAdminCmd = ZOLCMD_WRITE;
		break;
	default:
		if (!AdminExecuteStreamCommand(code, packet))
			printf("received admin cmd [0x%08X], ignoring it ...\n",
			       static_cast<unsigned int>(code));
		break;
	}
	return true;
}

void *IL_ClientAdminControlTask(void *arg)
{
	(void)arg;
	int fd = AdminSocketOpen(ZOL_ADMIN_PORT);

	/* Words that a short datagram does not reach keep the last values. */
	unsigned char packet[ADMIN_PACKET_SIZE] = {};
	for (;;) {
		ssize_t n = recv(fd, packet, sizeof(packet), 0);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0) {
			/* Nothing can stop the pipeline now but the end of the process. */
			if (fd >= 0)
				close(fd);
			return nullptr;
		}
		if (!AdminTestExecuteCommand(packet))
			break;
	}
	close(fd);
	pthread_exit(nullptr);
}
