#include "zoljpeglib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

namespace
{

enum class Layout { Packed422, SemiPlanar420 };

/*
 * The frames carry video-range samples (luma 16..235, chroma 16..240) while
 * a JFIF file is read as full range: without the expansion black decodes as
 * grey 16 and white as 235, and every snapshot looks washed out next to the
 * decoded stream.  The planes are built through these tables, so the
 * expansion costs one lookup per sample and no pass of its own.
 */
struct RangeTables {
	unsigned char luma[256];
	unsigned char chroma[256];

	RangeTables()
	{
		for (int v = 0; v < 256; v++) {
			luma[v] = clamp(roundDiv((v - 16) * 255, 219));
			chroma[v] = clamp(128 + roundDiv((v - 128) * 255, 224));
		}
	}

	static int roundDiv(int n, int d)
	{
		return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
	}

	static unsigned char clamp(int v)
	{
		return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
	}
};

const RangeTables kRange;

/*
 * Rows of the last 16-line group that lie below the picture come from a
 * block of their own, filled with copies of the last real line.  The block
 * holds up to 16 luma lines and 8 lines of each chroma plane (24 × width
 * bytes), so every height works, not only those that end 8 lines short of a
 * group; a little slack covers libjpeg reading a partial last block column
 * of a width that is not a multiple of 16.
 */
constexpr size_t kSlack = 64;

struct RowTables {
	JSAMPROW *y = nullptr;
	JSAMPROW *cb = nullptr;
	JSAMPROW *cr = nullptr;

	~RowTables()
	{
		free(y);
		free(cb);
		free(cr);
	}
};

int encode(Layout layout, unsigned char *work, unsigned char *frame, int width, int height,
	   int quality, const char *path)
{
	if (!work || !frame || width < 1 || height < 1 || !path)
		return 0;
	/* A semi-planar frame of one line carries no chroma line at all. */
	if (layout == Layout::SemiPlanar420 && height < 2)
		return 0;

	const size_t w = static_cast<size_t>(width);
	const size_t h = static_cast<size_t>(height);
	const size_t paddedH = (h + 15) / 16 * 16;
	/* Chroma rows that the frame supplies; the rest are padding. */
	const size_t chromaRows = layout == Layout::Packed422 ? (h + 1) / 2 : h / 2;
	const size_t paddedChromaRows = paddedH / 2;

	FILE *out = fopen(path, "wbe");
	if (!out)
		return 0;

	unsigned char *extra = nullptr;
	if (paddedH != h) {
		extra = static_cast<unsigned char *>(malloc(24 * w + kSlack));
		if (!extra) {
			fclose(out);
			return 0;
		}
	}

	jpeg_compress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_compress(&cinfo);
	jpeg_stdio_dest(&cinfo, out);

	cinfo.image_width = static_cast<JDIMENSION>(width);
	cinfo.image_height = static_cast<JDIMENSION>(height);
	cinfo.input_components = 3;
	cinfo.in_color_space = JCS_YCbCr;
	jpeg_set_defaults(&cinfo);
#if JPEG_LIB_VERSION >= 70
	cinfo.do_fancy_downsampling = FALSE;
#endif
	cinfo.dct_method = JDCT_IFAST;
	cinfo.smoothing_factor = 0;
	jpeg_set_quality(&cinfo, quality, TRUE);
	cinfo.raw_data_in = TRUE;

	RowTables rows;
	rows.y = static_cast<JSAMPROW *>(malloc(paddedH * sizeof(JSAMPROW)));
	rows.cb = static_cast<JSAMPROW *>(malloc(paddedChromaRows * sizeof(JSAMPROW)));
	rows.cr = static_cast<JSAMPROW *>(malloc(paddedChromaRows * sizeof(JSAMPROW)));
	if (!rows.y || !rows.cb || !rows.cr) {
		free(extra);
		fclose(out);
		jpeg_destroy_compress(&cinfo);
		return 0;
	}

	cinfo.comp_info[0].h_samp_factor = 2;
	cinfo.comp_info[0].v_samp_factor = 2;
	cinfo.comp_info[1].h_samp_factor = 1;
	cinfo.comp_info[1].v_samp_factor = 1;
	cinfo.comp_info[2].h_samp_factor = 1;
	cinfo.comp_info[2].v_samp_factor = 1;
	jpeg_start_compress(&cinfo, TRUE);

	/* Planes and the distance between two chroma rows handed to libjpeg. */
	unsigned char *cbPlane;
	unsigned char *crPlane;
	size_t chromaStride;
	if (layout == Layout::Packed422) {
		cbPlane = work + 2 * w * h;
		crPlane = work + 3 * w * h;
		for (size_t i = 0; i < w * h; i++)
			work[i] = kRange.luma[frame[2 * i]];
		for (size_t i = 0; i < w * h / 2; i++) {
			cbPlane[i] = kRange.chroma[frame[4 * i + 1]];
			crPlane[i] = kRange.chroma[frame[4 * i + 3]];
		}
		/* Chroma row k is frame line 2k: the odd lines' chroma is dropped. */
		chromaStride = w;
	} else {
		cbPlane = work + w * h;
		crPlane = work + w * h * 5 / 4;
		const unsigned char *chroma = frame + w * h;
		/* The caller's copy of the luma plane is expanded in place. */
		for (size_t i = 0; i < w * h; i++)
			work[i] = kRange.luma[work[i]];
		for (size_t i = 0; i < w * h / 2; i += 2) {
			cbPlane[i / 2] = kRange.chroma[chroma[i]];
			crPlane[i / 2] = kRange.chroma[chroma[i + 1]];
		}
		chromaStride = w / 2;
	}

	for (size_t r = 0; r < h; r++)
		rows.y[r] = work + r * w;
	for (size_t k = 0; k < chromaRows; k++) {
		rows.cb[k] = cbPlane + k * chromaStride;
		rows.cr[k] = crPlane + k * chromaStride;
	}
	if (extra) {
		unsigned char *extraCb = extra + 16 * w;
		unsigned char *extraCr = extra + 20 * w;
		for (size_t j = 0; h + j < paddedH; j++) {
			rows.y[h + j] = extra + j * w;
			memcpy(rows.y[h + j], rows.y[h - 1], w);
		}
		for (size_t k = 0; chromaRows + k < paddedChromaRows; k++) {
			rows.cb[chromaRows + k] = extraCb + k * (w / 2);
			rows.cr[chromaRows + k] = extraCr + k * (w / 2);
			memcpy(rows.cb[chromaRows + k], rows.cb[chromaRows - 1], w / 2);
			memcpy(rows.cr[chromaRows + k], rows.cr[chromaRows - 1], w / 2);
		}
	}

	for (size_t r = 0; r < h; r += 16) {
		JSAMPARRAY planes[3] = { rows.y + r, rows.cb + r / 2, rows.cr + r / 2 };
		jpeg_write_raw_data(&cinfo, planes, 16);
	}

	jpeg_finish_compress(&cinfo);
	free(extra);
	fclose(out);
	jpeg_destroy_compress(&cinfo);
	return 1;
}

} // namespace

int jpeg_enc_422YUYV(unsigned char *work, unsigned char *frame, int width, int height, int quality,
		     const char *path)
{
	return encode(Layout::Packed422, work, frame, width, height, quality, path);
}

int jpeg_enc_420SP(unsigned char *work, unsigned char *frame, int width, int height, int quality,
		   const char *path)
{
	return encode(Layout::SemiPlanar420, work, frame, width, height, quality, path);
}
