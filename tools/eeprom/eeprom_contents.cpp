// SPDX-License-Identifier: GPL-2.0
#include "eeprom_contents.h"

#include <string.h>

/*
 * glibc may define major() and minor() as macros, so the members are set in
 * the body rather than in an initialiser list.
 */
version_t::version_t(uint8_t maj, uint8_t min, uint16_t bld)
{
	this->major = maj;
	this->minor = min;
	build = bld;
}

eeprom_contents_t::eeprom_contents_t()
    : magic(kEepromMagic), version(1, 1, 1), serialnum(), mac1(), mac2(), reserved(),
      magic_end(kEepromMagic)
{
}

static void putLe16(uint8_t *p, uint16_t v)
{
	p[0] = v & 0xff;
	p[1] = v >> 8;
}

static void putLe32(uint8_t *p, uint32_t v)
{
	p[0] = v & 0xff;
	p[1] = (v >> 8) & 0xff;
	p[2] = (v >> 16) & 0xff;
	p[3] = v >> 24;
}

void eepromContentsEncode(const eeprom_contents_t &rec, uint8_t *out)
{
	putLe32(out + 0, rec.magic);
	out[4] = rec.version.major;
	out[5] = rec.version.minor;
	putLe16(out + 6, rec.version.build);
	memcpy(out + kEepromSerialOffset, rec.serialnum, kEepromSerialSize);
	memcpy(out + kEepromMac1Offset, rec.mac1, kEepromMacSize);
	memcpy(out + kEepromMac2Offset, rec.mac2, kEepromMacSize);
	memcpy(out + kEepromReservedOffset, rec.reserved, kEepromReservedSize);
	putLe32(out + kEepromMagicEndOffset, rec.magic_end);
}
