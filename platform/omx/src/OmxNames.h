/*
 * Names of indexes, errors, states and commands, and the key fields of
 * each record, for the trace and the fault switches.
 */
#ifndef ZOL_PLATFORM_OMXNAMES_H
#define ZOL_PLATFORM_OMXNAMES_H

#include <OMX_Core.h>

#include <string>

namespace zol::platform
{

class OmxNames
{
public:
	static const char *index(OMX_INDEXTYPE index);
	static const char *error(OMX_ERRORTYPE error);
	static const char *state(OMX_U32 state);
	static const char *command(OMX_COMMANDTYPE command);
	/* "key=value ..." of the record's fields that matter. */
	static std::string describe(OMX_INDEXTYPE index, const void *record);
};

} // namespace zol::platform

#endif
