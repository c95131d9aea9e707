/*
 * Uncompressed 24-bit Windows BMP files, as the JPEG library's sample
 * programs write them: a 14-byte file header, a 40-byte information header,
 * then the rows from the bottom of the picture up, each row as blue, green,
 * red per pixel and padded to a multiple of 4 bytes.
 */
#ifndef MEDIA_BMP_FILE_H
#define MEDIA_BMP_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

class BmpFile
{
public:
	/*
	 * The longest side of a picture held here.  The largest picture the
	 * system makes is a 1920x1080 snapshot, 3840x2160 when decoded at
	 * twice its size; at this bound a picture takes at most 48 MiB.
	 */
	static constexpr uint32_t kMaxSide = 4096;

	/*
	 * libjpeg's own memory in a decode into a picture held here.  A
	 * progressive or otherwise multi-scan JPEG keeps every coefficient of
	 * the picture from the start of its decode, 128 bytes for each 8x8
	 * block of each component, whatever the scale: a progressive
	 * 1920x1080 at 4:2:0 is 240x136 luma and 2 x 120x68 chroma blocks,
	 * 6.0 MiB, 6.2 MiB with the row buffers of a decode at 16/8 (at
	 * 4:4:4, 12.1 MiB).  The snapshots (1920x1080 4:2:0) and jpeg_scale's
	 * files (up to 3840x2160 4:2:0) are single-scan baseline: no store,
	 * under 0.2 MiB of row buffers.  With its picture a decode then holds
	 * at most 16 + 48 MiB.  A progressive 4096x4096 would need 48 MiB at
	 * 4:2:0, 96 MiB at 4:4:4: libjpeg weighs the cap as it allocates the
	 * store (libjpeg-turbo 2.1 weighs nothing else against it) and, with
	 * no backing store to spill to, fails before reading a scan.
	 */
	static constexpr long kMaxJpegMemory = 16L << 20;

	/*
	 * Scans of a JPEG decoded here.  libjpeg's standard progression
	 * writes 10 for YCbCr, 6 for grey, 18 for four components; a
	 * sequential file has at most one per component.  A legal script that
	 * sends each coefficient of each component a bit at a time holds
	 * 3 x 64 x 14 = 2,688 for three components, and the decoder takes
	 * repeated scans without end.  Each scan is a pass over the store: at
	 * the cap a scan without data takes 0.5 ms on the host, so 64 of them
	 * keep the worst small file to tens of milliseconds.
	 */
	static constexpr int kMaxJpegScans = 64;

	/* True when a picture of that size may be held (any size is asked, none wraps). */
	static bool fits(uint64_t width, uint64_t height)
	{
		return width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide;
	}

	/*
	 * Makes room for a picture, its content undefined.  Returns false,
	 * leaving the picture empty, beyond the bound or when memory runs out.
	 */
	bool allocate(uint64_t width, uint64_t height);

	/*
	 * Reads a 24-bit uncompressed BMP, bottom-up or top-down.  Returns
	 * false for any other kind of file, a picture beyond the bound, or a
	 * file that ends early; the picture then stays empty.
	 */
	bool read(FILE *in);

	/* Writes the picture; returns false when a write fails or nothing is held. */
	bool write(FILE *out) const;

	uint32_t width() const { return width_; }
	uint32_t height() const { return height_; }

	/* Row r from the top: red, green, blue per pixel, no padding. */
	uint8_t *row(uint32_t r) { return rgb_.get() + r * lineBytes(); }
	const uint8_t *row(uint32_t r) const { return rgb_.get() + r * lineBytes(); }

	/* Bytes of one stored row: 3 per pixel, padded to 4. */
	static uint64_t rowBytes(uint64_t width) { return (width * 3 + 3) & ~UINT64_C(3); }

private:
	void clear();

	/* Within the bound a line is at most 12 KiB, a picture at most 48 MiB. */
	size_t lineBytes() const { return static_cast<size_t>(width_) * 3; }

	uint32_t width_ = 0;
	uint32_t height_ = 0;
	std::unique_ptr<uint8_t[]> rgb_;
};

#endif
