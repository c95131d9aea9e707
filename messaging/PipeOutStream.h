/* Writes reply images into one FIFO. */
#ifndef PIPE_OUT_STREAM_H
#define PIPE_OUT_STREAM_H

#include <stdint.h>

/* Holds the descriptor; its owner opens and closes it. */
class PipeOutStream
{
public:
	explicit PipeOutStream(int fd = -1) : fd_(fd) {}
	virtual ~PipeOutStream() = default;

	int GetFd() const { return fd_; }
	void SetFd(int fd) { fd_ = fd; }

	/* Writes `size` bytes in one write: the byte count, or -1. */
	int Write(const uint8_t *buf, int size);

private:
	int fd_;
};

#endif
