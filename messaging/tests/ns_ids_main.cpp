/*
 * Creates the controller's eight tasks in its order with its keys and
 * prints "name key id" for each; run in a fresh IPC namespace.
 */
#include <stdio.h>

#include "CommObj.h"

int main()
{
	static const char *const names[] = {
		"tAdminAppTask", "tNetworkingPhalTask", "tAudioPhalTask", "tVideoPhalTask",
		"tLedPhalTask",	 "tFanCtrlPhalTask",	"tHttpdAppTask",  "tStreamAppTask",
	};

	for (const char *name : names) {
		CommObj *task = new CommObj(name);
		printf("%s %d %lu\n", task->GetTaskName(), task->GetMsgQKey(), task->GetTaskId());
	}
	CommObj::StopAll();
	return 0;
}
