/* The JPEG conversion unit, decoded again with the real libjpeg. */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "zoljpeglib.h"

namespace
{

/* Baseline tables of the JPEG standard (Annex K), natural order. */
const unsigned int kLumaBase[64] = {
	16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,	 58,  60,  55,
	14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,	 87,  80,  62,
	18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,	 104, 113, 92,
	49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
};
// Table 1 in the decoded files, which both chroma components select.
const unsigned int kChromaBase[64] = {
	17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
	99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
	99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};

/* The table that a quality of 50 or more makes of a base table. */
unsigned int scaledTable(unsigned int base, unsigned int quality)
{
	// libjpeg's linear scaling: the factor is 200 − 2q percent, rounded. At q = 90 a base of 16
	// gives (320+50)/100 = 3; at q = 75 it gives 8. At q = 100 the value would be 0, hence the
	// floor of 1. From quality 50 up, a value never exceeds its base, so no upper clamp is needed.
	unsigned int v = (base * (200 - 2 * quality) + 50) / 100;
	return v < 1 ? 1 : v;
}

// The quality that every encode in these tests passes.
unsigned int quality90(unsigned int base)
{
	return scaledTable(base, 90);
}

/*
 * Video-range levels (luma 16 to 235, chroma 16 to 240 about 128) and the
 * full-range levels that the file must show for them, worked out by hand:
 * luma (v - 16) x 255 / 219 and chroma 128 + (v - 128) x 255 / 224, to the
 * nearest level, held within 0 to 255.  Chroma 16 comes to 0.5, so either
 * neighbour is right; every check allows one level.
 */
struct Known {
	int video;
	int full;
};
// Must stay sorted by video level and end at 255, because fullLuma interpolates between neighbours
// and needs every input to fall inside a segment. For example, 180 gives 164×255/219 = 190.96,
// which rounds to 191.
const Known kLumaLevels[] = { { 0, 0 },	    { 16, 0 },	  { 60, 51 },  { 126, 128 },
			      { 180, 191 }, { 235, 255 }, { 255, 255 } };
// Only looked up exactly, so it must hold every chroma level a test passes. For example, 200 gives
// 128 + 72×255/224 = 209.96, which rounds to 210.
const Known kChromaLevels[] = { { 0, 0 },     { 16, 0 },    { 70, 62 },	  { 90, 85 },  { 128, 128 },
				{ 160, 164 }, { 200, 210 }, { 240, 255 }, { 255, 255 } };

/*
 * The full-range luma of any level: between two known levels the
 * expansion is a straight line, good to a level or so.
 */
int fullLuma(int v)
{
	// Takes the first segment whose upper end reaches v, with truncating integer steps. For
	// example, v = 100 lies between (60, 51) and (126, 128), giving 51 + 40×77/66 = 97, where the
	// exact value is 97.8.
	for (size_t i = 1; i < std::size(kLumaLevels); i++) {
		const Known &lo = kLumaLevels[i - 1], &hi = kLumaLevels[i];
		if (v <= hi.video)
			return lo.full +
			       (v - lo.video) * (hi.full - lo.full) / (hi.video - lo.video);
	}
	// Reached only above 255.
	return 255;
}

/* The full-range chroma of a known level; the tests use no other. */
int fullChroma(int v)
{
	for (const Known &k : kChromaLevels)
		if (k.video == v)
			return k.full;
	// The test is marked failed but goes on; -1 also makes the caller's EXPECT_NEAR fail.
	ADD_FAILURE() << "chroma level " << v << " is not in the table";
	return -1;
}

// What libjpeg reports about a file, kept for checks on the encoder's choices, plus its pixels.
struct Decoded {
	// True only after a full decode; false only when the file could not be opened.
	bool ok = false;
	unsigned int width = 0;
	unsigned int height = 0;
	int components = 0;
	// [c][0] holds the horizontal factor and [c][1] the vertical, for at most the first three
	// components.
	int samp[3][2] = {};
	bool jfif = false;
	bool progressive = false;
	bool arithmetic = false;
	J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
	// Tables 0 and 1 in natural order, as libjpeg holds them in quantval; a table the file does
	// not define stays all zeros.
	unsigned int quant[2][64] = {};
	int quantNo[3] = {};
	/* Y, Cb, Cr per pixel, rows one after another. */
	std::vector<unsigned char> pixels;

