// SPDX-License-Identifier: GPL-2.0
#include "eeprom_device.h"

#include <errno.h>
#include <fcntl.h>
#include <new>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "NqFd.h"
#include "nqPath.h"

std::string eepromDevicePath()
{
	// O_CLOEXEC keeps the EEPROM descriptor from passing into any program the tool later starts
	// with exec.
	return nqPathResolve(kEepromDevice);
}

int eepromOpen(const std::string &path)
{
	return open(path.c_str(), O_RDWR | O_CLOEXEC);
}

// Zero means no cap: an unset or empty variable gives 0, and so does any text with characters
// after the digits, such as "16k", so a malformed value turns the cap off instead of failing.
static size_t readLimit()
{
	const char *text = getenv("ZOL_EEPROM_READ_MAX");

	if (!text || !*text)
		return 0;

	char *end;
	unsigned long limit = strtoul(text, &end, 10);
	return *end ? 0 : limit;
}

ssize_t eepromRead(int fd, off_t offset, uint8_t *buf, size_t count)
{
	// The variable is read again on every call, so a change between calls takes effect on the next
	// read.
	size_t limit = readLimit();
	size_t done = 0;

	while (done < count) {
		size_t want = count - done;
		// With count 64 and a cap of 16, this gives four reads of 16 bytes at offsets 0, 16, 32
		// and 48.
		if (limit && want > limit)
			want = limit;

		// pread takes its offset explicitly and leaves the descriptor's file position where it
		// was.
		ssize_t got = pread(fd, buf + done, want, offset + done);
		if (got < 0) {
			// An interrupted read is retried without counting anything; any other error drops the
			// bytes already read and returns -1.
			if (errno == EINTR)
				continue;
			return -1;
		}
		// At end of file the short count is returned, and callers that compare it against the
		// count they asked for treat it as a failure.
		if (got == 0)
			break;
		done += got;
	}

	return done;
}

ssize_t eepromWrite(int fd, off_t offset, const uint8_t *buf, size_t count)
{
	// Only one pwrite is made and a partial write is not retried; the partial count goes back to
	// the caller as it is.
	return pwrite(fd, buf, count, offset);
}

std::unique_ptr<uint8_t[]> eepromBuffer(size_t count)
{
	// The nothrow form yields null instead of throwing, so callers see an allocation failure as an
	// empty pointer.
	std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[count]);

	if (!buf)
		printf("error: couldn't malloc buffer.\n");
	return buf;
}

int eepromOpenOrReport(const char *which)
{
	std::string path = eepromDevicePath();
	int fd = eepromOpen(path);

	if (fd >= 0)
		return fd;
	if (which)
		printf("error: cannot open eeprom device (for %s write) [%s]\n", which,
		       path.c_str());
	else
		printf("error: cannot open eeprom device [%s]\n", path.c_str());
	return -1;
}

int eepromOpenForImage(std::unique_ptr<uint8_t[]> &chunk)
{
	chunk = eepromBuffer(kEepromChunk);
	// The buffer is allocated first. If that fails, the device is never opened and chunk stays
	// null.
	return chunk ? eepromOpenOrReport() : -1;
}

/* A short transfer shows what the call returned, -1 as 4294967295. */
static unsigned int returnCode(ssize_t ret)
{
	// A short count of 10 prints as 10.
	return static_cast<unsigned int>(ret);
}

bool eepromLoad(off_t offset, uint8_t *buf, size_t count)
{
	NqFd dev(eepromOpenOrReport());
	if (!dev.valid())
		return false;

	ssize_t ret = eepromRead(dev.get(), offset, buf, count);
	// Any result other than exactly the requested count is a failure, including a short read at
	// end of file.
	if (ret != static_cast<ssize_t>(count)) {
		printf("error: eeprom read failed. return code = %u\n", returnCode(ret));
		return false;
	}
	return true;
}

bool eepromStore(off_t offset, const uint8_t *buf, size_t count, const char *which)
{
	NqFd dev(eepromOpenOrReport(which));
	if (!dev.valid())
		return false;

	ssize_t ret = eepromWrite(dev.get(), offset, buf, count);
	if (ret == static_cast<ssize_t>(count))
		return true;
	if (which)
		printf("error: eeprom write (%s) failed. return code = %u\n", which,
		       returnCode(ret));
	else
		printf("error: eeprom write failed. return code = %u\n", returnCode(ret));
	return false;
}
