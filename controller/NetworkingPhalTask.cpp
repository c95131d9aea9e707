/*
 * Programs the Ethernet switch through its driver's command attribute while the task is built.
 * After that it runs as a receiving task with nothing to handle.
 */
#include "NetworkingPhalTask.h"

#include <stdio.h>
#include <string.h>

#include <memory>

#include "BoardFiles.h"
#include "nqThread.h"
#include "zollog.h"

namespace
{

const char kSwitchCommands[] = "/sys/module/ksz8864/drivers/smi";

/* The driver takes one command per write. */
const char *const kCommands[] = {
	"write static 1 6 1 0 1 0x01 ff:ff:ff:ff:ff:ff",
	"write vlan 1 1 4 1",
	"write vlan 269 2 10 1",
	"write 0x32 0x46",
	"write 0x05 0x80",
	"write 0x84 0x66",
};

} /* namespace */

NetworkingPhalTask::NetworkingPhalTask() : CommObj("tNetworkingPhalTask")
{
	std::unique_ptr<BoardFile> smi =
		BoardFiles::board().open(kSwitchCommands, BoardFile::Write);
	// Without the attribute the task is still built; only the line on stderr tells.
	if (!smi) {
		fprintf(stderr, "error: couldn't find node [%s] on the system\n", kSwitchCommands);
		return;
	}
	// All commands go through the one open file, one write each. A failed command does not stop
	// the next one.
	for (const char *command : kCommands)
		smi->write(command, strlen(command));
}

NetworkingPhalTask::~NetworkingPhalTask() = default;

void NetworkingPhalTask::run()
{
	zol::log << "NetworkingPhalTask::run" << zol::endl;
	nqThreadSuspend(2000);
	ShowTable();
	CommObj::run();
}
