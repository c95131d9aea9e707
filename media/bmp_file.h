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
