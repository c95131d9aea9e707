/* SPDX-License-Identifier: GPL-2.0 */
#ifndef ZOL_TOOLS_UNIQUE_FD_H
#define ZOL_TOOLS_UNIQUE_FD_H

#include <unistd.h>

/* Owns one file descriptor and closes it when it goes out of scope. */
class UniqueFd
{
public:
	explicit UniqueFd(int fd = -1) : fd_(fd) {}
	~UniqueFd() { reset(); }

	UniqueFd(const UniqueFd &) = delete;
	UniqueFd &operator=(const UniqueFd &) = delete;

	int get() const { return fd_; }
	bool isValid() const { return fd_ >= 0; }

	/* Hands the descriptor to the caller, e.g. to check what close() says. */
	int release()
	{
		int fd = fd_;
		fd_ = -1;
		return fd;
	}

	void reset(int fd = -1)
	{
		if (fd_ >= 0)
			close(fd_);
		fd_ = fd;
	}

private:
	int fd_;
};

#endif /* ZOL_TOOLS_UNIQUE_FD_H */
