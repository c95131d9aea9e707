/* SPDX-License-Identifier: GPL-2.0 */
/*
 * Access to the board EEPROM through its driver's file: a read or write at
 * an offset of the file reads or writes the EEPROM at the same offset.
 */
#ifndef ZOL_TOOLS_EEPROM_DEVICE_H
#define ZOL_TOOLS_EEPROM_DEVICE_H

#include <memory>
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <sys/types.h>

constexpr const char *kEepromDevice = "/sys/bus/i2c/devices/1-0050/eeprom";
constexpr size_t kEepromSize = 0x8000;
/* Transfer unit of the programs that move the whole image. */
constexpr size_t kEepromChunk = 64;

/* The device file's path, inside the board tree when one is set. */
std::string eepromDevicePath();

/* Opens the device file for reading and writing; -1 on failure. */
int eepromOpen(const std::string &path);

/*
 * Reads @count bytes at @offset, going on after partial reads: the driver
 * hands out at most a page per call.  Returns the number of bytes read,
 * short only at the end of the file, or -1 on failure.
 *
 * ZOL_EEPROM_READ_MAX, when set to a positive number, caps every single
 * read at that many bytes so that tests can exercise partial reads.
 */
ssize_t eepromRead(int fd, off_t offset, uint8_t *buf, size_t count);

/* One write of @count bytes at @offset; returns what write(2) returned. */
ssize_t eepromWrite(int fd, off_t offset, const uint8_t *buf, size_t count);

/*
 * The tools' common steps.  Each prints the tools' "error: " line on
 * standard output when it fails, so that the caller only has to give up.
 * @which, where taken, names the field in the lines of a tool that writes
 * more than one ("mac1"); null for the plain lines.
 */

/* A transfer buffer of @count bytes; null after "couldn't malloc buffer.". */
std::unique_ptr<uint8_t[]> eepromBuffer(size_t count);

/* Opens the device; -1 after "cannot open eeprom device [path]". */
int eepromOpenOrReport(const char *which = nullptr);

/*
 * The whole-image programs' start: @chunk gets a buffer of one transfer
 * unit, then the device is opened as above.  The descriptor, or -1.
 */
int eepromOpenForImage(std::unique_ptr<uint8_t[]> &chunk);

/* Opens the device and reads exactly @count bytes at @offset. */
bool eepromLoad(off_t offset, uint8_t *buf, size_t count);

/* Opens the device and writes the @count bytes at @offset in one write. */
bool eepromStore(off_t offset, const uint8_t *buf, size_t count, const char *which = nullptr);

#endif /* ZOL_TOOLS_EEPROM_DEVICE_H */