	int at(unsigned int x, unsigned int y, int c) const
	{
		// The size_t cast keeps y × width from overflowing in unsigned int; x and y must lie
		// inside the picture.
		return pixels[(static_cast<size_t>(y) * width + x) * 3 + c];
	}
};

// With jpeg_std_error, a fatal libjpeg error ends the process instead of returning here.
Decoded decode(const std::string &path)
{
	Decoded d;
	FILE *in = fopen(path.c_str(), "rb");
	if (!in)
		return d;
	jpeg_decompress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_decompress(&cinfo);
	jpeg_stdio_src(&cinfo, in);
	// The header is read first so the sampling, tables and markers are recorded as the file stores
	// them, before any decoding.
	jpeg_read_header(&cinfo, TRUE);

	d.width = cinfo.image_width;
	d.height = cinfo.image_height;
	d.components = cinfo.num_components;
	for (int c = 0; c < 3 && c < cinfo.num_components; c++) {
		d.samp[c][0] = cinfo.comp_info[c].h_samp_factor;
		d.samp[c][1] = cinfo.comp_info[c].v_samp_factor;
		d.quantNo[c] = cinfo.comp_info[c].quant_tbl_no;
	}
	d.jfif = cinfo.saw_JFIF_marker;
	d.progressive = cinfo.progressive_mode;
	d.arithmetic = cinfo.arith_code;
	d.colorSpace = cinfo.jpeg_color_space;
	for (int t = 0; t < 2; t++)
		if (cinfo.quant_tbl_ptrs[t])
			for (int k = 0; k < 64; k++)
				d.quant[t][k] = cinfo.quant_tbl_ptrs[t]->quantval[k];

	// Asking for YCbCr, which must be set after the header and before the start, skips conversion
	// to RGB. The levels then compare directly with the expected full-range values.
	cinfo.out_color_space = JCS_YCbCr;
	jpeg_start_decompress(&cinfo);
	// No scaling is requested, so the output width and height equal the image size.
	d.pixels.resize(static_cast<size_t>(d.width) * d.height * 3);
	while (cinfo.output_scanline < cinfo.output_height) {
		// Each scanline goes straight to its place in the buffer.
		JSAMPROW row = &d.pixels[static_cast<size_t>(cinfo.output_scanline) * d.width * 3];
		jpeg_read_scanlines(&cinfo, &row, 1);
	}
	jpeg_finish_decompress(&cinfo);
	jpeg_destroy_decompress(&cinfo);
	fclose(in);
	d.ok = true;
	return d;
}

class MediaJpeg : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char tmpl[] = "/tmp/media-jpeg-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
	}
	void TearDown() override
	{
		// The mkdtemp name holds no quote, so single quotes are enough for the shell.
		std::string cmd = "rm -rf '" + dir + "'";
		ASSERT_EQ(system(cmd.c_str()), 0);
	}

	std::string dir;
};

/* Packed 4:2:2 frame: Y by line, Cb and Cr by line parity. */
std::vector<unsigned char> packedFrame(int w, int h, int (*luma)(int), const int chroma[2][2])
{
	// YUYV: every 4 bytes hold two pixels as Y0 Cb Y1 Cr. w must be even, because each step writes
	// a whole pair.
	std::vector<unsigned char> f(static_cast<size_t>(w) * h * 2);
	for (int y = 0; y < h; y++) {
		for (int x = 0; x < w; x += 2) {
			unsigned char *p = &f[(static_cast<size_t>(y) * w + x) * 2];
			p[0] = static_cast<unsigned char>(luma(y));
			p[1] = static_cast<unsigned char>(chroma[y & 1][0]);
			p[2] = static_cast<unsigned char>(luma(y));
			p[3] = static_cast<unsigned char>(chroma[y & 1][1]);
		}
	}
	return f;
}

