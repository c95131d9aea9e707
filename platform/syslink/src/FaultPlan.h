/*
 * Fault switches of the simulated firmware, read from the environment
 * variable ZOL_OMX_FAULTS: a comma-separated list of
 *   nohandle:COMPONENT         OMX_GetHandle of that component fails
 *   setfail:COMPONENT:INDEX    setting that parameter or configuration fails
 *   error:COMPONENT:N          an error event after N processed frames
 *   eos:COMPONENT:N            end of stream on the N-th frame
 *   mute:QUEUE                 that configuration server never answers
 *   badack:QUEUE               that configuration server answers with id 85
 *   late:QUEUE:MS              that configuration server's queue appears late
 */
#ifndef ZOL_PLATFORM_FAULTPLAN_H
#define ZOL_PLATFORM_FAULTPLAN_H

#include <stdint.h>
#include <string>
#include <vector>

namespace zol::platform
{

class FaultPlan
{
public:
	static FaultPlan fromEnvironment();
	static FaultPlan parse(const char *text);

	bool noHandle(const std::string &component) const;
	bool setFails(const std::string &component, const char *indexName) const;
	/* -1 when the switch is not set. */
	int64_t errorAfter(const std::string &component) const;
	int64_t eosAfter(const std::string &component) const;

	bool serverMute(const std::string &queue) const;
	bool serverBadAck(const std::string &queue) const;
	int64_t serverLateMs(const std::string &queue) const;

private:
	struct Entry {
		std::string kind;
		std::string target;
		std::string arg;
	};

	const Entry *find(const char *kind, const std::string &target) const;
	int64_t number(const char *kind, const std::string &target) const;

	std::vector<Entry> entries_;
};

} // namespace zol::platform

#endif
