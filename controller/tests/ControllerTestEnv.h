/* What the controller's tests share: a private root, recorders, datagrams, tasks. */
#ifndef CONTROLLER_TEST_ENV_H
#define CONTROLLER_TEST_ENV_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommObj.h"
#include "RecordingBoard.h"
#include "RecordingRunner.h"
#include "ZolCmd.h"

/*
 * A private ZOL_ROOT with tmp/ (FIFOs, stream log), var/log and the
 * snapshot directory; removed with everything in it at the end.
 */
class TestRoot
{
public:
	TestRoot();
	~TestRoot();

	TestRoot(const TestRoot &) = delete;
	TestRoot &operator=(const TestRoot &) = delete;

	const std::string &path() const { return path_; }
	std::string host(const std::string &devicePath) const { return path_ + devicePath; }
	void writeFile(const std::string &devicePath, const std::string &text) const;
	std::string readFile(const std::string &devicePath) const;

private:
	std::string path_;
};

/* A UDP socket on 127.0.0.1 that the control datagrams are aimed at. */
class DatagramSink
{
public:
	DatagramSink();
	~DatagramSink();

	DatagramSink(const DatagramSink &) = delete;
	DatagramSink &operator=(const DatagramSink &) = delete;

	unsigned short port() const { return port_; }
	/*
	 * The datagrams waiting now, each as its six words.  Loopback sends
	 * are queued before sendto returns, so after a reply every datagram
	 * of its handler is here.
	 */
	std::vector<std::vector<int>> take();
	/* The raw bytes of the next waiting datagram (empty when none). */
	std::vector<uint8_t> takeRaw();

private:
	int fd_;
	unsigned short port_;
};

/* The requester of the tests: a task that is never started. */
class ClientTask : public CommObj
{
public:
	ClientTask() : CommObj("tClientTask") {}
};

/* A task class started straight into its receive loop, without the start-up pause. */
template <class Task>
class Quick : public Task
{
public:
	using Task::Task;

protected:
	void run() override { CommObj::run(); }
};

/*
 * The fixture of the task tests: a private root with the stream log
 * "/tmp/tib.log" switched on, a recording board and runner, the datagrams
 * aimed at a sink, own queue keys, the message registry and the
 * controller's dispatch.  Every task made is stopped at the end.
 */
class ControllerTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	/* Creates a task and starts its receive loop. */
	template <class Task, class... Args>
	Task *startTask(Args &&...args)
	{
		Task *task = new Task(std::forward<Args>(args)...);
		task->go(50, 64000);
		return task;
	}

	/* Sends `request` synchronously from the client task; the reply or null. */
	std::unique_ptr<MsgObj> ask(MsgObj *request);
	/* Sends `request` without waiting. */
	void post(MsgObj *request);

	/* The lines of the stream log so far. */
	std::vector<std::string> logLines() const;
	bool logHas(const std::string &line) const;

	std::unique_ptr<TestRoot> root;
	RecordingBoard board;
	RecordingRunner runner;
	std::unique_ptr<DatagramSink> sink;
	ClientTask *client = nullptr;
};

/* The six words of a datagram. */
std::vector<int> words(int code, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0, int p5 = 0);

#endif
