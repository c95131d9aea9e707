/*
 * Builds the four configuration servers once, as a function-local static, on the first
 * ensureStarted. At process exit its destructor destroys them, and each server's destructor closes
 * its queue and joins its thread.
 */
#include "Firmware.h"

#include "QueueRegistry.h"

namespace zol::platform
{

void Firmware::ensureStarted()
{
	static Firmware firmware;
}

Firmware::Firmware()
{
	/* The registry must outlive the servers, so it comes first. */
	QueueRegistry::instance();

	// Only the VPSS M3 capture server has feedsCapture set, so only its requests reach
	// CaptureConfig.
	servers_.push_back(std::make_unique<ConfigServer>("ConfigMsgQServerVpssM3",
							  QueueRegistry::kVpssM3Proc,
							  ConfigServer::Kind::Capture, true));
	servers_.push_back(std::make_unique<ConfigServer>("ConfigMsgQServerVideoM3",
							  QueueRegistry::kVideoM3Proc,
							  ConfigServer::Kind::Capture, false));
	servers_.push_back(std::make_unique<ConfigServer>("UIAConfigurationServerVideoM3",
							  QueueRegistry::kVideoM3Proc,
							  ConfigServer::Kind::Uia, false));
	servers_.push_back(std::make_unique<ConfigServer>("UIAConfigurationServerVpssM3",
							  QueueRegistry::kVpssM3Proc,
							  ConfigServer::Kind::Uia, false));
	// All four servers are constructed before any thread starts.
	for (auto &server : servers_)
		server->start();
}

Firmware::~Firmware() = default;

} // namespace zol::platform
