/*
 * Encodes the messages of the audio client's pipes: event codes as four bytes low byte first,
 * buffer headers as the raw pointer value, each read or written in a single call.
 */
#include "aenc_pipes.h"

#include <unistd.h>

bool AENC_PipeWriteEvent(int fd, OMX_U32 code)
{
	unsigned char bytes[4] = { static_cast<unsigned char>(code),
				   static_cast<unsigned char>(code >> 8),
				   static_cast<unsigned char>(code >> 16),
				   static_cast<unsigned char>(code >> 24) };
	// A negative fd, as with no event pipe open, fails without writing.
	return fd >= 0 && write(fd, bytes, sizeof(bytes)) == static_cast<ssize_t>(sizeof(bytes));
}

long AENC_PipeReadEvent(int fd)
{
	unsigned char bytes[4];
	// A short or failed read, including one on an empty non-blocking pipe, gives -1, never a code.
	if (read(fd, bytes, sizeof(bytes)) != static_cast<ssize_t>(sizeof(bytes)))
		return -1;
	return static_cast<long>(
		static_cast<OMX_U32>(bytes[0]) | static_cast<OMX_U32>(bytes[1]) << 8 |
		static_cast<OMX_U32>(bytes[2]) << 16 | static_cast<OMX_U32>(bytes[3]) << 24);
}

bool AENC_PipeWriteHeader(int fd, OMX_BUFFERHEADERTYPE *header, ssize_t *written)
{
	*written = write(fd, &header, sizeof(header));
	return *written == static_cast<ssize_t>(sizeof(header));
}

OMX_BUFFERHEADERTYPE *AENC_PipeReadHeader(int fd)
{
	OMX_BUFFERHEADERTYPE *header = nullptr;
	if (read(fd, &header, sizeof(header)) != static_cast<ssize_t>(sizeof(header)))
		return nullptr;
	return header;
}
