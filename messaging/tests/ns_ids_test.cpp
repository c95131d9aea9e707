/* Queue ids of the controller's tasks as the console expects them. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>

#include "MsgTestEnv.h"

namespace
{

TEST(TaskIds, ControllerOrderInAFreshIpcNamespace)
{
	TempRoot root;
	// nsrun runs the program in a fresh IPC namespace, so queues left by other runs cannot shift
	// the keys or ids it prints.
	std::string cmd = std::string(ZOL_SOURCE_DIR "/platform/testing/nsrun ") + NS_IDS_PROGRAM;
	FILE *out = popen(cmd.c_str(), "r");
	ASSERT_TRUE(out);

	std::vector<std::string> lines;
	char line[128];
	while (fgets(line, sizeof(line), out))
		lines.push_back(line);
	EXPECT_EQ(0, pclose(out));

	// Keys rise by one from 87655 in creation order, and each id is 32769 above the one before, so
	// both depend on the order of creation.
	std::vector<std::string> expected = {
		"tAdminAppTask 87655 0\n",	"tNetworkingPhalTask 87656 32769\n",
		"tAudioPhalTask 87657 65538\n", "tVideoPhalTask 87658 98307\n",
		"tLedPhalTask 87659 131076\n",	"tFanCtrlPhalTask 87660 163845\n",
		"tHttpdAppTask 87661 196614\n", "tStreamAppTask 87662 229383\n",
	};
	EXPECT_EQ(expected, lines);
}

} /* namespace */
