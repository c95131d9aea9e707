/*
 * The HTTP API in the test's own process: a private board tree under
 * ZOL_ROOT, stub tasks under the controller's task names, and the real
 * HttpdAppTask serving on a free loopback port.
 */
#ifndef WEB_TEST_BED_H
#define WEB_TEST_BED_H

#include <memory>
#include <string>
#include <vector>

#include "HttpClient.h"
#include "HttpdAppTask.h"
#include "StubTask.h"

class WebTestBed
{
public:
	static const std::vector<const char *> kAllTasks;

	/*
	 * Stub tasks under `taskNames`; the others are missing.  The board
	 * tree is made in a new directory under `parent`.
	 */
	explicit WebTestBed(const std::vector<const char *> &taskNames = kAllTasks,
			    const char *parent = "/tmp");
	~WebTestBed();

	WebTestBed(const WebTestBed &) = delete;
	WebTestBed &operator=(const WebTestBed &) = delete;

	bool ready() const { return port_ != 0; }
	unsigned short port() const { return port_; }
	/* The stub named `name`, or null. */
	StubTask *task(const char *name);

	HttpReply get(const std::string &target) { return httpRequest(port_, "GET", target); }

	/* Host path of a device path, and file helpers on device paths. */
	std::string host(const std::string &devicePath) const { return root_ + devicePath; }
	void writeFile(const std::string &devicePath, const std::string &content);
	std::string readFile(const std::string &devicePath) const;
	bool exists(const std::string &devicePath) const;
	void remove(const std::string &devicePath);
	/* Lines the board's stand-in programs recorded. */
	std::vector<std::string> standinCalls() const;

private:
	std::string root_;
	std::string savedPath_;
	std::vector<std::unique_ptr<StubTask>> stubs_;
	std::unique_ptr<HttpdAppTask> httpd_;
	unsigned short port_;
};

#endif