int gradient(int y)
{
	return 16 + (y * 7) % 220;
}

struct SizeCase {
	int width;
	int height;
};

class MediaJpegSizes : public MediaJpeg, public ::testing::WithParamInterface<SizeCase>
{
};

/*
 * 720 and 480 fill whole 16-line groups; 1080 and 282 end 8 or more lines
 * short; 241 ends one line into a group, which needs 15 lines of padding.
 */
INSTANTIATE_TEST_SUITE_P(Heights, MediaJpegSizes,
			 ::testing::Values(SizeCase{ 1280, 720 }, SizeCase{ 1920, 1080 },
					   SizeCase{ 640, 480 }, SizeCase{ 352, 282 },
					   SizeCase{ 320, 241 }),
			 [](const ::testing::TestParamInfo<SizeCase> &info) {
				 // Case names read like 1280x720.
				 return std::to_string(info.param.width) + "x" +
					std::to_string(info.param.height);
			 });

TEST_P(MediaJpegSizes, PackedFrameGivesBaselineJfif420AtQuality90)
{
	const SizeCase s = GetParam();
	// Neutral chroma maps to 128 in full range, so only luma varies.
	const int grey[2][2] = { { 128, 128 }, { 128, 128 } };
	std::vector<unsigned char> frame = packedFrame(s.width, s.height, gradient, grey);
	// The work buffer holds 4 bytes per pixel.
	std::vector<unsigned char> work(static_cast<size_t>(s.width) * s.height * 4);
	std::string path = dir + "/slot1.jpg";

	ASSERT_EQ(jpeg_enc_422YUYV(work.data(), frame.data(), s.width, s.height, 90, path.c_str()),
		  1);

	Decoded d = decode(path);
	ASSERT_TRUE(d.ok);
	EXPECT_EQ(d.width, static_cast<unsigned int>(s.width));
	EXPECT_EQ(d.height, static_cast<unsigned int>(s.height));
	EXPECT_EQ(d.components, 3);
	EXPECT_EQ(d.colorSpace, JCS_YCbCr);
	EXPECT_TRUE(d.jfif);
	EXPECT_FALSE(d.progressive);
	EXPECT_FALSE(d.arithmetic);
	// Luma 2×2 over chroma 1×1 is 4:2:0.
	EXPECT_EQ(d.samp[0][0], 2);
	EXPECT_EQ(d.samp[0][1], 2);
	EXPECT_EQ(d.samp[1][0], 1);
	EXPECT_EQ(d.samp[1][1], 1);
	EXPECT_EQ(d.samp[2][0], 1);
	EXPECT_EQ(d.samp[2][1], 1);
	// Luma selects table 0, and both chroma components share table 1.
	EXPECT_EQ(d.quantNo[0], 0);
	EXPECT_EQ(d.quantNo[1], 1);
	EXPECT_EQ(d.quantNo[2], 1);
	// Both tables must be libjpeg's quality-90 scaling of the base tables.
	for (int k = 0; k < 64; k++) {
		EXPECT_EQ(d.quant[0][k], quality90(kLumaBase[k])) << "luma entry " << k;
		EXPECT_EQ(d.quant[1][k], quality90(kChromaBase[k])) << "chroma entry " << k;
	}

	/* The picture itself, down to the last line of a padded group. */
	for (int y : { 0, s.height / 2, s.height - 2, s.height - 1 }) {
		// The lines checked include the last two, which for 241 and 282 lie in a padded group.
		// Eight levels allow for quantisation and chroma blur.
		EXPECT_NEAR(d.at(8, y, 0), fullLuma(gradient(y)), 8) << "line " << y;
		EXPECT_NEAR(d.at(8, y, 1), 128, 4) << "line " << y;
	}
}

