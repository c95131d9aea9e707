// SPDX-License-Identifier: GPL-2.0
/*
 * nvsave: dumps the whole EEPROM into a file.
 */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "NqFd.h"
#include "eeprom_device.h"
#include "image_file.h"

static void usage()
{
	printf("usage:  nvsave --outfile <binary-file> \n");
	printf("  where: <binary-file>  file into which to dump the binary contents of the "
	       "eeprom\n");
}

int main(int argc, char **argv)
{
	// The output file is opened before the device, so a bad command line or an unwritable file
	// stops the tool before the EEPROM is touched.
	NqFd out(imageFileOpen(argc, argv, "--outfile", O_WRONLY | O_CREAT | O_TRUNC, usage));
	if (!out.valid())
		return -1;

	// argv[2] exists here because imageFileOpen succeeds only when argc is 3.
	const char *name = argv[2];
	std::unique_ptr<uint8_t[]> buf;
	NqFd dev(eepromOpenForImage(buf));
	if (!dev.valid())
		return -1;

	printf("writing eeprom contents to output file ...\n");
	printf("this will take a little while; please be patient ...\n");
	// 0x8000 bytes in 64-byte chunks makes 512 reads and 512 writes.
	for (size_t offset = 0; offset < kEepromSize; offset += kEepromChunk) {
		ssize_t ret = eepromRead(dev.get(), offset, buf.get(), kEepromChunk);
		// A short read aborts the run and leaves the output holding only the chunks already
		// written.
		if (ret != static_cast<ssize_t>(kEepromChunk)) {
			printf("error: read from eeprom failed. return code = %u\n",
			       static_cast<unsigned int>(ret));
			return -1;
		}

		if (write(out.get(), buf.get(), kEepromChunk) !=
		    static_cast<ssize_t>(kEepromChunk)) {
			printf("error: couldn't write file: [%s]\n", name);
			return -1;
		}
	}

	// The result of release is checked so that an error surfacing when the file is finished is
	// still reported.
	if (out.release() != 0) {
		printf("error: couldn't write file: [%s]\n", name);
		return -1;
	}

	return 0;
}
