// The fan controller's attribute texts: a write's text as sysfs hands it to
// each store method, then every show method of the register it changed.
#include <stdint.h>
#include <string.h>

#include <memory>

#include "fanctl_host.h"

namespace
{

// A chip whose registers hold whatever was last written.
struct Registers : fanctl_data {
	bool attempt(bool write, uint8_t first, uint8_t *buf, int len) override
	{
		for (int i = 0; i < len; i++) {
			uint8_t &r = reg[(first + i) & 0xff];
			if (write)
				r = buf[i];
			else
				buf[i] = r;
		}
		return true;
	}

	uint8_t reg[256] = {};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const size_t kPage = 4096;
	// The first byte picks the register, the rest is the text.
	if (size < 1 || size >= kPage)
		return -1;
	const u8 reg = data[0];

	std::unique_ptr<char[]> text(new char[size]);
	memcpy(text.get(), data + 1, size - 1);
	text[size - 1] = '\0';

	using Store = void (*)(fanctl_data *, u8, const char *);
	using Show = int (*)(fanctl_data *, u8, char *, size_t);
	static const Store stores[] = { lm96163_store_decimal, lm96163_store_speed,
					lm96163_store_hex };
	static const Show shows[] = { lm96163_show_decimal, lm96163_show_speed, lm96163_show_hex };

	Registers chip;
	char page[kPage];
	for (Store store : stores) {
		store(&chip, reg, text.get());
		for (Show show : shows) {
			int n = show(&chip, reg, page, sizeof(page));
			if (n < 0 || static_cast<size_t>(n) >= sizeof(page) || page[n] != '\0')
				__builtin_trap();
		}
	}
	return 0;
}
