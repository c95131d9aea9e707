/*
 * Models the chip's register file and a first-order thermal response driven by a clock. Register
 * access goes through readRegister and writeRegister, called directly or through attempt by the
 * driver's attribute code. Temperature, status and tachometer registers are computed on read, and
 * the rest are stored bytes. Each temperature read, writeRegister call and change of ambient or
 * time constant first calls advance, so the temperature relaxes over the elapsed time towards the
 * steady state of the speed in force until then.
 */
#include "FanController.h"

#include <math.h>
#include <stdio.h>

namespace
{

constexpr uint8_t kTemperature = 0x00;
constexpr uint8_t kStatus = 0x02;
constexpr uint8_t kConfig = 0x03;
constexpr uint8_t kSetpoint = 0x05;
constexpr uint8_t kTachLsb = 0x46;
constexpr uint8_t kTachMsb = 0x47;
constexpr uint8_t kSpeed = 0x4c;

constexpr uint8_t kStatusLocalHigh = 0x40;
constexpr uint8_t kConfigTachInput = 0x04;

/* Period counts of the 5.4 MHz tachometer clock; 0xFFFF when stalled. */
constexpr double kTachNumerator = 0.5328 * 5.4e6;
constexpr unsigned int kStalled = 0xffff;
constexpr double kRpmPerStep = 40.0;

/* Degrees the board's load adds with the fan at speed s: kHeat / (kLoss + s). */
constexpr double kHeat = 400.0;
constexpr double kLoss = 10.0;

enum Kind { Decimal, Speed, Hex };

struct Register {
	const char *name;
	uint8_t reg;
	Kind kind;
	bool writable;
};

/* The driver's attribute group, in its order. */
const Register kRegisters[] = {
	{ "temperature", 0x00, Decimal, false },
	{ "reg02", 0x02, Hex, false },
	{ "reg03", 0x03, Hex, true },
	{ "setpoint", 0x05, Decimal, true },
	{ "speed", 0x4c, Speed, true },
	{ "tachcount_lsb", 0x46, Hex, false },
	{ "tachcount_msb", 0x47, Hex, false },
	{ "reg07", 0x07, Hex, true },
	{ "reg13", 0x13, Hex, true },
	{ "reg16", 0x16, Hex, true },
	{ "reg30", 0x30, Hex, true },
	{ "reg33", 0x33, Hex, false },
	{ "reg45", 0x45, Hex, true },
	{ "reg4A", 0x4a, Hex, true },
	{ "reg4B", 0x4b, Hex, true },
	{ "reg4D", 0x4d, Hex, true },
	{ "reg4E", 0x4e, Hex, true },
	{ "reg4F", 0x4f, Hex, true },
	{ "regBF", 0xbf, Hex, true },
	{ "regFE", 0xfe, Hex, false },
	{ "regFF", 0xff, Hex, false },
};
constexpr uint8_t kLookupFirst = 0x50;
constexpr uint8_t kLookupLast = 0x67;

} /* namespace */

FanController::FanController(Clock clock)
    : clock_(std::move(clock)), then_(clock_()), ambient_(29.0), tau_(20.0), reg_()
{
	reg_[kConfig] = kConfigTachInput;
	reg_[kSetpoint] = 69;
	reg_[kSpeed] = 24;
	reg_[0xfe] = 0x01;
	reg_[0xff] = 0x49;
	// Starts at the steady state: with ambient 29 and speed 24, that is 29 + 400/34, about 40.8
	// degrees.
	temperature_ = steadyState();
}

std::map<std::string, Attribute> FanController::attributes()
{
	std::map<std::string, Attribute> table;
	auto add = [this, &table](const std::string &name, uint8_t reg, Kind kind, bool writable) {
		Attribute a;
		// The closure holds this, so the table works only while this FanController lives.
		a.show = [this, reg, kind] {
			char text[16];
			if (kind == Hex)
				lm96163_show_hex(this, reg, text, sizeof(text));
			else if (kind == Speed)
				lm96163_show_speed(this, reg, text, sizeof(text));
			else
				lm96163_show_decimal(this, reg, text, sizeof(text));
			return std::string(text);
		};
		if (writable) {
			a.store = [this, reg, kind](const std::string &text) {
				if (kind == Hex)
					lm96163_store_hex(this, reg, text.c_str());
				else if (kind == Speed)
					lm96163_store_speed(this, reg, text.c_str());
				else
					lm96163_store_decimal(this, reg, text.c_str());
				// Always reports 0, whatever the driver's store routine made of the text.
				return 0;
			};
		}
		table[name] = a;
	};
	for (const Register &r : kRegisters)
		add(r.name, r.reg, r.kind, r.writable);
	for (unsigned int reg = kLookupFirst; reg <= kLookupLast; reg++) {
		char name[8];
		snprintf(name, sizeof(name), "reg%02X", reg);
		add(name, reg, Hex, true);
	}
	return table;
}

