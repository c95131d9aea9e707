/*
 * The prototypes behind MsgObj::Make: made once however many threads ask at
 * once, never made again, and still there while the process exits.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <stdio.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "MsgObj.h"
#include "MsgTestEnv.h"
#include "MsgWire.h"

namespace
{

/* The ids of the catalogue in the order Init makes their prototypes. */
const unsigned kOrder[] = { 96,	 97,  118, 119, 100, 101, 120, 121, 102, 103, 104, 105,
			    122, 123, 114, 116, 112, 106, 107, 110, 111, 108, 109 };

std::vector<std::string> addedLines()
{
	std::vector<std::string> lines;
	for (unsigned id : kOrder)
		lines.push_back("MsgObj::MsgObj(anExemplar) - adding msgid: " + std::to_string(id));
	return lines;
}

bool makes(unsigned id)
{
	uint8_t image[64] = {};
	msgwire::putBe16(image + 4, (uint16_t)id);
	std::unique_ptr<MsgObj> msg(MsgObj::Make(image));
	return msg && msg->GetMsgType() == id;
}

TEST(Prototypes, TwoThreadsCallingInitAtOnceMakeOneSet)
{
	TempRoot root;
	if (makes(kOrder[0]))
		GTEST_SKIP() << "an earlier test of this process made the prototypes";
	openTestLog("/tmp/init.log");

	std::atomic<int> ready(0);
	auto init = [&ready] {
		ready++;
		while (ready < 2)
			std::this_thread::yield();
		MsgObj::Init();
	};
	testing::internal::CaptureStderr();
	std::thread first(init);
	std::thread second(init);
	first.join();
	second.join();
	EXPECT_EQ("MsgObj::Init() - called\nMsgObj::Init() - called\n",
		  testing::internal::GetCapturedStderr());

	EXPECT_EQ(addedLines(), fileLines(root.host("/tmp/init.log")));
	for (unsigned id : kOrder)
		EXPECT_TRUE(makes(id)) << id;
}

TEST(Prototypes, InitAgainMakesNothingNew)
{
	TempRoot root;
	MsgObj::Init();
	openTestLog("/tmp/init.log");

	MsgObj::Init();
	MsgObj::Init();

	/* A new prototype would log that it is added or that its id is taken. */
	EXPECT_EQ(std::vector<std::string>(), fileLines(root.host("/tmp/init.log")));
	for (unsigned id : kOrder)
		EXPECT_TRUE(makes(id)) << id;
}

TEST(Prototypes, OutliveTheThreadsThatUseThemWhileTheProcessExits)
{
	TempRoot root;
	FILE *out = popen(EXIT_LOOKUP_PROGRAM " 2>&1", "r");
	ASSERT_TRUE(out);

	std::string output;
	char line[256];
	while (fgets(line, sizeof(line), out))
		output += line;
	int status = pclose(out);
	ASSERT_TRUE(WIFEXITED(status)) << output;
	EXPECT_EQ(0, WEXITSTATUS(status)) << output;
}

} /* namespace */
