/*
 * The board's fan controller and temperature sensor on I2C bus 1, behind
 * the fan driver's own attribute code.
 *
 * The board warms towards the ambient temperature plus what its load adds,
 * and the fan takes heat away in proportion to its speed; the sensor
 * follows with a time constant.  The tachometer counts the fan's period,
 * the alert status bit and line go active above the set point.
 */
#ifndef BOARD_FAN_CONTROLLER_H
#define BOARD_FAN_CONTROLLER_H

#include <stdint.h>

#include <functional>
#include <map>
#include <string>

#include "Attribute.h"
#include "fanctl_host.h"

class FanController : private fanctl_data
{
public:
	/* Seconds on a clock that only counts up. */
	using Clock = std::function<double()>;

	explicit FanController(Clock clock);

	/* The attributes by file name, as the driver registers them. */
	std::map<std::string, Attribute> attributes();

	/* Degrees as the sensor reads them. */
	void setAmbient(double degrees);
	void setTimeConstant(double seconds);
	void setRegister(uint8_t reg, uint8_t value) { reg_[reg] = value; }

	bool alert();
	double temperature();

	/* One register transfer, as the chip answers it. */
	uint8_t readRegister(uint8_t reg);
	void writeRegister(uint8_t reg, uint8_t value);

	std::string describe();

private:
	/* What the driver's attribute code asks of the chip. */
	bool attempt(bool write, uint8_t reg, uint8_t *buf, int len) override;

	void advance();
	double steadyState() const;
	unsigned int tachCount() const;

	Clock clock_;
	double then_;
	double ambient_;
	double tau_;
	double temperature_;
	uint8_t reg_[256];
};

#endif
