// The JPEG stream that jpeg_dec_bmp decodes into a snapshot BMP.  The first
// byte picks the scale (1 to 16 eighths), the rest is the stream.  Beyond
// crashes: a BMP that the call says it wrote is one the unit's own reader
// takes back.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "FuzzRoot.h"
#include "bmp_file.h"
#include "zoljpeglib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	FuzzRoot &root = FuzzRoot::get();
	// The snapshot directory, once: jpeg_dec_bmp creates files, not directories.
	static const bool ready = root.write("/mnt/zol/snapshots/.keep", "", 0);
	if (!ready)
		abort();
	if (size < 2)
		return 0;

	const unsigned short scale = static_cast<unsigned short>(1 + data[0] % 16);
	FILE *in = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "rb");
	if (!in)
		abort();
	const int written = jpeg_dec_bmp(in, scale, 0);
	fclose(in);
	if (!written)
		return 0;

	FILE *bmp = fopen(root.host("/mnt/zol/snapshots/420sp0.bmp").c_str(), "rbe");
	BmpFile picture;
	if (!bmp || !picture.read(bmp))
		abort();
	fclose(bmp);
	return 0;
}
