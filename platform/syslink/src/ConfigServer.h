/*
 * One configuration server of the M3 firmware: a thread that owns a named
 * queue and answers every request (message id 85) with an acknowledgement
 * (message id 86) on the request's reply queue.  The capture configuration
 * server of the VPSS M3 hands what it receives to the capture component.
 */
#ifndef ZOL_PLATFORM_CONFIGSERVER_H
#define ZOL_PLATFORM_CONFIGSERVER_H

#include "MessageQueue.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdint.h>
#include <string>
#include <thread>

namespace zol::platform
{

class ConfigServer
{
public:
	enum class Kind { Capture, Uia };

	static constexpr uint16_t kRequestId = 85;
	static constexpr uint16_t kAckId = 86;

	ConfigServer(const char *queueName, uint16_t proc, Kind kind, bool feedsCapture);
	~ConfigServer();

	ConfigServer(const ConfigServer &) = delete;
	ConfigServer &operator=(const ConfigServer &) = delete;

	void start();

private:
	void run();
	void serve(MessageQ_Msg msg);
	void traceRequest(const uint8_t *bytes, uint32_t size);

	const std::string name_;
	const uint16_t proc_;
	const Kind kind_;
	const bool feedsCapture_;

	std::mutex lock_;
	std::condition_variable stopWake_;
	bool stopping_ = false;
	std::shared_ptr<MessageQueue> queue_;
	std::thread thread_;
};

} // namespace zol::platform

#endif
