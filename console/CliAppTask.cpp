#include "CliAppTask.h"

#include "nqThread.h"
#include "zollog.h"

const char *const CliAppTask::kName = "tCliAppTask";

CliAppTask::CliAppTask() : CommObj(kName)
{
	zol::log << "CliAppTask created" << zol::endl;
}

CliAppTask::~CliAppTask() = default;

void CliAppTask::run()
{
	zol::log << "CliAppTask::run" << zol::endl;

	/* Let start-up finish before the table is shown; a stop cuts the pause short. */
	for (int i = 0; i < 10 && !StopRequested(); i++)
		nqThreadSuspend(100);
	if (StopRequested())
		return;

	CommObj::ShowTable();
	CommObj::run();
}
