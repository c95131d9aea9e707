// The switch's "smi" attribute: a write's text, as sysfs hands it to the
// store method (NUL-terminated, at most a page less one byte), against a
// switch whose registers hold whatever was last written.
#include <stdint.h>
#include <string.h>

#include <memory>

#include "ethswitch_host.h"

namespace
{

struct Registers : ethswitch_data {
	bool read(uint8_t r, uint16_t *value) override
	{
		*value = reg[r];
		return true;
	}
	void write(uint8_t r, uint16_t value) override { reg[r] = value; }

	uint16_t reg[256] = {};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	const ksz8864_date date = { 3, 7, 2024, 9, 5, 3 };
	ethswitchHostPinDate(&date);
	return 0;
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

	Registers sw;
	ksz8864_id id = {};
	ksz8864_smi_command(&sw, &id, text.get());
	kernelLog().clear();
	return 0;
}
