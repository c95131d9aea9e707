/*
 * Turns queue images into messages on a second thread, and once more on the
 * main thread, while the process exits: a task thread of the controller is
 * still running when its main function returns.  Exits 0 when every look-up
 * found its prototype; a checked build reports any use of a freed one.
 */
#include <atomic>
#include <chrono>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

#include "MsgObj.h"
#include "MsgWire.h"

namespace
{

constexpr uint16_t kId = 106;
constexpr int kLateLookups = 1000;

std::atomic<long> lookups(0);
std::atomic<bool> lost(false);

void lookUp()
{
	uint8_t image[64] = {};
	msgwire::putBe16(image + 4, kId);
	MsgObj *msg = MsgObj::Make(image);
	if (!msg || msg->GetMsgType() != kId)
		lost = true;
	delete msg;
	lookups++;
}

void lookUpForever()
{
	for (;;)
		lookUp();
}

/*
 * Registered before the prototypes are made, so it runs after everything
 * that Init left for the exit to tear down.
 */
void lookUpWhileExiting()
{
	for (int i = 0; i < kLateLookups; i++)
		lookUp();

	/* Let the other thread look up a while longer too. */
	long seen = lookups;
	auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (lookups < seen + kLateLookups && std::chrono::steady_clock::now() < until)
		std::this_thread::yield();
	if (lost)
		_exit(3);
}

} /* namespace */

int main()
{
	atexit(lookUpWhileExiting);
	MsgObj::Init();

	std::thread(lookUpForever).detach();
	while (lookups == 0)
		std::this_thread::yield();
	return 0;
}
