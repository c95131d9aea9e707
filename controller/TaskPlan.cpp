/*
 * Reads the task switches from the property store into a TaskPlan. Each switch defaults to "true",
 * so a missing key leaves its task on. A null store leaves every task off.
 */
#include "TaskPlan.h"

#include <string.h>

#include "CNqProperty.h"

namespace
{

/* Values are read into a buffer of this size, so 63 characters count. */
const int kValueLength = 64;

bool switchedOn(CNqProperty *store, const char *key)
{
	char value[kValueLength];
	store->getProperty(key, value, "true", kValueLength);
	// Only the first four characters count, so "true1" switches a task on and "True" does not.
	return strncmp(value, "true", 4) == 0;
}

} /* namespace */

TaskPlan TaskPlan::FromProperties(CNqProperty *store)
{
	TaskPlan plan{
		false, false, false, false, false, false, "", VideoResolution{ 0, 0, 1, 0 }
	};
	if (!store)
		return plan;

	plan.audio = switchedOn(store, "app.task.audio");
	plan.video = switchedOn(store, "app.task.video");
	// Format and resolution are read only when video is on; otherwise they keep their initial
	// values.
	if (plan.video) {
		char value[kValueLength];
		store->getProperty("video.input.resolution", value, "1280x720p@30", kValueLength);
		plan.resolution = parseVideoResolution(value);
		store->getProperty("video.input.format", value, "hdmi", kValueLength);
		plan.format = value;
	}
	plan.led = switchedOn(store, "app.task.led");
	plan.fan = switchedOn(store, "app.task.fan");
	plan.httpd = switchedOn(store, "app.task.httpd");
	plan.stream = switchedOn(store, "app.task.stream");
	return plan;
}