TEST_F(MediaJpeg, PackedChromaComesFromEvenLinesOnly)
{
	/* Red on even lines, blue on odd lines. */
	const int chroma[2][2] = { { 90, 240 }, { 240, 110 } };
	// The luma alternates 80 and 40 with line parity, like the chroma.
	std::vector<unsigned char> frame = packedFrame(
		64, 32, [](int y) { return y & 1 ? 40 : 80; }, chroma);
	std::vector<unsigned char> work(64 * 32 * 4);
	std::string path = dir + "/slot2.jpg";
	ASSERT_EQ(jpeg_enc_422YUYV(work.data(), frame.data(), 64, 32, 90, path.c_str()), 1);

	Decoded d = decode(path);
	ASSERT_TRUE(d.ok);
	// A step of 5 samples both even and odd lines. Every line must show the even lines' Cb 90 (≈
	// 85) and Cr 240 (≈ 255), never the odd lines' values.
	for (unsigned int y = 0; y < 32; y += 5) {
		EXPECT_NEAR(d.at(20, y, 1), fullChroma(90), 6) << "Cb of line " << y;
		EXPECT_NEAR(d.at(20, y, 2), fullChroma(240), 6) << "Cr of line " << y;
	}
}

TEST_F(MediaJpeg, SemiPlanarTakesLumaFromWorkAndChromaFromFrame)
{
	const int w = 640, h = 360;
	// w×h luma bytes followed by w×h/2 bytes of interleaved chroma pairs.
	std::vector<unsigned char> frame(static_cast<size_t>(w) * h * 3 / 2);
	std::vector<unsigned char> work(static_cast<size_t>(w) * h * 3 / 2);
	for (int y = 0; y < h; y++)
		for (int x = 0; x < w; x++)
			work[static_cast<size_t>(y) * w + x] =
				static_cast<unsigned char>(gradient(y));
	/* The frame's own luma must not be read. */
	std::fill(frame.begin(), frame.begin() + w * h, 0);
	// The first byte of each pair is checked as Cb and the second as Cr.
	for (size_t i = static_cast<size_t>(w) * h; i < frame.size(); i += 2) {
		frame[i] = 70;
		frame[i + 1] = 200;
	}
	std::string path = dir + "/slot3.jpg";
	ASSERT_EQ(jpeg_enc_420SP(work.data(), frame.data(), w, h, 90, path.c_str()), 1);

	Decoded d = decode(path);
	ASSERT_TRUE(d.ok);
	EXPECT_EQ(d.width, 640u);
	EXPECT_EQ(d.height, 360u);
	for (int y : { 0, 100, h - 1 }) {
		EXPECT_NEAR(d.at(33, y, 0), fullLuma(gradient(y)), 8) << "line " << y;
		EXPECT_NEAR(d.at(33, y, 1), fullChroma(70), 4);
		EXPECT_NEAR(d.at(33, y, 2), fullChroma(200), 4);
	}
}

TEST_F(MediaJpeg, RefusedArgumentsLeaveNoFile)
{
	std::vector<unsigned char> frame(64 * 32 * 2, 128);
	std::vector<unsigned char> work(64 * 32 * 4);
	std::string path = dir + "/slot4.jpg";
	struct stat st;

	// Zero width, zero height, a null work buffer and a null path each return 0, for both layouts,
	// and none of them may create the slot file.
	EXPECT_EQ(jpeg_enc_422YUYV(work.data(), frame.data(), 0, 32, 90, path.c_str()), 0);
	EXPECT_EQ(jpeg_enc_422YUYV(work.data(), frame.data(), 64, 0, 90, path.c_str()), 0);
	EXPECT_EQ(jpeg_enc_422YUYV(nullptr, frame.data(), 64, 32, 90, path.c_str()), 0);
	EXPECT_EQ(jpeg_enc_422YUYV(work.data(), frame.data(), 64, 32, 90, nullptr), 0);
	EXPECT_EQ(jpeg_enc_420SP(nullptr, frame.data(), 64, 32, 90, path.c_str()), 0);
	EXPECT_NE(stat(path.c_str(), &st), 0);

	// A missing parent directory is not created.
	std::string missing = dir + "/no-such-dir/slot4.jpg";
	EXPECT_EQ(jpeg_enc_422YUYV(work.data(), frame.data(), 64, 32, 90, missing.c_str()), 0);
	EXPECT_NE(stat((dir + "/no-such-dir").c_str(), &st), 0);
}

