/* SPDX-License-Identifier: GPL-2.0 */
/*
 * The board identity record at the start of the EEPROM.
 *
 * The record is stored packed and little-endian; it is always converted
 * field by field, never copied as a memory image.
 */
#ifndef ZOL_TOOLS_EEPROM_CONTENTS_H
#define ZOL_TOOLS_EEPROM_CONTENTS_H

#include <stddef.h>
#include <stdint.h>

constexpr uint32_t kEepromMagic = 0xE0FE0F0C;

constexpr size_t kEepromRecordSize = 56;
constexpr size_t kEepromSerialOffset = 8;
constexpr size_t kEepromSerialSize = 16;
constexpr size_t kEepromMac1Offset = 24;
constexpr size_t kEepromMac2Offset = 30;
constexpr size_t kEepromMacSize = 6;
constexpr size_t kEepromReservedOffset = 36;
constexpr size_t kEepromReservedSize = 16;
constexpr size_t kEepromMagicEndOffset = 52;

struct version_t {
	uint8_t major;
	uint8_t minor;
	uint16_t build;

	version_t(uint8_t maj, uint8_t min, uint16_t bld);
};

struct eeprom_contents_t {
	uint32_t magic;
	version_t version;
	char serialnum[kEepromSerialSize];
	uint8_t mac1[kEepromMacSize];
	uint8_t mac2[kEepromMacSize];
	uint8_t reserved[kEepromReservedSize];
	uint32_t magic_end;

	eeprom_contents_t();
};

/* Lays out @rec in its stored form; @out holds kEepromRecordSize bytes. */
void eepromContentsEncode(const eeprom_contents_t &rec, uint8_t *out);

#endif /* ZOL_TOOLS_EEPROM_CONTENTS_H */
