/*
 * Runs the controller's HTTP server. run waits two seconds, then Setup fills the shared handler
 * catalogue and starts a libmicrohttpd daemon whose callbacks route each request; after that the
 * task's thread only sleeps until it is stopped. The destructor stops the thread, then the daemon,
 * then empties the catalogue.
 */
#include "HttpdAppTask.h"

#include <stdlib.h>

#include <memory>

#include "FetchSnapshotWebApi.h"
#include "RebootWebApi.h"
#include "SnapshotWebApi.h"
#include "StatusWebApi.h"
#include "StreamWebApi.h"
#include "UtilWebApi.h"
#include "VideoWebApi.h"
#include "WebArgs.h"
#include "nqThread.h"
#include "zollog.h"

// There is one catalogue for the class, read by the static router; Setup clears it before adding,
// so a second Setup starts from an empty catalogue.
WebApiCatalog HttpdAppTask::_apiCatalog;

namespace
{

constexpr unsigned short kDefaultPort = 80;

/* The device serves on port 80; a host run may name another. */
unsigned short httpPort()
{
	const char *text = getenv("ZOL_HTTP_PORT");
	if (!text || !*text)
		return kDefaultPort;

	long long port;
	std::string digits = text;
	// Any character other than a digit, as in "+8080" or " 80", or a value over 65535 such as
	// 99999, falls back to port 80 with a log line.
	if (digits.find_first_not_of("0123456789") != std::string::npos ||
	    !webReadDecimal(text, 0, 65535, port, true)) {
		zol::log << "HttpdAppTask: ignoring ZOL_HTTP_PORT " << text << zol::endl;
		return kDefaultPort;
	}
	return (unsigned short)port;
}

} /* namespace */

HttpdAppTask::HttpdAppTask() : CommObj("tHttpdAppTask"), daemon_(nullptr)
{
	zol::log << "HttpdAppTask created" << zol::endl;
}

HttpdAppTask::~HttpdAppTask()
{
	Stop();
	Cleanup();
	_apiCatalog.clear();
}

void HttpdAppTask::run()
{
	zol::log << "HttpdAppTask::run" << zol::endl;
	nqThreadSuspend(2000);
	ShowTable();
	// A stop requested during the two-second wait skips starting the daemon.
	if (!StopRequested())
		Setup();

	while (!StopRequested())
		nqThreadSuspend(1000);
}

bool HttpdAppTask::Setup()
{
	// Stopping any earlier daemon first keeps a repeated Setup from leaving one running.
	Cleanup();

	_apiCatalog.clear();
	_apiCatalog.add("GET-/status", std::make_unique<StatusWebApi>(this));
	_apiCatalog.add("GET-/stream", std::make_unique<StreamWebApi>(this));
	_apiCatalog.add("GET-/snapshot", std::make_unique<SnapshotWebApi>(this));
	_apiCatalog.add("GET-/snapit", std::make_unique<FetchSnapshotWebApi>(this));
	_apiCatalog.add("GET-/reboot", std::make_unique<RebootWebApi>(this));
	_apiCatalog.add("GET-/video", std::make_unique<VideoWebApi>(this));
	_apiCatalog.add("GET-/util", std::make_unique<UtilWebApi>(this));

	/*
	 * Requests are served one at a time, so a client that stops sending
	 * in the middle of a request would hold every other client off: the
	 * time-out closes such a connection.
	 */
	daemon_ = MHD_start_daemon(
		MHD_USE_DEBUG | MHD_USE_SELECT_INTERNALLY, httpPort(), AcceptPolicyCallback,
		nullptr, AccessCallback, nullptr, MHD_OPTION_NOTIFY_COMPLETED, request_completed,
		nullptr, MHD_OPTION_URI_LOG_CALLBACK, requestLogged, nullptr,
		MHD_OPTION_CONNECTION_TIMEOUT, kConnectionTimeout, MHD_OPTION_END);

	zol::log << (daemon_ ? "got " : "didn't get ") << "daemon to run!!!" << zol::endl;
	return daemon_ != nullptr;
}

void HttpdAppTask::Cleanup()
{
	if (daemon_) {
		MHD_stop_daemon(daemon_);
		daemon_ = nullptr;
	}
}

unsigned short HttpdAppTask::Port() const
{
	if (!daemon_)
		return 0;
	// The port is asked of the daemon, so with ZOL_HTTP_PORT set to 0 this is the port actually
	// bound.
	const union MHD_DaemonInfo *info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
	return info ? info->port : 0;
}

enum MHD_Result HttpdAppTask::AcceptPolicyCallback(void *, const struct sockaddr *, socklen_t)
{
	return MHD_YES;
}
