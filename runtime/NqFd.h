/* An owned file descriptor, closed with its owner. */
#ifndef NQ_FD_H
#define NQ_FD_H

#include <unistd.h>

class NqFd
{
public:
	explicit NqFd(int fd = -1) : fd_(fd) {}
	~NqFd() { reset(); }

	NqFd(const NqFd &) = delete;
	NqFd &operator=(const NqFd &) = delete;

	int get() const { return fd_; }
	bool valid() const { return fd_ >= 0; }

	/* Closes now and gives close's result, which can carry a late write error. */
	int release()
	{
		int rc = fd_ >= 0 ? close(fd_) : 0;
		fd_ = -1;
		return rc;
	}

	/* Closes what it holds and takes `fd` in its place. */
	void reset(int fd = -1)
	{
		if (fd_ >= 0)
			close(fd_);
		fd_ = fd;
	}

private:
	int fd_;
};

#endif
