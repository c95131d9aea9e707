/*
 * A task of the test's own under the name of a controller task: it records
 * every request that reaches its queue and answers it like the real task
 * would, with values the test sets, or stays silent.
 */
#ifndef STUB_TASK_H
#define STUB_TASK_H

#include <stdint.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "CommObj.h"

struct StubRequest {
	uint16_t msgId;
	std::vector<uint16_t> fields;
};

class StubTask : public CommObj
{
public:
	explicit StubTask(const char *name);
	~StubTask() override;

	/* Binds the request ids the web handlers send to the stub's answers. */
	static void InstallDispatch();

	std::vector<StubRequest> Requests();
	/* Waits until at least `count` requests arrived. */
	bool WaitRequests(size_t count, int timeoutMs);

	/* Answers nothing: the sender runs into its time-out. */
	std::atomic<bool> silent{ false };
	/* What the video stub reports. */
	std::atomic<uint16_t> format{ 9 };
	std::atomic<uint16_t> horizontal{ 1280 };
	std::atomic<uint16_t> vertical{ 720 };
	std::atomic<uint16_t> qualifier{ 1 };
	std::atomic<uint16_t> hertz{ 30 };
	std::atomic<uint16_t> sdpStd{ 255 };

	void Record(const MsgObj &msg);

private:
	std::mutex lock_;
	std::condition_variable arrived_;
	std::vector<StubRequest> requests_;
};

#endif
