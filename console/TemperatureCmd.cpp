/*
 * Reads the alert GPIO and the sensor's temperature and set-point nodes to show their state, or
 * writes a new set point to the sensor. Values pass through kOffset: the shown degrees are the
 * sensor's value plus 11, and a set point typed by the user is stored minus 11.
 */
#include "TemperatureCmd.h"

#include <stdio.h>

#include "BoardFile.h"
#include "DecimalArg.h"

namespace
{
const char *const kAlertPath = "/sys/class/gpio/gpio27/value";
const char *const kTemperaturePath = "/sys/bus/i2c/devices/1-004c/temperature";
const char *const kSetpointPath = "/sys/bus/i2c/devices/1-004c/setpoint";

/* The range the help text promises, in degrees Celsius as shown. */
constexpr int kMinSetpoint = 0;
constexpr int kMaxSetpoint = 100;
} /* namespace */

TemperatureCmd::~TemperatureCmd() = default;

const char *TemperatureCmd::getkey() const
{
	return "temperature";
}

const char *TemperatureCmd::getshort() const
{
	return "get/set temperature configuration";
}

const char *TemperatureCmd::getlong() const
{
	return "  syntax:  temperature [setpoint <value>]\n"
	       "\n"
	       "  description:\n"
	       "    To GET the current temperature, just enter 'temperature'.\n"
	       "    To SET the set-point for triggering a temperature \n"
	       "    alert, enter 'temperature setpoint <value>.\n"
	       "    The temperature values are in Celcius.\n"
	       "       'value' is an integer in the range of [0..100] (Celcius).\n"
	       "\n"
	       "  examples:\n"
	       "    zolsh> temperature              ### displays temperature and alert status\n"
	       "    zolsh> temperature setpoint 40  ### sets the temperature alarm threshold to "
	       "40\n";
}

bool TemperatureCmd::operator()(const std::vector<std::string> &words)
{
	// Any line of one or two words shows the status, so "temperature setpoint" without a value
	// only shows it.
	if (words.size() < 3) {
		show();
		return false;
	}

	if (words[1] != "setpoint") {
		fprintf(stderr, "error: subcmd [%s] is not supported.\n", words[1].c_str());
		return false;
	}
	setpoint(words[2]);
	// Every path returns false, which keeps temperature lines out of the history.
	return false;
}

void TemperatureCmd::show()
{
	BoardFile alert(kAlertPath, BoardFile::kRead);
	BoardFile temperature(kTemperaturePath, BoardFile::kRead);
	BoardFile setpoint(kSetpointPath, BoardFile::kRead);

	// All three nodes must open; if any one fails, only the error is printed.
	if (!alert.isOpen() || !temperature.isOpen() || !setpoint.isOpen()) {
		fprintf(stderr, "error: couldn't determine the temperature/fan status\n");
		return;
	}

	// Zeroed buffers larger than the 2- and 3-byte reads keep each text terminated for
	// DecimalArg::lenient.
	char alertText[8] = {};
	char temperatureText[8] = {};
	char setpointText[8] = {};
	alert.read(alertText, 2);
	temperature.read(temperatureText, 3);
	setpoint.read(setpointText, 3);

	/* The alert line is active low. */
	if (alertText[0] == '0')
		printf("temperature alert status: *** on ***\n");
	else
		printf("temperature alert status: *** off ***\n");
	// Example: a sensor text of "29" is shown as 29 + 11 = 40 degrees.
	printf("temperature: %d degrees Celsius\n", DecimalArg::lenient(temperatureText) + kOffset);
	printf("temperature high point setting: %d degrees Celsius\n",
	       DecimalArg::lenient(setpointText) + kOffset);
}

void TemperatureCmd::setpoint(const std::string &value)
{
	int degrees;

	/* A typo must not reach the chip: the driver would read it as 0. */
	if (!DecimalArg::strict(value, kMinSetpoint, kMaxSetpoint, &degrees)) {
		fprintf(stderr, "error: setpoint [%s] is not an integer in the range of [%d..%d]\n",
			value.c_str(), kMinSetpoint, kMaxSetpoint);
		return;
	}

	// The node is opened for writing only after the value has passed the check, so a rejected
	// value leaves it untouched.
	BoardFile file(kSetpointPath, BoardFile::kWrite);
	if (!file.isOpen()) {
		fprintf(stderr, "error: couldn't find node [%s] on the system\n", kSetpointPath);
		return;
	}

	/*
	 * The register takes two characters: a single digit goes with its
	 * terminating zero, a longer text is cut to its first two.
	 */
	char text[16];
	// Example: 40 becomes 40 - 11 = 29 and is written as "29"; 15 becomes "4", and its terminating
	// zero is the second byte written.
	snprintf(text, sizeof(text), "%d", degrees - kOffset);
	file.write(text, 2);
}
