// The EEPROM as the identity tools read it: the input is the device's
// content (the record at its start; a short input is a short device).
#include <stdint.h>

#include "FuzzRoot.h"
#include "eeprom_device.h"

int unitidshow_main(int argc, char **argv);
int hwaddrshow_main(int argc, char **argv);
int nvpeek_main(int argc, char **argv);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size > kEepromSize)
		return -1;
	if (!FuzzRoot::get().write(kEepromDevice, data, size))
		__builtin_trap();

	char unitidshow[] = "unitidshow";
	char hwaddrshow[] = "hwaddrshow";
	char *one[] = { unitidshow, nullptr };
	unitidshow_main(1, one);
	one[0] = hwaddrshow;
	hwaddrshow_main(1, one);

	// The whole record, as a dump.
	char nvpeek[] = "nvpeek", offset[] = "0x0000", count[] = "0x0038";
	char *three[] = { nvpeek, offset, count, nullptr };
	nvpeek_main(3, three);
	return 0;
}
