/*
 * Control thread: receives the control datagrams on 127.0.0.1:31415 and
 * turns each into changes of the shared words.  Nothing is answered.  It
 * starts and joins nothing: the video thread started it and joins it, main
 * joins the pipeline threads.
 */
#include "control.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include "msgq_config.h"

std::atomic<int> gAdminCmd{ -1 };
std::atomic<int> gAdminSlot{ 0 };
std::atomic<int> gZolStreamVideo{ 0 };
std::atomic<int> gZolStreamAudio{ 0 };

namespace
{

int32_t word(const unsigned char (&packet)[ADMIN_PACKET_SIZE], unsigned int index)
{
	const unsigned char *p = packet + 4 * index;
	return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
				    static_cast<uint32_t>(p[2]) << 16 |
				    static_cast<uint32_t>(p[3]) << 24);
}

void applyNewConfig(const unsigned char (&packet)[ADMIN_PACKET_SIZE])
{
	puts("+++ got ZOLCMD_APPLYNEWCFG +++");
	gAdminCmd = ZOLCMD_APPLYNEWCFG;
	ConfigMsgQ cfg = {};
	/* The datagram carries the interval before the interlace flag. */
	cfg.frameWidth = word(packet, 1);
	cfg.frameHeight = word(packet, 2);
	cfg.frameInterval = word(packet, 3);
	cfg.isInterlaced = word(packet, 4);
	cfg.videoDetected = word(packet, 5);
	configureConfigMsgQClient(2, &cfg);
}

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

int openAdminSocket()
{
	int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
	if (fd < 0) {
		puts("error on admin socket(...) call ");
		fd = -1;
	}
	if (fd > 0) {
		int yes = 1;
		if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes)) < 0) {
			puts("error on admin setsocketopt(...,SO_REUSEADDR,...) call ");
			close(fd);
			fd = -1;
		}
	}
	if (fd > 0) {
		struct sockaddr_in addr = {};
		addr.sin_family = AF_INET;
		addr.sin_port = htons(ZOL_ADMIN_PORT);
		addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		if (bind(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof(addr)) < 0) {
			puts("error on admin bind(...) call ");
			close(fd);
			fd = -1;
		}
	}
	if (fd < 1)
		puts("something is very wrong. see earlier error traces");
	return fd;
}

} // namespace

bool AdminTestExecuteCommand(const unsigned char (&packet)[ADMIN_PACKET_SIZE])
{
	int code = word(packet, 0);
	switch (code) {
	case ZOLCMD_START:
		puts("received ZOLCMD_START");
		gZolStreamVideo = 1;
		gZolStreamAudio = 1;
		break;
	case ZOLCMD_STOP:
		stop();
		return false;
	case ZOLCMD_WRITE:
		puts("received ZOLCMD_WRITE");
		gAdminCmd = ZOLCMD_WRITE;
		break;
	case ZOLCMD_STARTA:
		puts("received ZOLCMD_STARTA");
		gZolStreamAudio = 1;
		break;
	case ZOLCMD_STARTV:
		puts("received ZOLCMD_STARTV");
		gZolStreamVideo = 1;
		break;
	case ZOLCMD_SNAPSHOT:
		/* The slot first: whoever sees 13 sees its slot. */
		gAdminSlot = word(packet, 1);
		gAdminCmd = ZOLCMD_SNAPSHOT;
		break;
	case ZOLCMD_STOPA:
		puts("received ZOLCMD_STOPA");
		gZolStreamAudio = 0;
		break;
	case ZOLCMD_STOPV:
		puts("received ZOLCMD_STOPV");
		gZolStreamVideo = 0;
		break;
	case ZOLCMD_APPLYNEWCFG:
		applyNewConfig(packet);
		break;
	default:
		printf("received admin cmd [0x%08X], ignoring it ...\n",
		       static_cast<unsigned int>(code));
		break;
	}
	return true;
}

void *IL_ClientAdminControlTask(void *arg)
{
	(void)arg;
	int fd = openAdminSocket();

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
