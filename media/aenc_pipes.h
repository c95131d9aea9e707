/*
 * What the audio encoder's callbacks and the audio thread pass through
 * their pipes, in both daemons: event codes as four little-endian bytes,
 * buffer headers as the pointer itself (the pipe never leaves the process).
 */
#ifndef MEDIA_AENC_PIPES_H
#define MEDIA_AENC_PIPES_H

#include <OMX_Core.h>
#include <sys/types.h>

bool AENC_PipeWriteEvent(int fd, OMX_U32 code);
/* Returns the code, or -1 when none could be read. */
long AENC_PipeReadEvent(int fd);
bool AENC_PipeWriteHeader(int fd, OMX_BUFFERHEADERTYPE *header, ssize_t *written);
/* Null when no whole header could be read. */
OMX_BUFFERHEADERTYPE *AENC_PipeReadHeader(int fd);

#endif
