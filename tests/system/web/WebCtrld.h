/*
 * ctrld with every task, in a board tree of its own, for the tests of its
 * HTTP API.  The test binary runs in fresh namespaces (nsrun), so ctrld
 * serves on port 80 and its queues get the device's ids.
 */
#ifndef WEB_CTRLD_H
#define WEB_CTRLD_H

#include <stdint.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "HttpClient.h"

class WebCtrld
{
public:
	static constexpr unsigned short kPort = 80;

	/* Lays out the board tree; ctrld starts with start(). */
	WebCtrld();
	/* Ends ctrld and the media daemon stand-in, removes the tree. */
	~WebCtrld();

	WebCtrld(const WebCtrld &) = delete;
	WebCtrld &operator=(const WebCtrld &) = delete;

	/* Starts ctrld --nodaemon and waits until its HTTP API answers. */
	bool start();
	/*
	 * Starts ctrld with `args` (none: as the device starts it, detached)
	 * and waits until its HTTP API answers.  A detaching ctrld is found
	 * by its board tree once its first process has ended.
	 */
	bool start(const std::vector<std::string> &args);
	pid_t pid() const { return pid_; }

	/*
	 * Puts one message in the queue form into queue `msgQId`, without
	 * waiting for room: false when the queue is full.
	 */
	static bool sendRaw(int msgQId, uint16_t msgId, uint32_t src, uint32_t dst,
			    const std::vector<uint16_t> &fields = {});

	HttpReply get(const std::string &target) { return httpRequest(kPort, "GET", target); }

	std::string host(const std::string &devicePath) const { return root_ + devicePath; }
	void writeFile(const std::string &devicePath, const std::string &content);
	std::string readFile(const std::string &devicePath) const;
	void remove(const std::string &devicePath);
	std::vector<std::string> lines(const std::string &devicePath) const;

	/* Polls `done` every 50 ms for up to `timeoutMs`. */
	static bool waitFor(const std::function<bool()> &done, int timeoutMs);

private:
	void stopMediaDaemon();
	pid_t findDetached() const;

	std::string root_;
	pid_t pid_;
	/* A detached ctrld is not our child: it is ended, never waited for. */
	bool detached_;
};

#endif
