/*
 * A media daemon as a process on a board tree of its own (laid out by
 * platform/board/mkboard under a temporary ZOL_ROOT), steered by control
 * datagrams on 127.0.0.1:31415.  The test binary runs in fresh namespaces
 * (nsrun), each case in its own, so the fixed ports are private.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <vector>

#include <gtest/gtest.h>

#include "CheckedBuild.h"
#include "MediaDecode.h"
#include "UdpReceiver.h"

/*
 * How long a daemon's stream may take to begin once it is switched on.  The
 * thread checker's build of a daemon shares a busy host's cores with its
 * own checks and takes longer to get going.
 */
constexpr std::chrono::seconds kStreamStart{ 5 * kCheckedScale };

class DaemonHarness : public ::testing::Test
{
protected:
	/* tmpl: the mkdtemp(3) template of the board tree. */
	explicit DaemonHarness(std::string tmpl);

	void SetUp() override;
	void TearDown() override;

	/*
	 * Runs exe as `name options...` with stdout to out and stderr to err
	 * (the same file when both are one path).
	 */
	void launch(const std::string &exe, const char *name,
		    const std::vector<std::string> &options, const std::string &out,
		    const std::string &err);

	/* The daemon's own environment, set in the child before the exec. */
	virtual void childEnvironment() {}

	/* The control socket is bound (or the daemon is gone). */
	bool ready();

	/* Sends the words little-endian in a datagram of `length` bytes. */
	void send(std::initializer_list<int32_t> words, size_t length = 24);

	bool exited(std::chrono::seconds limit);

	/* Waits until the file holds the text `times` times. */
	static bool fileShows(const std::string &path, const std::string &text,
			      std::chrono::seconds limit, int times = 1);

	/* A fresh run of `count` decoded datagrams, after what was on its way is gone. */
	AacResult listen(UdpReceiver &audio, size_t count);

	std::string root;
	pid_t pid = -1;
	int status = 0;
	int control = -1;

private:
	std::string tmpl_;
};
