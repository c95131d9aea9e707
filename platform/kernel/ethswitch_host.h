// The switch's command interpreter in user space: the driver's register
// access, for a switch that the host program models, and its wall clock.
// What the interpreter prints collects in kernelLog().
#pragma once

#include <stdint.h>

#include "kernel_standin.h"

extern "C" {
#include "ethswitch_core.h"
}

// The driver state that the interpreter hands to the register accessors:
// on the host, the switch itself.
struct ethswitch_data {
	virtual ~ethswitch_data() = default;

	// One register access at PHY address 0; a read is true when it got
	// through.
	virtual bool read(uint8_t reg, uint16_t *value) = 0;
	virtual void write(uint8_t reg, uint16_t value) = 0;
};

// The wall clock shows `date` from now on, or, with null, the host's UTC
// time again (as it does at start).
void ethswitchHostPinDate(const ksz8864_date *date);
