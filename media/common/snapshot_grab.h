/*
 * The snapshot grab both daemons make on a connect task: while a snapshot
 * is pending (13 in the command word) the frame passing by is copied, as
 * much of it as fits, into the snapshot buffer, and the request is taken
 * back.  The copy is made while the host owns the buffer, before it goes
 * on to the next component.
 */
#ifndef MEDIA_COMMON_SNAPSHOT_GRAB_H
#define MEDIA_COMMON_SNAPSHOT_GRAB_H

#include <OMX_Core.h>
#include <atomic>
#include <cstddef>

/*
 * True when a frame was grabbed: the caller then wakes its snapshot thread.
 * Only the snapshot is taken back: a stop stored meanwhile stays.
 */
bool SnapshotGrabFrame(std::atomic<int> &adminCmd, const OMX_BUFFERHEADERTYPE *frame,
		       unsigned char *snapbuff, size_t size);

#endif
