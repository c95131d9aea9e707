/*
 * Hands the switch interpreter's register reads and writes to the modelled switch's virtual read
 * and write, and serves its wall clock from the date pinned by ethswitchHostPinDate or else from
 * the host's UTC time.
 */
#include "ethswitch_host.h"

#include <time.h>

namespace
{

bool pinned;
ksz8864_date pinnedDate;

} // namespace

void ethswitchHostPinDate(const ksz8864_date *date)
{
	pinned = date != nullptr;
	if (date)
		pinnedDate = *date;
}

extern "C" int ksz8864_read(ethswitch_data *sw, u8 reg, u16 *value)
{
	// A refused model read becomes -1.
	return sw->read(reg, value) ? 0 : -1;
}

// As the driver's, whose result nobody checks.
extern "C" int ksz8864_write(ethswitch_data *sw, u8 reg, u16 value)
{
	sw->write(reg, value);
	return 0;
}

extern "C" void ksz8864_wall_clock(ksz8864_date *now)
{
	if (pinned) {
		*now = pinnedDate;
		return;
	}
	time_t t = time(nullptr);
	struct tm tm;
	gmtime_r(&t, &tm);
	// struct tm counts months from 0 and years from 1900, so both are shifted to calendar values.
	now->mon = tm.tm_mon + 1;
	now->mday = tm.tm_mday;
	now->year = tm.tm_year + 1900L;
	now->hour = tm.tm_hour;
	now->min = tm.tm_min;
	now->sec = tm.tm_sec;
}