// A smaller picture written over a larger one must leave the smaller picture's header.
TEST_F(MediaJpeg, EachEncodeReplacesTheSlotFile)
{
	const int grey[2][2] = { { 128, 128 }, { 128, 128 } };
	std::vector<unsigned char> work(640 * 480 * 4);
	std::string path = dir + "/slot5.jpg";

	std::vector<unsigned char> big = packedFrame(640, 480, gradient, grey);
	ASSERT_EQ(jpeg_enc_422YUYV(work.data(), big.data(), 640, 480, 90, path.c_str()), 1);
	std::vector<unsigned char> small = packedFrame(64, 32, gradient, grey);
	ASSERT_EQ(jpeg_enc_422YUYV(work.data(), small.data(), 64, 32, 90, path.c_str()), 1);

	Decoded d = decode(path);
	ASSERT_TRUE(d.ok);
	EXPECT_EQ(d.width, 64u);
	EXPECT_EQ(d.height, 32u);
}

/*
 * Video black, white and the chroma extremes of both layouts must come out
 * of the decoder at the full-range levels.
 */
TEST_F(MediaJpeg, VideoRangeIsExpandedToFullRange)
{
	const int w = 64, h = 32;
	struct Level {
		int y, cb, cr;
	};
	/* Each output level straight from the table above. */
	const struct {
		Level in, out;
	} cases[] = {
		{ { 16, 128, 128 }, { 0, 128, 128 } },	  /* video black */
		{ { 235, 128, 128 }, { 255, 128, 128 } }, /* video white */
		{ { 126, 16, 240 }, { 128, 0, 255 } },	  /* chroma extremes */
		{ { 126, 240, 16 }, { 128, 255, 0 } },
		{ { 60, 70, 200 }, { 51, 62, 210 } }, /* levels between */
		{ { 180, 90, 160 }, { 191, 85, 164 } },
		{ { 0, 0, 255 }, { 0, 0, 255 } }, /* beyond video range: held */
		{ { 255, 255, 0 }, { 255, 255, 0 } },
	};
	for (const auto &c : cases) {
		const Level in = c.in, out = c.out;
		const int chroma[2][2] = { { in.cb, in.cr }, { in.cb, in.cr } };
		// The frame is built with zero luma, and every even byte, which is a Y position in YUYV,
		// is then set to the case's level.
		std::vector<unsigned char> packed = packedFrame(
			w, h, [](int) { return 0; }, chroma);
		for (size_t i = 0; i < packed.size(); i += 2)
			packed[i] = static_cast<unsigned char>(in.y);
		std::vector<unsigned char> work(w * h * 4);
		std::string path = dir + "/levels.jpg";
		ASSERT_EQ(jpeg_enc_422YUYV(work.data(), packed.data(), w, h, 90, path.c_str()), 1);
		Decoded d = decode(path);
		ASSERT_TRUE(d.ok);
		EXPECT_NEAR(d.at(10, 10, 0), out.y, 1) << "packed Y " << in.y;
		EXPECT_NEAR(d.at(10, 10, 1), out.cb, 1) << "packed Cb " << in.cb;
		EXPECT_NEAR(d.at(10, 10, 2), out.cr, 1) << "packed Cr " << in.cr;

		// The semi-planar luma is left at zero in `semi`, since it comes from `work`.
		std::vector<unsigned char> semi(w * h * 3 / 2);
		for (size_t i = w * h; i < semi.size(); i += 2) {
			semi[i] = static_cast<unsigned char>(in.cb);
			semi[i + 1] = static_cast<unsigned char>(in.cr);
		}
		std::fill(work.begin(), work.begin() + w * h, static_cast<unsigned char>(in.y));
		ASSERT_EQ(jpeg_enc_420SP(work.data(), semi.data(), w, h, 90, path.c_str()), 1);
		d = decode(path);
		ASSERT_TRUE(d.ok);
		EXPECT_NEAR(d.at(10, 10, 0), out.y, 1) << "semi-planar Y " << in.y;
		EXPECT_NEAR(d.at(10, 10, 1), out.cb, 1) << "semi-planar Cb " << in.cb;
		EXPECT_NEAR(d.at(10, 10, 2), out.cr, 1) << "semi-planar Cr " << in.cr;
	}
}

