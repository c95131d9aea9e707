// The property file as the settings store reads it.  Beyond crashes, the
// store must be stable: a file it wrote, read back and written again, comes
// out byte for byte the same.
#include <stdint.h>
#include <stdlib.h>

#include "CNqProperty.h"
#include "FuzzRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	FuzzRoot &root = FuzzRoot::get();
	if (!root.write("/properties.txt", data, size))
		abort();

	NqPropMap first;
	if (!CNqProperty::loadFile("/properties.txt", first))
		abort();
	if (!CNqProperty::storeFile("/stored.txt", first))
		abort();
	NqPropMap second;
	if (!CNqProperty::loadFile("/stored.txt", second))
		abort();
	if (!CNqProperty::storeFile("/again.txt", second))
		abort();
	if (root.read("/stored.txt") != root.read("/again.txt"))
		abort();

	// The instance's readers over whatever the file held.
	CNqProperty props("/properties.txt", nullptr, nullptr);
	char value[64];
	for (const auto &entry : first) {
		props.getProperty(entry.first.c_str(), value, "", sizeof(value));
		props.getProperty(entry.first.c_str(), 0);
		props.getLength(entry.first.c_str(), "");
	}
	return 0;
}
