/*
 * The co-processor firmware side of the message queues: the four
 * configuration servers, started the first time a queue is used and
 * stopped when the process exits.
 */
#ifndef ZOL_PLATFORM_FIRMWARE_H
#define ZOL_PLATFORM_FIRMWARE_H

#include "ConfigServer.h"

#include <memory>
#include <vector>

namespace zol::platform
{

class Firmware
{
public:
	static void ensureStarted();

	~Firmware();

private:
	Firmware();

	std::vector<std::unique_ptr<ConfigServer>> servers_;
};

} // namespace zol::platform

#endif
