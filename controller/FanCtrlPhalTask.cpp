/*
 * Writes the fan controller's start values when the task is built. Once its thread runs, it starts
 * a TemperatureCheck thread and then receives like any CommObj. The destructor destroys the
 * TemperatureCheck before the task's other members go.
 */
#include "FanCtrlPhalTask.h"

#include <stdio.h>
#include <string.h>

#include <new>

#include "BoardFiles.h"
#include "TemperatureCheck.h"
#include "nqThread.h"
#include "zollog.h"

namespace
{

struct FanSetting {
	const char *attribute;
	int value;
	bool hex;
};

const FanSetting kSettings[] = {
	{ "/sys/bus/i2c/devices/1-004c/reg30", 0, true },
	{ "/sys/bus/i2c/devices/1-004c/speed", 24, false },
	{ "/sys/bus/i2c/devices/1-004c/setpoint", 69, false },
	{ "/sys/bus/i2c/devices/1-004c/reg16", 0xBF, true },
	{ "/sys/bus/i2c/devices/1-004c/regBF", 1, true },
	{ "/sys/bus/i2c/devices/1-004c/reg03", 4, true },
};

} /* namespace */

FanCtrlPhalTask::FanCtrlPhalTask() : CommObj("tFanCtrlPhalTask")
{
	BoardFiles &board = BoardFiles::board();
	for (const FanSetting &setting : kSettings) {
		char text[8];
		memset(text, 0, sizeof(text));
		// Hex rows are written as "0x" plus two upper-case digits: 0xBF gives "0xBF" and 0 gives
		// "0x00". Decimal rows are written as plain numbers, such as "24". Eight bytes hold either
		// form.
		if (setting.hex)
			snprintf(text, sizeof(text), "0x%02X", setting.value);
		else
			snprintf(text, sizeof(text), "%d", setting.value);
		// A failed write is not reported, and the remaining settings are still written.
		board.write(setting.attribute, text);
	}
	zol::log << "FanCtrlPhalTask created" << zol::endl;
}

FanCtrlPhalTask::~FanCtrlPhalTask()
{
	/* The watch thread is stopped before the task's members go. */
	temperatureCheck_.reset();
}

void FanCtrlPhalTask::run()
{
	zol::log << "FanCtrlPhalTask::run" << zol::endl;
	nqThreadSuspend(1000);
	ShowTable();
	// No watch thread is created if a stop came during the start delay. A failed allocation also
	// leaves none.
	if (!StopRequested()) {
		temperatureCheck_.reset(new (std::nothrow) TemperatureCheck("tTemperatureCheck"));
		if (temperatureCheck_)
			temperatureCheck_->go(50, 32000);
	}
	CommObj::run();
}