/* The BMP conversions write under the board root: a private one per case. */
class MediaJpegBmp : public MediaJpeg
{
protected:
	// ZOL_ROOT is set for the whole process, so cases of this fixture must not run at the same
	// time.
	void SetUp() override
	{
		MediaJpeg::SetUp();
		snapshots = dir + "/mnt/zol/snapshots/";
		std::string cmd = "mkdir -p '" + snapshots + "'";
		ASSERT_EQ(system(cmd.c_str()), 0);
		setenv("ZOL_ROOT", dir.c_str(), 1);
	}
	void TearDown() override
	{
		// The variable is removed before the tree, so no later case sees a root that is gone.
		unsetenv("ZOL_ROOT");
		MediaJpeg::TearDown();
	}

	std::string snapshots;
};

/* Four flat quadrants, RGB. */
const unsigned char kQuadrant[4][3] = {
	{ 230, 20, 20 }, { 20, 200, 40 }, { 30, 40, 220 }, { 240, 240, 240 }
};
// Half of each side, 64 and 32, falls on a 16-pixel block edge, so the quadrants do not bleed into
// each other within a block.
constexpr int kPictureW = 128, kPictureH = 64;

const unsigned char *quadrantAt(int x, int y, int w, int h)
{
	// The index is 2×(lower half) + (right half). For example, x = 100, y = 10 in 128×64 gives
	// index 1, which is green. The size is a parameter, so a scaled copy can be checked against
	// its own size.
	return kQuadrant[(y >= h / 2) * 2 + (x >= w / 2)];
}

/* The test picture written as a JPEG of its own by the real libjpeg. */
std::string writePicture(const std::string &path)
{
	FILE *out = fopen(path.c_str(), "wb");
	jpeg_compress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_compress(&cinfo);
	jpeg_stdio_dest(&cinfo, out);
	cinfo.image_width = kPictureW;
	cinfo.image_height = kPictureH;
	cinfo.input_components = 3;
	cinfo.in_color_space = JCS_RGB;
	jpeg_set_defaults(&cinfo);
	// Baseline is forced at quality 95.
	jpeg_set_quality(&cinfo, 95, TRUE);
	jpeg_start_compress(&cinfo, TRUE);
	std::vector<unsigned char> row(kPictureW * 3);
	while (cinfo.next_scanline < cinfo.image_height) {
		for (int x = 0; x < kPictureW; x++)
			std::copy_n(quadrantAt(x, cinfo.next_scanline, kPictureW, kPictureH), 3,
				    &row[x * 3]);
		JSAMPROW r = row.data();
		jpeg_write_scanlines(&cinfo, &r, 1);
	}
	jpeg_finish_compress(&cinfo);
	jpeg_destroy_compress(&cinfo);
	fclose(out);
	return path;
}

