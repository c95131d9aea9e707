// SPDX-License-Identifier: GPL-2.0
/*
 * LM96163 fan controller: attribute texts and the retried transfer.
 *
 * Every attribute access is one single-byte register transfer.  Readers
 * never see an error: a read that does not get through shows the preset
 * byte.  Writers never see one either.
 */
#include "fanctl_core.h"

int lm96163_transfer(struct fanctl_data *data, int write, u8 reg, u8 *buf, int len,
		     unsigned int timeout_ms)
{
	unsigned long deadline = lm96163_ticks() + lm96163_ms_to_ticks(timeout_ms);
	unsigned long start;

	for (;;) {
		start = lm96163_ticks();
		if (lm96163_attempt(data, write, reg, buf, len))
			return len;
		lm96163_sleep_1ms();
		if ((long)(start - deadline) >= 0)
			return -ETIMEDOUT;
	}
}

static u8 read_byte(struct fanctl_data *data, u8 reg, u8 preset)
{
	u8 val = preset;

	lm96163_read(data, reg, &val, 1);
	return val;
}

u8 lm96163_common_get(struct fanctl_data *data, u8 reg)
{
	return read_byte(data, reg, LM96163_PRESET_DECIMAL);
}

int lm96163_show_decimal(struct fanctl_data *data, u8 reg, char *buf, size_t size)
{
	return snprintf(buf, size, "%d\n", lm96163_common_get(data, reg));
}

int lm96163_show_speed(struct fanctl_data *data, u8 reg, char *buf, size_t size)
{
	u8 val = lm96163_common_get(data, reg);

	if (val > LM96163_SPEED_MAX)
		val = LM96163_SPEED_MAX;
	return snprintf(buf, size, "%d\n", val);
}

int lm96163_show_hex(struct fanctl_data *data, u8 reg, char *buf, size_t size)
{
	return snprintf(buf, size, "0x%02X\n", read_byte(data, reg, LM96163_PRESET_HEX));
}

static void write_byte(struct fanctl_data *data, u8 reg, u8 val)
{
	lm96163_write(data, reg, &val, 1);
}

void lm96163_store_decimal(struct fanctl_data *data, u8 reg, const char *buf)
{
	write_byte(data, reg, simple_strtoul(buf, NULL, 10) & 0xff);
}

/* Truncated to a byte first: 300 writes 44. */
void lm96163_store_speed(struct fanctl_data *data, u8 reg, const char *buf)
{
	u8 val = simple_strtoul(buf, NULL, 10) & 0xff;

	if (val > LM96163_SPEED_MAX)
		val = LM96163_SPEED_MAX;
	write_byte(data, reg, val);
}

void lm96163_store_hex(struct fanctl_data *data, u8 reg, const char *buf)
{
	write_byte(data, reg, simple_strtoul(buf, NULL, 16) & 0xff);
}
