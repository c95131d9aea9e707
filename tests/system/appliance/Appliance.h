/*
 * The whole appliance started as scripts/demo starts it, through
 * platform/board/appliance: the board model, ctrld and the real media
 * daemon in a PID namespace of their own on a board tree of their own.  The
 * test binary runs in fresh network, IPC and mount namespaces (nsrun), so
 * port 80, the media ports and the device's queue ids are the test's.
 */
#ifndef SYSTEM_APPLIANCE_H
#define SYSTEM_APPLIANCE_H

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "HttpClient.h"

class Appliance
{
public:
	static constexpr unsigned short kHttpPort = 80;

	/* Lays out the board tree with the real media daemon in it. */
	Appliance();
	/* Ends the appliance and removes the board tree. */
	~Appliance();

	Appliance(const Appliance &) = delete;
	Appliance &operator=(const Appliance &) = delete;

	/*
	 * Starts the appliance and waits until the HTTP API answers and the
	 * media daemon streams to nobody yet.
	 */
	bool start();

	/* Ends ctrld with SIGTERM, as the platform would, and waits for it. */
	bool stopController();

	pid_t controller() const { return ctrld_; }
	/* The media daemon, or -1 when none runs in the appliance. */
	pid_t mediaDaemon() const;

	HttpReply get(const std::string &target) const
	{
		return httpRequest(kHttpPort, "GET", target);
	}

	/*
	 * Runs the console in the appliance's namespaces, as README shows,
	 * with `lines` on its standard input; returns what it printed.
	 */
	std::string console(const std::vector<std::string> &lines) const;

	std::string host(const std::string &devicePath) const { return root_ + devicePath; }
	std::string readFile(const std::string &devicePath) const;
	/* What ctrld and the media daemon printed. */
	std::string output() const { return readFile("/var/log/ctrld.out"); }

	/* Waits until the output holds `text` `times` times. */
	bool outputShows(const std::string &text, int times, std::chrono::seconds limit) const;

private:
	/* The first process of the appliance's PID namespace. */
	pid_t first() const;
	std::vector<pid_t> inNamespace(const std::string &comm) const;

	std::string root_;
	pid_t unshare_ = -1;
	pid_t ctrld_ = -1;
};

/* Polls `done` every 50 ms for up to `limit`. */
bool eventually(const std::function<bool()> &done, std::chrono::milliseconds limit);

#endif
