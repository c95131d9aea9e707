/* SPDX-License-Identifier: GPL-2.0 */
/*
 * LM96163 fan controller: attribute texts and the retried transfer.
 *
 * This part needs only the driver's transfer primitives and clock, printf
 * formatting and simple_strtoul, so it also builds in user space, where the
 * C library supplies snprintf and the host build simple_strtoul.
 */
#ifndef FANCTL_CORE_H
#define FANCTL_CORE_H

#ifdef __KERNEL__
#include <linux/errno.h>
#include <linux/kernel.h>
#include <linux/types.h>
#else
#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
typedef uint8_t u8;
unsigned long simple_strtoul(const char *cp, char **endp, unsigned int base);
#endif

#define LM96163_SPEED_MAX 63
/* What a read that did not get through shows. */
#define LM96163_PRESET_DECIMAL 0xff
#define LM96163_PRESET_HEX 0xaa

/* The per-client state; only the transfer primitives look inside. */
struct fanctl_data;

/*
 * Supplied by the driver: one transfer attempt in the client's bus mode
 * (non-zero when it got through), a clock that counts up, and a 1 ms sleep.
 */
int lm96163_attempt(struct fanctl_data *data, int write, u8 reg, u8 *buf, int len);
unsigned long lm96163_ticks(void);
unsigned long lm96163_ms_to_ticks(unsigned int ms);
void lm96163_sleep_1ms(void);

/* Supplied by the driver: a locked lm96163_transfer(). */
int lm96163_read(struct fanctl_data *data, u8 reg, u8 *buf, int len);
int lm96163_write(struct fanctl_data *data, u8 reg, u8 *buf, int len);

/*
 * Attempts the transfer until it gets through or the attempt that started
 * at or after timeout_ms has failed; at least one attempt is made.  Returns
 * len, or -ETIMEDOUT.
 */
int lm96163_transfer(struct fanctl_data *data, int write, u8 reg, u8 *buf, int len,
		     unsigned int timeout_ms);

/* The register byte; LM96163_PRESET_DECIMAL when the read failed. */
u8 lm96163_common_get(struct fanctl_data *data, u8 reg);

/* Attribute texts; each returns the length written into buf. */
int lm96163_show_decimal(struct fanctl_data *data, u8 reg, char *buf, size_t size);
int lm96163_show_speed(struct fanctl_data *data, u8 reg, char *buf, size_t size);
int lm96163_show_hex(struct fanctl_data *data, u8 reg, char *buf, size_t size);

/* Writes whatever the text gives; transfer failures are not reported. */
void lm96163_store_decimal(struct fanctl_data *data, u8 reg, const char *buf);
void lm96163_store_speed(struct fanctl_data *data, u8 reg, const char *buf);
void lm96163_store_hex(struct fanctl_data *data, u8 reg, const char *buf);

#endif
