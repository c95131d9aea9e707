/* Which tasks start-up creates, from the property switches. */
#include <gtest/gtest.h>

#include "CNqProperty.h"
#include "ControllerTestEnv.h"
#include "TaskPlan.h"

namespace
{

// One case: a name for the trace, the property file text (null for no file) and the six switches
// expected.
struct PlanCase {
	const char *name;
	const char *file;
	bool audio, video, led, fan, httpd, stream;
};

TEST(CtrlTaskPlan, SwitchesFromTheProperties)
{
	TestRoot root;
	const PlanCase cases[] = {
		{ "no file: every default is true", nullptr, true, true, true, true, true, true },
		{ "empty file", "", true, true, true, true, true, true },
		{ "video off", "app.task.video=false\n", true, false, true, true, true, true },
		{ "only true-prefixed values count",
		  "app.task.audio=true\napp.task.led=trueish\napp.task.fan=TRUE\n"
		  "app.task.httpd= true\napp.task.stream=tru\n",
		  true, true, true, false, false, false },
		{ "everything off",
		  "app.task.audio=0\napp.task.video=no\napp.task.led=off\napp.task.fan=\n"
		  "app.task.httpd=false\napp.task.stream=false\n",
		  false, false, false, false, false, false },
	};
	int n = 0;
	for (const PlanCase &c : cases) {
		SCOPED_TRACE(c.name);
		/* A store of its own per case: instances are kept per path. */
		std::string path = "/plan" + std::to_string(n++) + ".txt";
		// For a null file the path is never written, so the store is built on a path that does not
		// exist and every switch keeps its default of true.
		if (c.file)
			root.writeFile(path, c.file);
		CNqProperty store(path.c_str(), nullptr, nullptr);
		TaskPlan plan = TaskPlan::FromProperties(&store);
		// In the mixed case "true" and "trueish" count while "TRUE", " true" and "tru" do not, and
		// the unset video switch keeps its default.
		EXPECT_EQ(plan.audio, c.audio);
		EXPECT_EQ(plan.video, c.video);
		EXPECT_EQ(plan.led, c.led);
		EXPECT_EQ(plan.fan, c.fan);
		EXPECT_EQ(plan.httpd, c.httpd);
		EXPECT_EQ(plan.stream, c.stream);
	}
}

TEST(CtrlTaskPlan, NoStoreMakesOnlyTheFixedTasks)
{
	// A null store differs from an empty file: here no switch defaults to true.
	TaskPlan plan = TaskPlan::FromProperties(nullptr);
	EXPECT_FALSE(plan.audio || plan.video || plan.led || plan.fan || plan.httpd || plan.stream);
}

TEST(CtrlTaskPlan, VideoSettings)
{
	TestRoot root;
	struct Case {
		const char *file;
		const char *format;
		VideoResolution res;
	} cases[] = {
		{ "", "hdmi", { 1280, 720, 1, 30 } },
		{ "video.input.resolution=1920x1080i@30\nvideo.input.format=dvi\n",
		  "dvi",
		  { 1920, 1080, 0, 30 } },
		{ "video.input.resolution=none\nvideo.input.format=tbd\n", "tbd", { 0, 0, 1, 0 } },
		/* 63 characters of a value are used. */
		{ "video.input.format="
		  "composite0123456789012345678901234567890123456789012345678901234567890\n",
		  "composite012345678901234567890123456789012345678901234567890123",
		  { 1280, 720, 1, 30 } },
	};
	int n = 0;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.file);
		std::string path = "/video" + std::to_string(n++) + ".txt";
		// No file sets app.task.video, so the video switch stays on and the settings below are
		// read.
		root.writeFile(path, c.file);
		CNqProperty store(path.c_str(), nullptr, nullptr);
		TaskPlan plan = TaskPlan::FromProperties(&store);
		ASSERT_TRUE(plan.video);
		EXPECT_EQ(plan.format, c.format);
		// The empty file gives the defaults 1280x720 with qualifier 1 at 30; "1920x1080i@30" gives
		// qualifier 0; "none" zeroes width, height and rate but leaves qualifier 1.
		EXPECT_EQ(plan.resolution.width, c.res.width);
		EXPECT_EQ(plan.resolution.height, c.res.height);
		EXPECT_EQ(plan.resolution.qualifier, c.res.qualifier);
		EXPECT_EQ(plan.resolution.rate, c.res.rate);
	}
}

} /* namespace */
