/* The capture stream's position and its overrun switch. */
#include <gtest/gtest.h>

#include <fstream>
#include <stdint.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "tone_capture.h"

namespace
{

class ToneCaptureSwitch : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char tmpl[] = "/tmp/tone-capture-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir_ = tmpl;
		switch_ = dir_ + "/overrun";
	}

	void TearDown() override
	{
		unlink(switch_.c_str());
		rmdir(dir_.c_str());
	}

	bool switchSet() const { return access(switch_.c_str(), F_OK) == 0; }

	std::string dir_;
	std::string switch_;
};

TEST_F(ToneCaptureSwitch, PositionLeavesTheSwitchAlone)
{
	ToneCapture capture(std::vector<int16_t>(2048), switch_);
	/* A buffer no reader falls behind: only the switch overruns. */
	capture.configure(48000, 2, 1024, UINT64_MAX / 2);
	capture.prepare();
	capture.start();
	std::ofstream(switch_).put('1');

	for (int i = 0; i < 3; i++)
		EXPECT_GE(capture.position(), 0);
	EXPECT_TRUE(switchSet()) << "a position query touched the switch";

	/* Taken once, the overrun lasts until the stream is prepared. */
	capture.lookForOverrunSwitch();
	EXPECT_FALSE(switchSet());
	EXPECT_EQ(capture.position(), -1);
	EXPECT_EQ(capture.position(), -1);
	capture.prepare();
	capture.start();
	EXPECT_GE(capture.position(), 0);
}

} // namespace
