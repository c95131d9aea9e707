/*
 * Each pass reads the fan controller's temperature, adds the sensor offset, and writes the speed
 * for that step.
 */
#include "TemperatureCheck.h"

#include <stdio.h>
#include <string.h>

#include "BoardFiles.h"

namespace
{

const char kTemperatureAttr[] = "/sys/bus/i2c/devices/1-004c/temperature";
const char kSpeedAttr[] = "/sys/bus/i2c/devices/1-004c/speed";

} /* namespace */

TemperatureCheck::TemperatureCheck(const char *name) : PollThread(name, 60000) {}

TemperatureCheck::~TemperatureCheck()
{
	stop();
}

// The steps are half-open. For example, 49 gives "16", 50 gives "25", 79 gives "50", and 80 or
// more gives "63".
const char *TemperatureCheck::speedFor(int temperature)
{
	if (temperature < 50)
		return "16";
	if (temperature < 70)
		return "25";
	if (temperature < 80)
		return "50";
	return "63";
}

void TemperatureCheck::pass()
{
	BoardFiles &board = BoardFiles::board();

	char text[8];
	memset(text, 0, sizeof(text));
	// At most 3 bytes land in a zeroed 8-byte buffer, so the text stays terminated. If the read
	// fails, the fan is left unchanged.
	if (board.read(kTemperatureAttr, text, 3) < 0)
		return;
	/* A reading that is no number leaves the fan as it is. */
	int reading;
	if (sscanf(text, "%d", &reading) != 1)
		return;
	// A reading of 45 becomes 56 and writes "25".
	board.write(kSpeedAttr, speedFor(reading + kOffset));
}
