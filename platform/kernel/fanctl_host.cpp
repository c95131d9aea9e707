/*
 * Serves the fan core's primitives on the host: each attempt goes to the modelled chip's virtual
 * attempt, and time is one counter that only lm96163_sleep_1ms moves.
 */
#include "fanctl_host.h"

namespace
{

// The module's write_timeout default.
constexpr unsigned int kTimeoutMs = 10;

} // namespace

unsigned long &fanctlHostClock()
{
	static unsigned long ms;
	return ms;
}

extern "C" int lm96163_attempt(fanctl_data *data, int write, u8 reg, u8 *buf, int len)
{
	// The core's int write flag becomes a bool, so any nonzero value means a write.
	return data->attempt(write != 0, reg, buf, len);
}

extern "C" unsigned long lm96163_ticks(void)
{
	return fanctlHostClock();
}

extern "C" unsigned long lm96163_ms_to_ticks(unsigned int ms)
{
	// Identity, since one tick is one millisecond.
	return ms;
}

extern "C" void lm96163_sleep_1ms(void)
{
	fanctlHostClock()++;
}

// As the driver has them, less the lock: the callers serialise.
extern "C" int lm96163_read(fanctl_data *data, u8 reg, u8 *buf, int len)
{
	return lm96163_transfer(data, 0, reg, buf, len, kTimeoutMs);
}

extern "C" int lm96163_write(fanctl_data *data, u8 reg, u8 *buf, int len)
{
	return lm96163_transfer(data, 1, reg, buf, len, kTimeoutMs);
}
