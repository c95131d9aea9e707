/* Whole-message reads and writes on the pipes of the video pipeline. */
#ifndef MEDIA_VIDEO_ILCLIENT_PIPE_H
#define MEDIA_VIDEO_ILCLIENT_PIPE_H

#include <stddef.h>

/*
 * One write(2) of the whole object, again after a signal; true when every
 * byte went.  Objects stay below PIPE_BUF, so concurrent writers of one
 * pipe never interleave.
 */
bool IL_ClientPipeWrite(int fd, const void *data, size_t size);

/* Reads one whole object; false on end of file or an error. */
bool IL_ClientPipeRead(int fd, void *data, size_t size);

#endif
