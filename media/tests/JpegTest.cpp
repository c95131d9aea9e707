/* The JPEG conversion unit, decoded again with the real libjpeg. */
#include <cstdio>
#include <cstdlib>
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
const unsigned int kChromaBase[64] = {
	17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
	99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
	99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};

/* The table that quality 90 makes of a base table. */
unsigned int quality90(unsigned int base)
{
	unsigned int v = (base * 20 + 50) / 100;
	return v < 1 ? 1 : v;
}

struct Decoded {
	bool ok = false;
	unsigned int width = 0;
	unsigned int height = 0;
	int components = 0;
	int samp[3][2] = {};
	bool jfif = false;
	bool progressive = false;
	bool arithmetic = false;
	J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
	unsigned int quant[2][64] = {};
	int quantNo[3] = {};
	/* Y, Cb, Cr per pixel, rows one after another. */
	std::vector<unsigned char> pixels;

	int at(unsigned int x, unsigned int y, int c) const
	{
		return pixels[(static_cast<size_t>(y) * width + x) * 3 + c];
	}
};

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

	cinfo.out_color_space = JCS_YCbCr;
	jpeg_start_decompress(&cinfo);
	d.pixels.resize(static_cast<size_t>(d.width) * d.height * 3);
	while (cinfo.output_scanline < cinfo.output_height) {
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
		std::string cmd = "rm -rf '" + dir + "'";
		ASSERT_EQ(system(cmd.c_str()), 0);
	}

	std::string dir;
};

/* Packed 4:2:2 frame: Y by line, Cb and Cr by line parity. */
std::vector<unsigned char> packedFrame(int w, int h, int (*luma)(int), const int chroma[2][2])
{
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
				 return std::to_string(info.param.width) + "x" +
					std::to_string(info.param.height);
			 });

TEST_P(MediaJpegSizes, PackedFrameGivesBaselineJfif420AtQuality90)
{
	const SizeCase s = GetParam();
	const int grey[2][2] = { { 128, 128 }, { 128, 128 } };
	std::vector<unsigned char> frame = packedFrame(s.width, s.height, gradient, grey);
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
	EXPECT_EQ(d.samp[0][0], 2);
	EXPECT_EQ(d.samp[0][1], 2);
	EXPECT_EQ(d.samp[1][0], 1);
	EXPECT_EQ(d.samp[1][1], 1);
	EXPECT_EQ(d.samp[2][0], 1);
	EXPECT_EQ(d.samp[2][1], 1);
	EXPECT_EQ(d.quantNo[0], 0);
	EXPECT_EQ(d.quantNo[1], 1);
	EXPECT_EQ(d.quantNo[2], 1);
	for (int k = 0; k < 64; k++) {
		EXPECT_EQ(d.quant[0][k], quality90(kLumaBase[k])) << "luma entry " << k;
		EXPECT_EQ(d.quant[1][k], quality90(kChromaBase[k])) << "chroma entry " << k;
	}

	/* The picture itself, down to the last line of a padded group. */
	for (int y : { 0, s.height / 2, s.height - 2, s.height - 1 }) {
		EXPECT_NEAR(d.at(8, y, 0), gradient(y), 8) << "line " << y;
		EXPECT_NEAR(d.at(8, y, 1), 128, 4) << "line " << y;
	}
}

TEST_F(MediaJpeg, PackedChromaComesFromEvenLinesOnly)
{
	/* Red on even lines, blue on odd lines. */
	const int chroma[2][2] = { { 90, 240 }, { 240, 110 } };
	std::vector<unsigned char> frame = packedFrame(
		64, 32, [](int y) { return y & 1 ? 40 : 80; }, chroma);
	std::vector<unsigned char> work(64 * 32 * 4);
	std::string path = dir + "/slot2.jpg";
	ASSERT_EQ(jpeg_enc_422YUYV(work.data(), frame.data(), 64, 32, 90, path.c_str()), 1);

	Decoded d = decode(path);
	ASSERT_TRUE(d.ok);
	for (unsigned int y = 0; y < 32; y += 5) {
		EXPECT_NEAR(d.at(20, y, 1), 90, 6) << "Cb of line " << y;
		EXPECT_NEAR(d.at(20, y, 2), 240, 6) << "Cr of line " << y;
	}
}

TEST_F(MediaJpeg, SemiPlanarTakesLumaFromWorkAndChromaFromFrame)
{
	const int w = 640, h = 360;
	std::vector<unsigned char> frame(static_cast<size_t>(w) * h * 3 / 2);
	std::vector<unsigned char> work(static_cast<size_t>(w) * h * 3 / 2);
	for (int y = 0; y < h; y++)
		for (int x = 0; x < w; x++)
			work[static_cast<size_t>(y) * w + x] =
				static_cast<unsigned char>(gradient(y));
	/* The frame's own luma must not be read. */
	std::fill(frame.begin(), frame.begin() + w * h, 0);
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
		EXPECT_NEAR(d.at(33, y, 0), gradient(y), 8) << "line " << y;
		EXPECT_NEAR(d.at(33, y, 1), 70, 4);
		EXPECT_NEAR(d.at(33, y, 2), 200, 4);
	}
}

TEST_F(MediaJpeg, RefusedArgumentsLeaveNoFile)
{
	std::vector<unsigned char> frame(64 * 32 * 2, 128);
	std::vector<unsigned char> work(64 * 32 * 4);
	std::string path = dir + "/slot4.jpg";
	struct stat st;

	EXPECT_EQ(jpeg_enc_422YUYV(work.data(), frame.data(), 0, 32, 90, path.c_str()), 0);
	EXPECT_EQ(jpeg_enc_422YUYV(work.data(), frame.data(), 64, 0, 90, path.c_str()), 0);
	EXPECT_EQ(jpeg_enc_422YUYV(nullptr, frame.data(), 64, 32, 90, path.c_str()), 0);
	EXPECT_EQ(jpeg_enc_422YUYV(work.data(), frame.data(), 64, 32, 90, nullptr), 0);
	EXPECT_EQ(jpeg_enc_420SP(nullptr, frame.data(), 64, 32, 90, path.c_str()), 0);
	EXPECT_NE(stat(path.c_str(), &st), 0);

	std::string missing = dir + "/no-such-dir/slot4.jpg";
	EXPECT_EQ(jpeg_enc_422YUYV(work.data(), frame.data(), 64, 32, 90, missing.c_str()), 0);
	EXPECT_NE(stat((dir + "/no-such-dir").c_str(), &st), 0);
}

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

} // namespace
