/*
 * The console's own task "tCliAppTask": its queue, its reply FIFO and its
 * reply lock serve every exchange of the console with the controller.
 */
#ifndef CLI_APP_TASK_H
#define CLI_APP_TASK_H

#include "CommObj.h"

class CliAppTask : public CommObj
{
public:
	/* The controller writes remote replies to the FIFO of this name. */
	static const char *const kName;

	CliAppTask();
	~CliAppTask() override;

protected:
	void run() override;
};

#endif
