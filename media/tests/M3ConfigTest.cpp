/*
 * The M3 configuration clients against the platform's simulated firmware
 * servers, whose trace records every request they receive.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "msgq.h"
#include "msgq_config.h"

namespace
{

using ::testing::HasSubstr;
using ::testing::Not;

class MediaM3Config : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The path carries the process id, so test processes running at the same time never share
		// a trace.
		trace = "/tmp/media-m3-trace-" + std::to_string(getpid());
		// Removes a trace left by an earlier process with the same id, so traced() shows only the
		// requests made during this test.
		unlink(trace.c_str());
		setenv("ZOL_OMX_TRACE", trace.c_str(), 1);
		// A fault set with setenv by an earlier test in this process would otherwise still be
		// active, as ClientWaitsForAServerThatStartsLate leaves one behind.
		unsetenv("ZOL_OMX_FAULTS");
	}
	void TearDown() override { unlink(trace.c_str()); }

	// Reads the whole trace on each call, so requests sent after an earlier call are seen too; a
	// trace that was never written gives an empty string.
	std::string traced() const
	{
		std::ifstream in(trace);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	std::string trace;
};

TEST_F(MediaM3Config, UiaConfigurationReachesEachCoreServer)
{
	ConfigureUIA uia = {};
	uia.enableAnalysisEvents = 0;
	uia.debugLevel = 1;
	uia.enableStatusLogger = 1;
	testing::internal::CaptureStdout();
	// Core 2 is expected at the VpssM3 server and core 1 at the VideoM3 server, both with the same
	// three fields.
	configureUiaLoggerClient(2, &uia);
	configureUiaLoggerClient(1, &uia);
	std::string out = testing::internal::GetCapturedStdout();

	const char *fields =
		"ConfigureUIA enableAnalysisEvents=0 debugLevel=1 enableStatusLogger=1";
	EXPECT_THAT(traced(), HasSubstr(std::string("UIAConfigurationServerVpssM3 ") + fields));
	EXPECT_THAT(traced(), HasSubstr(std::string("UIAConfigurationServerVideoM3 ") + fields));
	EXPECT_THAT(out, HasSubstr("UIAClient is ready to send a UIA configuration command\n"
				   "UIAClient received UIA_CONFIGURE_ACK\n"
				   "UIAClient is done sending requests\n"));
}

TEST_F(MediaM3Config, CaptureConfigurationCarriesItsFiveFields)
{
	ConfigMsgQ cfg = {};
	cfg.bit_rate = 12345; /* never sent */
	cfg.frameWidth = 1920;
	cfg.frameHeight = 1080;
	cfg.isInterlaced = 1;
	cfg.frameInterval = 33333;
	cfg.videoDetected = 0;
	testing::internal::CaptureStdout();
	configureConfigMsgQClient(2, &cfg);
	std::string out = testing::internal::GetCapturedStdout();

	// The 12345 set above must come out as bit_rate=0: the client sends only the other five
	// fields.
	EXPECT_THAT(traced(), HasSubstr("ConfigMsgQServerVpssM3 ConfigMsgQ bit_rate=0 "
					"frameWidth=1920 frameHeight=1080 isInterlaced=1 "
					"frameInterval=33333 videoDetected=0"));
	EXPECT_THAT(out, HasSubstr("Config MsgQ Client: received CONFIG_MSGQ_CONFIGURE_ACK\n"
				   "Config MsgQ Client: done sending requests\n"));
}

TEST_F(MediaM3Config, InvalidCoreSendsNothing)
{
	ConfigMsgQ cfg = {};
	ConfigureUIA uia = {};
	testing::internal::CaptureStdout();
	configureConfigMsgQClient(3, &cfg);
	configureUiaLoggerClient(0, &uia);
	std::string out = testing::internal::GetCapturedStdout();

	// Exact equality: the two rejections print with no newline between them, and nothing else may
	// reach stdout.
	EXPECT_EQ(out, "Config MsgQ Client: Invalid Core id - should be 1 or 2"
		       "Invalid Core id - should be 1 or 2");
	EXPECT_THAT(traced(), Not(HasSubstr("ConfigMsgQ bit_rate")));
	EXPECT_THAT(traced(), Not(HasSubstr("ConfigureUIA")));
}

TEST_F(MediaM3Config, ClientWaitsForAServerThatStartsLate)
{
	// The fault delays that server's start; the client must still deliver its request and finish.
	setenv("ZOL_OMX_FAULTS", "late:ConfigMsgQServerVideoM3:300", 1);
	ConfigMsgQ cfg = {};
	cfg.frameWidth = 640;
	testing::internal::CaptureStdout();
	configureConfigMsgQClient(1, &cfg);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_THAT(traced(),
		    HasSubstr("ConfigMsgQServerVideoM3 ConfigMsgQ bit_rate=0 frameWidth=640"));
	EXPECT_THAT(out, HasSubstr("Config MsgQ Client: done sending requests"));
}

TEST_F(MediaM3Config, WrongAcknowledgementAbortsTheProcess)
{
	// In the threadsafe style the child re-runs the binary, so each setenv inside a death
	// statement reaches only that child and no later test.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
		{
			setenv("ZOL_OMX_FAULTS", "badack:ConfigMsgQServerVpssM3", 1);
			ConfigMsgQ cfg = {};
			configureConfigMsgQClient(2, &cfg);
		},
		"Config MsgQ Client: Unexpected value");
	EXPECT_DEATH(
		{
			setenv("ZOL_OMX_FAULTS", "badack:UIAConfigurationServerVideoM3", 1);
			ConfigureUIA uia = {};
			configureUiaLoggerClient(1, &uia);
		},
		"Unexpected value");
}

} // namespace
