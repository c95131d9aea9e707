/*
 * The firmware trace: when the environment variable ZOL_OMX_TRACE names a
 * file, every command, parameter, configuration and M3 configuration
 * message is appended to it as one line.
 */
#ifndef ZOL_PLATFORM_TRACE_H
#define ZOL_PLATFORM_TRACE_H

namespace zol::platform
{

class Trace
{
public:
	static bool enabled();
	static void line(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
};

} // namespace zol::platform

#endif