void FanController::setAmbient(double degrees)
{
	advance();
	ambient_ = degrees;
}

void FanController::setTimeConstant(double seconds)
{
	advance();
	tau_ = seconds;
}

double FanController::steadyState() const
{
	// Speeds above 63 count as 63, so the fan cools no further past that point.
	unsigned int speed = reg_[kSpeed] > 63 ? 63 : reg_[kSpeed];
	return ambient_ + kHeat / (kLoss + speed);
}

void FanController::advance()
{
	double now = clock_();
	double dt = now - then_;
	then_ = now;
	// The gap to the target shrinks by exp(-dt/tau): after one time constant about 37% remains, so
	// 50 degrees heading to 40 becomes about 43.7.
	double target = steadyState();
	// A zero or negative time constant makes the sensor jump straight to its target.
	if (tau_ <= 0)
		temperature_ = target;
	else if (dt > 0)
		temperature_ = target + (temperature_ - target) * exp(-dt / tau_);
}

double FanController::temperature()
{
	advance();
	return temperature_;
}

bool FanController::alert()
{
	// The temperature is rounded before the comparison: with set point 69, 69.4 reads 69 and
	// raises no alert, while 69.5 reads 70 and raises it.
	return lround(temperature()) > reg_[kSetpoint];
}

unsigned int FanController::tachCount() const
{
	if (!(reg_[kConfig] & kConfigTachInput))
		return 0;
	// Without the tach input bit the count is 0; at speed 24 it is 0.5328·5.4e6/(40·24) = 2997,
	// and at speed 0 it is 0xffff.
	unsigned int speed = reg_[kSpeed] > 63 ? 63 : reg_[kSpeed];
	if (speed == 0)
		return kStalled;
	/* whole clock periods: the counter truncates */
	return static_cast<unsigned int>(kTachNumerator / (kRpmPerStep * speed));
}

bool FanController::attempt(bool write, uint8_t reg, uint8_t *buf, int len)
{
	for (int i = 0; i < len; i++) {
		if (write)
			writeRegister(reg + i, buf[i]);
		else
			buf[i] = readRegister(reg + i);
	}
	return true;
}

uint8_t FanController::readRegister(uint8_t reg)
{
	switch (reg) {
	case kTemperature: {
		long t = lround(temperature());
		return t < 0 ? 0 : t > 255 ? 255 : static_cast<uint8_t>(t);
	}
	case kStatus:
		// The stored status byte keeps its other bits, and the local-high bit follows the live
		// alert.
		return (reg_[kStatus] & ~kStatusLocalHigh) | (alert() ? kStatusLocalHigh : 0);
	case kTachLsb:
		return tachCount() & 0xff;
	case kTachMsb:
		// 2997 = 0x0BB5 reads as LSB 0xB5 and MSB 0x0B, and each byte is computed on its own read.
		return (tachCount() >> 8) & 0xff;
	default:
		return reg_[reg];
	}
}

/* A new speed changes what the board heats towards from now on. */
void FanController::writeRegister(uint8_t reg, uint8_t value)
{
	// Advancing first lets the time so far run at the old speed before the new value sets the
	// target.
	advance();
	reg_[reg] = value;
}

std::string FanController::describe()
{
	char text[160];
	snprintf(text, sizeof(text),
		 "fan: speed %u, tachometer count %u, set point %u\n"
		 "thermal: sensor %.1f, ambient %.1f, time constant %.1f s, alert %s\n",
		 reg_[kSpeed], tachCount(), reg_[kSetpoint], temperature(), ambient_, tau_,
		 alert() ? "on" : "off");
	return text;
}