uint32_t le32(const std::vector<unsigned char> &b, size_t at)
{
	// The top byte is widened before the shift so that a value of 128 or more does not overflow
	// int.
	return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

std::vector<unsigned char> slurp(const std::string &path)
{
	// An unreadable file gives an empty vector.
	std::vector<unsigned char> bytes;
	FILE *in = fopen(path.c_str(), "rb");
	if (!in)
		return bytes;
	int c;
	while ((c = fgetc(in)) != EOF)
		bytes.push_back(static_cast<unsigned char>(c));
	fclose(in);
	return bytes;
}

class MediaJpegBmpScales : public MediaJpegBmp, public ::testing::WithParamInterface<int>
{
};

// Scales 1/8 to 16/8; the end of the range is excluded.
INSTANTIATE_TEST_SUITE_P(Eighths, MediaJpegBmpScales, ::testing::Range(1, 17),
			 [](const ::testing::TestParamInfo<int> &info) {
				 return std::to_string(info.param) + "of8";
			 });

TEST_P(MediaJpegBmpScales, DecodedBmpHasTheScaledSizeAndColoursAndScalesBack)
{
	const int n = GetParam();
	// Rounded up, as libjpeg does. For this picture both divide exactly: n = 3 gives 48×24.
	const uint32_t w = (kPictureW * n + 7) / 8, h = (kPictureH * n + 7) / 8;
	FILE *jpeg = fopen(writePicture(dir + "/in.jpg").c_str(), "rb");
	ASSERT_NE(jpeg, nullptr);
	// Slot 40+n gives each scale a file name of its own.
	ASSERT_EQ(jpeg_dec_bmp(jpeg, static_cast<unsigned short>(n), 40 + n), 1);
	fclose(jpeg);

	/* A bottom-up 24-bit BMP, rows padded to 4 bytes. */
	std::string bmpPath = snapshots + "420sp" + std::to_string(40 + n) + ".bmp";
	std::vector<unsigned char> bmp = slurp(bmpPath);
	// Three bytes per pixel, rounded up to a multiple of 4; for example, a width of 5 gives 15
	// bytes and a stride of 16.
	const uint32_t stride = (w * 3 + 3) / 4 * 4;
	ASSERT_GE(bmp.size(), 54u);
	EXPECT_EQ(bmp[0], 'B');
	EXPECT_EQ(bmp[1], 'M');
	// The size field must equal the file's length.
	EXPECT_EQ(le32(bmp, 2), bmp.size());
	EXPECT_EQ(le32(bmp, 10), 54u);
	EXPECT_EQ(le32(bmp, 14), 40u);
	EXPECT_EQ(le32(bmp, 18), w);
	EXPECT_EQ(le32(bmp, 22), h) << "positive: bottom-up";
	// 24 bits per pixel, and compression 0.
	EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);
	EXPECT_EQ(le32(bmp, 30), 0u);
	ASSERT_EQ(bmp.size(), 54 + stride * h);
	// Quarter points are quadrant centres, far from the edges that scaling blurs.
	for (uint32_t y : { h / 4, h * 3 / 4 }) {
		for (uint32_t x : { w / 4, w * 3 / 4 }) {
			// Row y is stored at h−1−y, and pixels are stored blue, green, red.
			const unsigned char *px = &bmp[54 + (h - 1 - y) * stride + x * 3];
			const unsigned char *want = quadrantAt(x, y, w, h);
			EXPECT_NEAR(px[2], want[0], 6) << "red at " << x << "," << y;
			EXPECT_NEAR(px[1], want[1], 6) << "green at " << x << "," << y;
			EXPECT_NEAR(px[0], want[2], 6) << "blue at " << x << "," << y;
		}
	}

	/* Back to a slot JPEG of the same size at the library's defaults. */
	FILE *in = fopen(bmpPath.c_str(), "rb");
	ASSERT_NE(in, nullptr);
	// The library's default quality of 75 gives, for example, 16 → 8.
	ASSERT_EQ(jpeg_scale(in, 7), 1);
	fclose(in);
	Decoded d = decode(snapshots + "slot7.jpg");
	ASSERT_TRUE(d.ok);
	EXPECT_EQ(d.width, w);
	EXPECT_EQ(d.height, h);
	EXPECT_TRUE(d.jfif);
	for (int k = 0; k < 64; k++) {
		EXPECT_EQ(d.quant[0][k], scaledTable(kLumaBase[k], 75)) << "luma entry " << k;
		EXPECT_EQ(d.quant[1][k], scaledTable(kChromaBase[k], 75)) << "chroma entry " << k;
	}
}

