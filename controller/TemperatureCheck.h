/* Keeps the fan speed in step with the board temperature. */
#ifndef TEMPERATURE_CHECK_H
#define TEMPERATURE_CHECK_H

#include "PollThread.h"

/*
 * Every 60 seconds, from its start: reads the fan controller's temperature
 * and writes the fan speed of the temperature's step.
 */
class TemperatureCheck : public PollThread
{
public:
	explicit TemperatureCheck(const char *name);
	~TemperatureCheck() override;

	void pass() override;

	/* The speed text for a temperature that includes the sensor's offset. */
	static const char *speedFor(int temperature);

	/* Degrees the sensor reads below the board's temperature. */
	static constexpr int kOffset = 11;
};

#endif
