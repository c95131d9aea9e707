// The switch's "smi" attribute: a write's text, as sysfs hands it to the
// store method (NUL-terminated, at most a page less one byte), against a
// switch whose registers hold whatever was last written.
#include <stdint.h>
#include <string.h>

#include <memory>

#include "kernel_standin.h"

extern "C" {
#include "ethswitch_core.h"
}

struct ethswitch_data {
	uint16_t reg[256];
};

extern "C" int ksz8864_read(ethswitch_data *sw, u8 reg, u16 *value)
{
	*value = sw->reg[reg];
	return 0;
}

extern "C" int ksz8864_write(ethswitch_data *sw, u8 reg, u16 value)
{
	sw->reg[reg] = value;
	return 0;
}

extern "C" void ksz8864_wall_clock(ksz8864_date *now)
{
	*now = { 3, 7, 2024, 9, 5, 3 };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const size_t kPage = 4096;
	if (size >= kPage)
		return -1;

	// Exactly as long as the text, so that a read past its end is seen.
	std::unique_ptr<char[]> text(new char[size + 1]);
	memcpy(text.get(), data, size);
	text[size] = '\0';

	ethswitch_data sw = {};
	ksz8864_id id = {};
	ksz8864_smi_command(&sw, &id, text.get());
	kernelLog().clear();
	return 0;
}
