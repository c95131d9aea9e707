/* Which optional tasks start-up creates, from the property file. */
#ifndef TASK_PLAN_H
#define TASK_PLAN_H

#include <string>

#include "VideoModes.h"

class CNqProperty;

/*
 * A task is created when the value of its switch begins with "true"
 * (default "true").  The video settings are read only for the video task.
 */
struct TaskPlan {
	bool audio;
	bool video;
	bool led;
	bool fan;
	bool httpd;
	bool stream;
	/* The saved input type name and resolution (video task only). */
	std::string format;
	VideoResolution resolution;

	/* The plan of the store; without a store only the fixed tasks are made. */
	static TaskPlan FromProperties(CNqProperty *store);
};

#endif
