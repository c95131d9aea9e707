/*
 * The board's GPIO lines as the GPIO driver's "value" files show them:
 * outputs (the LEDs and status lines) keep what is written, inputs read the
 * level their source drives and refuse writes.
 */
#ifndef BOARD_GPIO_LINES_H
#define BOARD_GPIO_LINES_H

#include <functional>
#include <map>
#include <string>

#include "Attribute.h"

class GpioLines
{
public:
	GpioLines();

	void addOutput(int line, const std::string &name);
	void addInput(int line, const std::string &name, std::function<bool()> level);

	/* "gpioN/value" by line directory. */
	std::map<std::string, Attribute> attributes();

	std::string describe() const;

private:
	struct Line {
		std::string name;
		bool output;
		bool level;
		std::function<bool()> source;
	};

	std::map<int, Line> lines_;
};

#endif
