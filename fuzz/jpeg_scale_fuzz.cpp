// The BMP stream that jpeg_scale re-encodes into a slot JPEG.  Beyond
// crashes: a slot file that the call says it wrote decodes again, at the
// size of the BMP it came from.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "FuzzRoot.h"
#include "bmp_file.h"
#include "zoljpeglib.h"

namespace
{

FILE *openInput(const uint8_t *data, size_t size)
{
	FILE *in = fmemopen(const_cast<uint8_t *>(data), size, "rb");
	if (!in)
		abort();
	return in;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	FuzzRoot &root = FuzzRoot::get();
	// The snapshot directory, once: jpeg_scale creates files, not directories.
	static const bool ready = root.write("/mnt/zol/snapshots/.keep", "", 0);
	if (!ready)
		abort();
	if (size < 1)
		return 0;

	FILE *in = openInput(data, size);
	const int written = jpeg_scale(in, 0);
	fclose(in);
	if (!written)
		return 0;

	in = openInput(data, size);
	BmpFile source;
	const bool read = source.read(in);
	fclose(in);
	FILE *jpeg = fopen(root.host("/mnt/zol/snapshots/slot0.jpg").c_str(), "rbe");
	if (!read || !jpeg)
		abort();
	const int decoded = jpeg_dec_bmp(jpeg, 8, 0);
	fclose(jpeg);
	FILE *bmp = fopen(root.host("/mnt/zol/snapshots/420sp0.bmp").c_str(), "rbe");
	BmpFile back;
	if (!decoded || !bmp || !back.read(bmp) || back.width() != source.width() ||
	    back.height() != source.height())
		abort();
	fclose(bmp);
	return 0;
}