TEST_F(MediaJpegBmp, TopDownBmpIsReadTheRightWayUp)
{
	/* 16 × 16, red over blue, stored top-down (negative height). */
	const int side = 16, stride = side * 3;
	std::vector<unsigned char> bmp(54 + stride * side, 0);
	const unsigned char head[] = { 'B', 'M', 0,    0,    0,	   0,	 0, 0, 0,    0,
				       54,  0,	 0,    0,    40,   0,	 0, 0, side, 0,
				       0,   0,	 0xF0, 0xFF, 0xFF, 0xFF, 1, 0, 24,   0 };
	std::copy(std::begin(head), std::end(head), bmp.begin());
	for (int y = 0; y < side; y++)
		for (int x = 0; x < side; x++)
			bmp[54 + y * stride + x * 3 + (y < side / 2 ? 2 : 0)] = 250;
	FILE *in = fmemopen(bmp.data(), bmp.size(), "rb");
	ASSERT_EQ(jpeg_scale(in, 2), 1);
	fclose(in);
	FILE *jpeg = fopen((snapshots + "slot2.jpg").c_str(), "rb");
	// Decoded back at 8/8 into a bottom-up BMP with the same size and header length as the input.
	ASSERT_EQ(jpeg_dec_bmp(jpeg, 8, 2), 1);
	fclose(jpeg);
	std::vector<unsigned char> out = slurp(snapshots + "420sp2.bmp");
	ASSERT_EQ(out.size(), bmp.size());
	/* Bottom-up again: the first stored row is blue, the last red. */
	EXPECT_GT(out[54 + 3 * 4], 200) << "blue";
	EXPECT_LT(out[54 + 3 * 4 + 2], 50) << "red";
	EXPECT_LT(out[54 + 15 * stride + 3 * 4], 50) << "blue";
	EXPECT_GT(out[54 + 15 * stride + 3 * 4 + 2], 200) << "red";
}

TEST_F(MediaJpegBmp, FailuresReturnZeroAndLeaveNoFile)
{
	struct stat st;
	std::string jpegPath = writePicture(dir + "/in.jpg");
	std::vector<unsigned char> junk(4096, 0x5A);

	FILE *in = fopen(jpegPath.c_str(), "rb");
	EXPECT_EQ(jpeg_dec_bmp(in, 0, 1), 0) << "no picture at 0/8";
	// The failed call may have consumed part of the stream.
	rewind(in);
	EXPECT_EQ(jpeg_dec_bmp(in, 17, 1), 0) << "beyond what the library scales";
	fclose(in);
	in = fmemopen(junk.data(), junk.size(), "rb");
	EXPECT_EQ(jpeg_dec_bmp(in, 8, 1), 0) << "not a JPEG";
	fclose(in);
	EXPECT_EQ(jpeg_dec_bmp(nullptr, 8, 1), 0);
	// None of the failing calls may leave the slot-1 BMP behind.
	EXPECT_NE(stat((snapshots + "420sp1.bmp").c_str(), &st), 0);

	in = fmemopen(junk.data(), junk.size(), "rb");
	EXPECT_EQ(jpeg_scale(in, 1), 0) << "not a BMP";
	fclose(in);
	std::vector<unsigned char> cut;
	in = fopen(jpegPath.c_str(), "rb");
	ASSERT_EQ(jpeg_dec_bmp(in, 8, 3), 1);
	fclose(in);
	cut = slurp(snapshots + "420sp3.bmp");
	// A real BMP from this picture, cut in half.
	cut.resize(cut.size() / 2);
	in = fmemopen(cut.data(), cut.size(), "rb");
	EXPECT_EQ(jpeg_scale(in, 1), 0) << "a BMP that ends early";
	fclose(in);
	EXPECT_EQ(jpeg_scale(nullptr, 1), 0);
	EXPECT_NE(stat((snapshots + "slot1.jpg").c_str(), &st), 0);

	/* Without the snapshot directory nothing can be created. */
	setenv("ZOL_ROOT", (dir + "/no-such-root").c_str(), 1);
	in = fopen(jpegPath.c_str(), "rb");
	EXPECT_EQ(jpeg_dec_bmp(in, 8, 4), 0);
	fclose(in);
	in = fopen((snapshots + "420sp3.bmp").c_str(), "rb");
	EXPECT_EQ(jpeg_scale(in, 4), 0);
	fclose(in);
}

} // namespace
