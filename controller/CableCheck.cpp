/*
 * Each pass reads the receiver's format text and picks that format's signal register from a prefix
 * table. It parses the register's hex text and writes "1" or "0" to the signal LED. registerFor
 * and signalPresent share the same lookup, so an unknown format gives neither a register nor a
 * signal.
 */
#include "CableCheck.h"

#include <stdio.h>
#include <string.h>

#include "BoardFiles.h"
#include "zollog.h"

namespace
{

const char kFormatAttr[] = "/sys/bus/i2c/devices/2-0020/format";
const char kSignalLed[] = "/sys/class/gpio/gpio25/value";
const char kHdmiReg[] = "/sys/bus/i2c/devices/2-0020/io_reg74";
const char kGraphicsReg[] = "/sys/bus/i2c/devices/2-0022/cp_regB1";
const char kVideoReg[] = "/sys/bus/i2c/devices/2-0028/sdp_reg5A";

enum Test { AnyOf03, Equals9C, Equals97, Equals92, Bit7, Bit0 };

struct SignalRow {
	const char *type;
	const char *reg;
	Test test;
};

/* Matched by the beginning of the text, in this order. */
const SignalRow kSignals[] = {
	{ "hdmi", kHdmiReg, AnyOf03 },	     { "dvi", kHdmiReg, AnyOf03 },
	{ "vga", kGraphicsReg, Equals9C },   { "svga", kGraphicsReg, Equals97 },
	{ "xga", kGraphicsReg, Equals92 },   { "wxga", kGraphicsReg, Equals92 },
	{ "component", kGraphicsReg, Bit7 }, { "composite", kVideoReg, Bit0 },
	{ "svideo", kVideoReg, Bit0 },
};

// Strips an optional "i-" and returns the first row whose type is a prefix of the text. For
// example, "i-svideo" becomes "svideo" and matches the row with the video register and the bit 0
// test.
const SignalRow *find(const char *text)
{
	/*
	 * Composite and S-video inputs above 480 lines are selected as
	 * "i-composite" and "i-svideo": the same inputs and registers.
	 */
	if (strncmp(text, "i-", 2) == 0)
		text += 2;
	for (const SignalRow &row : kSignals) {
		if (strncmp(text, row.type, strlen(row.type)) == 0)
			return &row;
	}
	return nullptr;
}

} /* namespace */

CableCheck::CableCheck(const char *name) : PollThread(name, 2000), value_(0) {}

CableCheck::~CableCheck()
{
	stop();
}

const char *CableCheck::registerFor(const char *type)
{
	const SignalRow *row = find(type);
	return row ? row->reg : nullptr;
}

bool CableCheck::signalPresent(const char *type, unsigned value)
{
	const SignalRow *row = find(type);
	if (!row)
		return false;
	switch (row->test) {
	case AnyOf03:
		// For example, "hdmi" with 0x02: 0x02 & 0x03 is 2, so there is a signal.
		return (value & 0x03) != 0;
	case Equals9C:
		return value == 0x9c;
	case Equals97:
		return value == 0x97;
	case Equals92:
		return value == 0x92;
	case Bit7:
		return (value & 0x80) != 0;
	case Bit0:
		return (value & 0x01) != 0;
	}
	return false;
}

void CableCheck::pass()
{
	BoardFiles &board = BoardFiles::board();

	char type[16];
	// Zeroing the buffer and reading at most 15 bytes keeps the text terminated, whatever the
	// attribute returns.
	memset(type, 0, sizeof(type));
	board.read(kFormatAttr, type, sizeof(type) - 1);

	const char *reg = registerFor(type);
	if (!reg) {
		// On an unknown format the LED goes off and the pass ends without touching value_.
		board.write(kSignalLed, "0");
		zol::log << "CableCheck: ERROR: Invalid video type format: " << type << zol::endl;
		return;
	}

	/* The format text is kept apart, so the register text cannot run into it. */
	char text[16];
	memset(text, 0, sizeof(text));
	if (board.read(reg, text, sizeof(text) - 1) < 0) {
		board.write(kSignalLed, "0");
		return;
	}
	unsigned value;
	// A text that does not parse leaves value_ from an earlier pass, so the last parsed value is
	// tested against the current format.
	if (sscanf(text, "%x", &value) == 1)
		value_ = value;

	board.write(kSignalLed, signalPresent(type, value_) ? "1" : "0");
}
