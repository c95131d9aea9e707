/*
 * Copies the pending snapshot frame, cut to the buffer's size: a 2000-byte frame going into a
 * 1500-byte buffer gives its first 1500 bytes.
 */
#include "common/snapshot_grab.h"

#include <cstring>

#include "admin_commands.h"

bool SnapshotGrabFrame(std::atomic<int> &adminCmd, const OMX_BUFFERHEADERTYPE *frame,
		       unsigned char *snapbuff, size_t size)
{
	if (adminCmd.load() != ZOLCMD_SNAPSHOT)
		return false;
	size_t n = frame->nFilledLen;
	if (n > size)
		n = size;
	memcpy(snapbuff, frame->pBuffer, n);
	int expected = ZOLCMD_SNAPSHOT;
	adminCmd.compare_exchange_strong(expected, -1);
	return true;
}
