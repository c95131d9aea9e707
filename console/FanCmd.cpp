/*
 * Implements the fan command over three board files of the fan chip. With fewer than three words
 * it reads the setting and the two tachometer bytes and prints the setting and a computed RPM.
 * With "speed <value>" it checks the value and writes it to the speed file.
 */
#include "FanCmd.h"

#include <stdio.h>
#include <stdlib.h>

#include "BoardFile.h"
#include "DecimalArg.h"

namespace
{
const char *const kSpeedPath = "/sys/bus/i2c/devices/1-004c/speed";
const char *const kTachLsbPath = "/sys/bus/i2c/devices/1-004c/tachcount_lsb";
const char *const kTachMsbPath = "/sys/bus/i2c/devices/1-004c/tachcount_msb";

/* The range the help text promises; the driver caps the setting at 63. */
constexpr int kMinSpeed = 0;
constexpr int kMaxSpeed = 64;

unsigned int hexValue(const char *text)
{
	// The tachometer files hold hexadecimal text; text that is no number gives 0.
	return static_cast<unsigned int>(strtoul(text, nullptr, 16));
}
} /* namespace */

FanCmd::~FanCmd() = default;

const char *FanCmd::getkey() const
{
	return "fan";
}

const char *FanCmd::getshort() const
{
	return "get/set fan configuration";
}

const char *FanCmd::getlong() const
{
	return "  syntax:  fan [speed <value>]\n"
	       "\n"
	       "  description:\n"
	       "    To GET the current fan setting and RPM, just enter 'fan'.\n"
	       "    To SET the fan speed, enter 'fan speed <value> \n"
	       "       where 'value' is an integer in the range of [0..64] (0=off/64=max).\n"
	       "\n"
	       "  examples:\n"
	       "    zolsh> fan           ### displays fan setting and RPM\n"
	       "    zolsh> fan speed 30  ### sets the fan speed to 30\n";
}

int FanCmd::rpm(unsigned int count)
{
	/* Single precision, as the chip's data sheet formula is computed. */
	const float numerator = 0.5328f * 5.4e6f;
	// E.g. count 1024: 0.5328 × 5.4e6 = 2877120, and divided by 1024 that is about 2809.7,
	// truncated to 2809 RPM.
	return static_cast<int>(numerator / static_cast<float>(count));
}

bool FanCmd::operator()(const std::vector<std::string> &words)
{
	// Any line of one or two words only shows the settings; e.g. "fan speed" without a value shows
	// them rather than failing.
	if (words.size() < 3) {
		show();
		return false;
	}

	if (words[1] != "speed") {
		fprintf(stderr, "error: subcmd [%s] is not supported.\n", words[1].c_str());
		return false;
	}
	speed(words[2]);
	return false;
}

void FanCmd::show()
{
	BoardFile speed(kSpeedPath, BoardFile::kRead);
	BoardFile lsb(kTachLsbPath, BoardFile::kRead);
	BoardFile msb(kTachMsbPath, BoardFile::kRead);

	if (!speed.isOpen() || !lsb.isOpen() || !msb.isOpen()) {
		fprintf(stderr, "error: couldn't determine the fan settings\n");
		return;
	}

	char speedText[8] = {};
	// At most 3 bytes go into an 8-byte zeroed buffer, so the text stays terminated.
	speed.read(speedText, 3);
	printf("fan setting [0-63]: %d\n", DecimalArg::lenient(speedText));

	char lsbText[8] = {};
	char msbText[8] = {};
	lsb.read(lsbText, 5);
	msb.read(msbText, 5);

	// The high byte counts 256 times the low one; e.g. msb 0x04 and lsb 0x00 give 1024.
	unsigned int count = 256 * hexValue(msbText) + hexValue(lsbText);
	// A zero count would divide by zero in rpm, so it is reported instead.
	if (count == 0) {
		fprintf(stderr, "error: tachometer count is 0; make sure tachometer count is "
				"enabled!\n");
		return;
	}
	printf("fan rpm: %d\n", rpm(count));
}

void FanCmd::speed(const std::string &value)
{
	int setting;

	/* A typo must not reach the chip: the driver would read it as 0, fan off. */
	if (!DecimalArg::strict(value, kMinSpeed, kMaxSpeed, &setting)) {
		fprintf(stderr, "error: speed [%s] is not an integer in the range of [%d..%d]\n",
			value.c_str(), kMinSpeed, kMaxSpeed);
		return;
	}

	BoardFile file(kSpeedPath, BoardFile::kWrite);
	if (!file.isOpen()) {
		fprintf(stderr, "error: couldn't find node [%s] on the system\n", kSpeedPath);
		return;
	}
	// The word is written as typed, not the parsed number, so "030" reaches the file with its
	// leading zero.
	file.write(value.data(), value.size());
}
