// SPDX-License-Identifier: GPL-2.0
/*
 * nvwrite: loads an image file into the EEPROM from offset 0.
 */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "NqFd.h"
#include "eeprom_device.h"
#include "image_file.h"

static void usage()
{
	printf("usage:  nvwrite --infile <binary-file> \n");
	printf("  where: <binary-file>  file containing the binary contents to load into the "
	       "eeprom\n");
}

int main(int argc, char **argv)
{
	NqFd in(imageFileOpen(argc, argv, "--infile", O_RDONLY, usage));
	if (!in.valid())
		return -1;

	const char *name = argv[2];
	// The position is left at end of file. That does no harm, because eepromRead reads with
	// explicit offsets.
	off_t size = lseek(in.get(), 0, SEEK_END);
	// An empty file, a failed lseek (-1) and anything larger than 0x8000 bytes are all rejected,
	// each with the same capacity message.
	if (size > static_cast<off_t>(kEepromSize) || size < 1) {
		printf("error: file size [%d] exceeds eeprom storage capacity [%d]\n",
		       static_cast<int>(size), static_cast<int>(kEepromSize));
		usage();
		return -1;
	}

	std::unique_ptr<uint8_t[]> buf;
	NqFd dev(eepromOpenForImage(buf));
	if (!dev.valid())
		return -1;

	printf("writing file contents to eeprom ...\n");
	for (off_t done = 0; done < size;) {
		// The last chunk may be short: a 100-byte file goes out as 64 bytes and then 36.
		size_t n = size - done;
		if (n > kEepromChunk)
			n = kEepromChunk;

		/* A file that shrank since it was measured must not put stale bytes on the board.
		 */
		ssize_t got = eepromRead(in.get(), done, buf.get(), n);
		// eepromRead is reused on the plain file here, so partial reads are continued and an early
		// end of file comes back as a short count.
		if (got != static_cast<ssize_t>(n)) {
			printf("error: couldn't read file: [%s]\n", name);
			return -1;
		}

		// Each chunk goes to the same offset in the EEPROM as it had in the file, in one unretried
		// write.
		ssize_t ret = eepromWrite(dev.get(), done, buf.get(), n);
		if (ret != static_cast<ssize_t>(n)) {
			printf("error: write to eeprom failed. return code = %u\n",
			       static_cast<unsigned int>(ret));
			return -1;
		}
		done += n;
	}

	return 0;
}
