/*
 * Wraps an owned descriptor in a stdio_filebuf; with fd < 0 the stream has no buffer and fails.
 */
#include "zolLogFile.h"

namespace zol
{

LogFile::LogFile(int fd) : std::ostream(nullptr)
{
	if (fd < 0)
		return;
	buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios_base::out);
	rdbuf(buffer_.get());
}

LogFile::~LogFile()
{
	if (buffer_)
		flush();
	rdbuf(nullptr);
}

} /* namespace zol */
