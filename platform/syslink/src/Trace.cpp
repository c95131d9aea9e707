#include "Trace.h"

#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace zol::platform
{

static const char *tracePath()
{
	const char *path = getenv("ZOL_OMX_TRACE");
	return path && *path ? path : nullptr;
}

bool Trace::enabled()
{
	return tracePath() != nullptr;
}

/*
 * The file is opened for each line, so a test may point the trace at a
 * new file at any time; lines are rare (commands and settings, not frames).
 */
void Trace::line(const char *fmt, ...)
{
	const char *path = tracePath();
	if (!path)
		return;

	va_list ap;
	va_start(ap, fmt);
	char small[512];
	int n = vsnprintf(small, sizeof(small), fmt, ap);
	va_end(ap);
	if (n < 0)
		return;

	std::string text;
	if (static_cast<size_t>(n) < sizeof(small)) {
		text.assign(small, n);
	} else {
		text.resize(n + 1);
		va_start(ap, fmt);
		vsnprintf(&text[0], text.size(), fmt, ap);
		va_end(ap);
		text.resize(n);
	}
	text += '\n';

	int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
	if (fd < 0)
		return;
	/* One write per line keeps concurrent lines whole. */
	ssize_t ignored = write(fd, text.data(), text.size());
	(void)ignored;
	close(fd);
}

} // namespace zol::platform
