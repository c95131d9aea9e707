/* SPDX-License-Identifier: GPL-2.0 */
/*
 * KSZ8864RMN switch: the "smi" command interpreter.
 *
 * The interpreter only needs register access, the wall clock, printk and
 * the string helpers, so it stays free of the module's kernel plumbing and
 * also builds in user space.  There the C library supplies sscanf,
 * snprintf and the string functions; simple_strtoul and printk come with
 * the host build.
 */
#ifndef ETHSWITCH_CORE_H
#define ETHSWITCH_CORE_H

#ifdef __KERNEL__
#include <linux/kernel.h>
#include <linux/string.h>
#include <linux/types.h>
#else
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef unsigned long long u64;
unsigned long simple_strtoul(const char *cp, char **endp, unsigned int base);
int printk(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
#endif

/* First three bytes of our own MAC addresses; tagged "ZOL" in the dumps. */
#ifndef KSZ8864_ZOL_OUI
#define KSZ8864_ZOL_OUI 0x021a2b
#endif

#define KSZ8864_MIB_PORTS 4
#define KSZ8864_MIB_NAMES 40

/* The driver state; only the register accessors look inside. */
struct ethswitch_data;

/* Identity as the first "info" read it. */
struct ksz8864_id {
	int read;
	u8 family_id;
	u8 chip_id;
	u8 revision_id;
};

struct ksz8864_date {
	int mon; /* 1-12 */
	int mday;
	long year;
	int hour;
	int min;
	int sec;
};

/* Running totals, four blocks of 40 (one per port); never reset. */
extern u64 mibCountersTotal[KSZ8864_MIB_PORTS * KSZ8864_MIB_NAMES];
extern const char *const pMibCounters[KSZ8864_MIB_NAMES];

/* Supplied by the driver: one register access each, at PHY address 0. */
int ksz8864_read(struct ethswitch_data *sw, u8 reg, u16 *value);
int ksz8864_write(struct ethswitch_data *sw, u8 reg, u16 value);
void ksz8864_wall_clock(struct ksz8864_date *now);

int getNumDynMacTabEnt(struct ethswitch_data *sw);
int readVlanTabReg(struct ethswitch_data *sw, u16 row, u64 *data);
int readMibTab(struct ethswitch_data *sw, u16 index, u32 *data);

/*
 * Runs one command; results go to the kernel log.  Returns -1 only when a
 * "read" failed, 0 otherwise.
 */
int ksz8864_smi_command(struct ethswitch_data *sw, struct ksz8864_id *id, const char *buf);

#endif
