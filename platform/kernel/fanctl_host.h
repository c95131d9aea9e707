// The fan controller's core in user space: the driver's transfer primitives
// and clock, for a chip that the host program models.
//
// The clock counts milliseconds and only the core's 1 ms sleeps move it, so
// a chip that refuses every attempt times out at once, after the same
// number of attempts on every run.  Transfers give up after the module's
// default write_timeout.
#pragma once

#include <stdint.h>

extern "C" {
#include "fanctl_core.h"
}

// The per-client state that the core hands to the primitives: on the host,
// the chip itself.
struct fanctl_data {
	virtual ~fanctl_data() = default;

	// One attempt at `len` bytes from register `reg` on; true when it got
	// through.
	virtual bool attempt(bool write, uint8_t reg, uint8_t *buf, int len) = 0;
};

// The clock's count, one tick a millisecond; a test may set it.
unsigned long &fanctlHostClock();
