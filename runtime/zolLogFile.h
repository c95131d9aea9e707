/* The output file of the stream log. */
#ifndef ZOL_LOG_FILE_H
#define ZOL_LOG_FILE_H

#include <ext/stdio_filebuf.h>
#include <memory>
#include <ostream>

namespace zol
{

/*
 * An output stream over a descriptor that the log opened itself (with
 * O_NOFOLLOW and O_CLOEXEC, which std::ofstream cannot ask for).  Without a
 * descriptor the stream stays in its failed state and drops every write.
 */
class LogFile : public std::ostream
{
public:
	/* Takes ownership of `fd`; -1 gives a failed stream. */
	explicit LogFile(int fd);
	~LogFile() override;

private:
	std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer_;
};

} /* namespace zol */

#endif
