#include "nqMsgQueue.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

namespace
{

/* The device's kernel gives the n-th queue since boot (from 0) this id. */
constexpr long kDeviceIdStep = 32769;

const char *const kNextIdFile = "/proc/sys/kernel/msg_next_id";

/* Number of queues that exist now, or -1. */
int queuesInUse()
{
	FILE *f = fopen("/proc/sysvipc/msg", "re");
	if (f) {
		int lines = 0;
		int c;
		while ((c = getc(f)) != EOF) {
			if (c == '\n')
				lines++;
		}
		fclose(f);
		/* The first line is the column header. */
		if (lines > 0)
			return lines - 1;
	}

	struct msginfo info;
	memset(&info, 0, sizeof(info));
	if (msgctl(0, MSG_INFO, reinterpret_cast<struct msqid_ds *>(&info)) < 0)
		return -1;
	/* For MSG_INFO, msgpool counts the queues in use. */
	return info.msgpool;
}

bool writeNextId(long id)
{
	int fd = open(kNextIdFile, O_WRONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	char text[32];
	int len = snprintf(text, sizeof(text), "%ld", id);
	bool ok = write(fd, text, len) == len;
	close(fd);
	return ok;
}

} /* namespace */

int nqMsgQueueCreate(key_t key, int mode)
{
	if (key != IPC_PRIVATE) {
		int id = msgget(key, mode & 0777);
		if (id >= 0)
			return id;
		if (errno != ENOENT)
			return -1;
	}

	int n = access(kNextIdFile, W_OK) == 0 ? queuesInUse() : -1;
	if (n >= 0 && writeNextId(kDeviceIdStep * n)) {
		int id = msgget(key, IPC_CREAT | mode);
		/* The kernel forgets the wish only when it used it. */
		writeNextId(-1);
		if (id >= 0)
			return id;
	}
	return msgget(key, IPC_CREAT | mode);
}
