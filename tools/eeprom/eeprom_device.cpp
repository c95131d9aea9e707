// SPDX-License-Identifier: GPL-2.0
#include "eeprom_device.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "nqPath.h"

std::string eepromDevicePath()
{
	return nqPathResolve(kEepromDevice);
}

int eepromOpen(const std::string &path)
{
	return open(path.c_str(), O_RDWR | O_CLOEXEC);
}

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
	size_t limit = readLimit();
	size_t done = 0;

	while (done < count) {
		size_t want = count - done;
		if (limit && want > limit)
			want = limit;

		ssize_t got = pread(fd, buf + done, want, offset + done);
		if (got < 0) {
			if (errno == EINTR)
				continue;
			return -1;
		}
		if (got == 0)
			break;
		done += got;
	}

	return done;
}

ssize_t eepromWrite(int fd, off_t offset, const uint8_t *buf, size_t count)
{
	return pwrite(fd, buf, count, offset);
}

int eepromOpenOrReport()
{
	std::string path = eepromDevicePath();
	int fd = eepromOpen(path);

	if (fd < 0)
		printf("error: cannot open eeprom device [%s]\n", path.c_str());
	return fd;
}

bool eepromReadOrReport(int fd, off_t offset, uint8_t *buf, size_t count)
{
	ssize_t ret = eepromRead(fd, offset, buf, count);

	if (ret != static_cast<ssize_t>(count)) {
		printf("error: eeprom read failed. return code = %u\n",
		       static_cast<unsigned int>(ret));
		return false;
	}
	return true;
}
