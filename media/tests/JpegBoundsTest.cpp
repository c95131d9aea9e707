/*
 * The BMP conversions against pictures that claim more than they carry: a
 * few hundred bytes declaring a huge picture, or a small one of endless
 * scans, must be a refusal, never an abort, a huge allocation, a short
 * buffer or a long decode, on the host's word size and on the board's 32
 * bits alike.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "bmp_file.h"
#include "zoljpeglib.h"

namespace
{

void put16be(std::vector<uint8_t> &b, uint32_t v)
{
	b.push_back(static_cast<uint8_t>(v >> 8));
	b.push_back(static_cast<uint8_t>(v));
}

void put16le(uint8_t *p, uint32_t v)
{
	p[0] = static_cast<uint8_t>(v);
	p[1] = static_cast<uint8_t>(v >> 8);
}

void put32le(uint8_t *p, uint32_t v)
{
	put16le(p, v);
	put16le(p + 2, v >> 16);
}

/*
 * A baseline JPEG whose frame header declares width x height over a scan
 * of a few bytes: one quantisation table, one-code Huffman tables (every
 * block is "DC 0, end of block"), three components without subsampling.
 * The scan ends long before the picture does, which libjpeg answers with
 * a warning and grey for the rest.
 */
std::vector<uint8_t> declaredJpeg(uint16_t width, uint16_t height)
{
	std::vector<uint8_t> b = { 0xFF, 0xD8 };
	b.insert(b.end(), { 0xFF, 0xDB, 0x00, 0x43, 0x00 });
	b.insert(b.end(), 64, 1);
	b.insert(b.end(), { 0xFF, 0xC0, 0x00, 0x11, 0x08 });
	put16be(b, height);
	put16be(b, width);
	b.insert(b.end(), { 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00 });
	b.insert(b.end(), { 0xFF, 0xC4, 0x00, 0x26 });
	for (uint8_t tableClass : { 0x00, 0x10 }) {
		b.push_back(tableClass);
		b.push_back(1);
		b.insert(b.end(), 15, 0);
		b.push_back(0);
	}
	b.insert(b.end(), { 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00,
			    0x3F, 0x00 });
	b.insert(b.end(), 16, 0);
	b.insert(b.end(), { 0xFF, 0xD9 });
	return b;
}

enum class Scans { Progressive, OnePerComponent };

struct Shape {
	uint16_t width;
	uint16_t height;
	/* Of the luma, both ways: 1 is 4:4:4, 2 is 4:2:0. */
	int lumaSampling;
	Scans scans;
};

/*
 * A picture written by libjpeg as a file of many scans: its standard
 * progression (10 scans), or one sequential scan per component, which a
 * decoder also holds whole before it gives a row.
 */
std::vector<uint8_t> multiScanJpeg(const Shape &s)
{
	jpeg_compress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_compress(&cinfo);
	unsigned char *buf = nullptr;
	unsigned long size = 0;
	jpeg_mem_dest(&cinfo, &buf, &size);
	cinfo.image_width = s.width;
	cinfo.image_height = s.height;
	cinfo.input_components = 3;
	cinfo.in_color_space = JCS_RGB;
	jpeg_set_defaults(&cinfo);
	cinfo.comp_info[0].h_samp_factor = s.lumaSampling;
	cinfo.comp_info[0].v_samp_factor = s.lumaSampling;
	jpeg_scan_info perComponent[3];
	if (s.scans == Scans::Progressive) {
		jpeg_simple_progression(&cinfo);
	} else {
		for (int c = 0; c < 3; c++)
			perComponent[c] = { 1, { c }, 0, 63, 0, 0 };
		cinfo.scan_info = perComponent;
		cinfo.num_scans = 3;
	}
	jpeg_start_compress(&cinfo, TRUE);
	std::vector<uint8_t> row(static_cast<size_t>(s.width) * 3);
	while (cinfo.next_scanline < cinfo.image_height) {
		for (size_t i = 0; i < row.size(); i++)
			row[i] = static_cast<uint8_t>(i * 7 + cinfo.next_scanline * 3);
		JSAMPROW r = row.data();
		jpeg_write_scanlines(&cinfo, &r, 1);
	}
	jpeg_finish_compress(&cinfo);
	jpeg_destroy_compress(&cinfo);
	std::vector<uint8_t> jpeg(buf, buf + size);
	free(buf);
	return jpeg;
}

/* A marker segment; a scan's runs on over the entropy-coded data behind it. */
struct Segment {
	uint8_t marker;
	size_t begin;
	size_t end;
};

std::vector<Segment> segments(const std::vector<uint8_t> &jpeg)
{
	std::vector<Segment> found;
	size_t at = 2;
	while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xD9) {
		size_t end = at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
		/* The data ends at a marker that is neither a stuffed 0 nor a restart. */
		while (jpeg[at + 1] == 0xDA && end + 1 < jpeg.size() &&
		       !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] & 0xF8) != 0xD0))
			end++;
		found.push_back({ jpeg[at + 1], at, end });
		at = end;
	}
	return found;
}

std::vector<Segment> scans(const std::vector<uint8_t> &jpeg)
{
	std::vector<Segment> found;
	for (const Segment &s : segments(jpeg))
		if (s.marker == 0xDA)
			found.push_back(s);
	return found;
}

/* The file with its first scan repeated until it holds `total` scans. */
std::vector<uint8_t> withScans(const std::vector<uint8_t> &jpeg, size_t total)
{
	const std::vector<Segment> all = scans(jpeg);
	const Segment first = all.front();
	std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + first.end);
	for (size_t n = all.size(); n < total; n++)
		out.insert(out.end(), jpeg.begin() + first.begin, jpeg.begin() + first.end);
	out.insert(out.end(), jpeg.begin() + first.end, jpeg.end());
	return out;
}

/* The file's frame made to declare width x height, and the file cut after its first scan. */
std::vector<uint8_t> cutDeclaring(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height)
{
	for (const Segment &s : segments(jpeg)) {
		if (s.marker < 0xC0 || s.marker > 0xC2)
			continue;
		jpeg[s.begin + 5] = static_cast<uint8_t>(height >> 8);
		jpeg[s.begin + 6] = static_cast<uint8_t>(height);
		jpeg[s.begin + 7] = static_cast<uint8_t>(width >> 8);
		jpeg[s.begin + 8] = static_cast<uint8_t>(width);
	}
	jpeg.resize(scans(jpeg).front().end);
	return jpeg;
}

/* The 54 header bytes of a 24-bit BMP; a negative height is top-down. */
std::vector<uint8_t> bmpHeader(int32_t width, int32_t height, uint32_t dataOffset = 54)
{
	std::vector<uint8_t> b(54, 0);
	b[0] = 'B';
	b[1] = 'M';
	put32le(&b[10], dataOffset);
	put32le(&b[14], 40);
	put32le(&b[18], static_cast<uint32_t>(width));
	put32le(&b[22], static_cast<uint32_t>(height));
	put16le(&b[26], 1);
	put16le(&b[28], 24);
	return b;
}

/*
 * A stream that starts with `head` and then never ends: zero bytes for as
 * long as anyone reads, so a reader that believes a header's size runs
 * until it has allocated all of it.
 */
struct Endless {
	std::vector<uint8_t> head;
	uint64_t delivered = 0;
};

ssize_t readEndless(void *cookie, char *buf, size_t size)
{
	Endless *s = static_cast<Endless *>(cookie);
	for (size_t i = 0; i < size; i++, s->delivered++)
		buf[i] = s->delivered < s->head.size() ? static_cast<char>(s->head[s->delivered])
						       : 0;
	return static_cast<ssize_t>(size);
}

FILE *openEndless(Endless *s)
{
	cookie_io_functions_t io = {};
	io.read = readEndless;
	return fopencookie(s, "r", io);
}

struct Size {
	uint32_t width = 0;
	uint32_t height = 0;
};

Size bmpSize(const std::string &path)
{
	Size s;
	FILE *in = fopen(path.c_str(), "rb");
	uint8_t head[54];
	if (in && fread(head, 1, sizeof(head), in) == sizeof(head)) {
		s.width = head[18] | head[19] << 8 | head[20] << 16 |
			  static_cast<uint32_t>(head[21]) << 24;
		s.height = head[22] | head[23] << 8 | head[24] << 16 |
			   static_cast<uint32_t>(head[25]) << 24;
	}
	if (in)
		fclose(in);
	return s;
}

Size jpegSize(const std::string &path)
{
	Size s;
	FILE *in = fopen(path.c_str(), "rb");
	if (!in)
		return s;
	jpeg_decompress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_decompress(&cinfo);
	jpeg_stdio_src(&cinfo, in);
	jpeg_read_header(&cinfo, TRUE);
	s.width = cinfo.image_width;
	s.height = cinfo.image_height;
	jpeg_destroy_decompress(&cinfo);
	fclose(in);
	return s;
}

bool exists(const std::string &path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

/* A table case's test name: its own `name`. */
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
	return info.param.name;
}

/* A private board root per case, with its snapshot directory. */
class MediaJpegBounds : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char tmpl[] = "/tmp/media-jpeg-bounds-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		snapshots = dir + "/mnt/zol/snapshots/";
		std::string cmd = "mkdir -p '" + snapshots + "'";
		ASSERT_EQ(system(cmd.c_str()), 0);
		setenv("ZOL_ROOT", dir.c_str(), 1);
	}
	void TearDown() override
	{
		unsetenv("ZOL_ROOT");
		std::string cmd = "rm -rf '" + dir + "'";
		ASSERT_EQ(system(cmd.c_str()), 0);
	}

	/* jpeg_dec_bmp over the bytes in memory; `read` tells how far it read them. */
	int decode(std::vector<uint8_t> jpeg, unsigned short scale, unsigned short number,
		   long *read = nullptr)
	{
		FILE *in = fmemopen(jpeg.data(), jpeg.size(), "rb");
		if (!in)
			return -1;
		int r = jpeg_dec_bmp(in, scale, number);
		if (read)
			*read = ftell(in);
		fclose(in);
		return r;
	}

	std::string dir;
	std::string snapshots;
};

struct DeclaredCase {
	const char *name;
	uint16_t width;
	uint16_t height;
	unsigned short scale;
	/* 0: refused; else the size of the BMP. */
	Size bmp;
};

void PrintTo(const DeclaredCase &c, std::ostream *os)
{
	*os << c.name;
}

class MediaJpegBoundsDeclared : public MediaJpegBounds,
				public ::testing::WithParamInterface<DeclaredCase>
{
};

/*
 * 4096 pixels a side is the most either function holds: the JPEG read, the
 * BMP it becomes after scaling, and the BMP read back.
 */
INSTANTIATE_TEST_SUITE_P(Sides, MediaJpegBoundsDeclared,
			 ::testing::Values(DeclaredCase{ "Wraps32Bits", 65500, 21858, 8, {} },
					   DeclaredCase{ "LargestDeclarable", 65500, 65500, 8, {} },
					   DeclaredCase{ "EighthOfTooWide", 32768, 16, 1, {} },
					   DeclaredCase{ "OneTooWide", 4097, 16, 8, {} },
					   DeclaredCase{ "OneTooTall", 16, 4097, 8, {} },
					   DeclaredCase{ "DoubledTooWide", 2049, 16, 16, {} },
					   DeclaredCase{ "Widest", 4096, 16, 8, { 4096, 16 } },
					   DeclaredCase{
						   "DoubledToWidest", 2048, 16, 16, { 4096, 32 } },
					   DeclaredCase{ "Tallest", 16, 4096, 8, { 16, 4096 } }),
			 caseName<DeclaredCase>);

TEST_P(MediaJpegBoundsDeclared, PictureBeyondTheBoundIsRefusedWithoutAFile)
{
	const DeclaredCase c = GetParam();
	std::vector<uint8_t> jpeg = declaredJpeg(c.width, c.height);
	ASSERT_LT(jpeg.size(), 300u);
	const std::string bmp = snapshots + "420sp5.bmp";

	EXPECT_EQ(decode(jpeg, c.scale, 5), c.bmp.width ? 1 : 0);
	if (!c.bmp.width) {
		EXPECT_FALSE(exists(bmp));
		return;
	}
	Size s = bmpSize(bmp);
	EXPECT_EQ(s.width, c.bmp.width);
	EXPECT_EQ(s.height, c.bmp.height);
}

/*
 * The largest picture the system makes is a 1920x1080 snapshot; doubled it
 * is 3840x2160, within the bound, and comes back as a slot JPEG of that size.
 */
TEST_F(MediaJpegBounds, DoubledSnapshotGoesToBmpAndBack)
{
	ASSERT_EQ(decode(declaredJpeg(1920, 1080), 16, 6), 1);
	Size s = bmpSize(snapshots + "420sp6.bmp");
	EXPECT_EQ(s.width, 3840u);
	EXPECT_EQ(s.height, 2160u);

	FILE *in = fopen((snapshots + "420sp6.bmp").c_str(), "rb");
	ASSERT_NE(in, nullptr);
	EXPECT_EQ(jpeg_scale(in, 6), 1);
	fclose(in);
	s = jpegSize(snapshots + "slot6.jpg");
	EXPECT_EQ(s.width, 3840u);
	EXPECT_EQ(s.height, 2160u);
}

struct BmpCase {
	const char *name;
	int32_t width;
	int32_t height;
	uint32_t dataOffset;
	bool accepted;
};

void PrintTo(const BmpCase &c, std::ostream *os)
{
	*os << c.name;
}

class MediaJpegBoundsBmp : public MediaJpegBounds, public ::testing::WithParamInterface<BmpCase>
{
};

INSTANTIATE_TEST_SUITE_P(Headers, MediaJpegBoundsBmp,
			 ::testing::Values(BmpCase{ "Huge", 65500, 65500, 54, false },
					   BmpCase{ "HugeTopDown", 65500, -65500, 54, false },
					   BmpCase{ "WidestInt", INT32_MAX, 1, 54, false },
					   BmpCase{ "MostNegativeHeight", 1, INT32_MIN, 54, false },
					   BmpCase{ "OneTooWide", 4097, 1, 54, false },
					   BmpCase{ "OneTooTall", 1, 4097, 54, false },
					   BmpCase{ "OneTooTallTopDown", 1, -4097, 54, false },
					   BmpCase{ "PixelsBeyondAnyHeader", 16, 16, UINT32_MAX,
						    false },
					   BmpCase{ "Widest", 4096, 1, 54, true },
					   BmpCase{ "Tallest", 1, 4096, 54, true },
					   BmpCase{ "TallestTopDown", 1, -4096, 54, true }),
			 caseName<BmpCase>);

/* The stream supplies whatever the header claims: only the header may decide. */
TEST_P(MediaJpegBoundsBmp, HeaderBeyondTheBoundIsRefusedBeforeItsPixels)
{
	const BmpCase c = GetParam();
	Endless stream;
	stream.head = bmpHeader(c.width, c.height, c.dataOffset);
	FILE *in = openEndless(&stream);
	ASSERT_NE(in, nullptr);
	EXPECT_EQ(jpeg_scale(in, 3), c.accepted ? 1 : 0);
	fclose(in);
	EXPECT_EQ(exists(snapshots + "slot3.jpg"), c.accepted);
	if (!c.accepted) {
		EXPECT_LT(stream.delivered, 1u << 20) << "read on past the header";
		return;
	}
	Size s = jpegSize(snapshots + "slot3.jpg");
	EXPECT_EQ(s.width, static_cast<uint32_t>(c.width));
	EXPECT_EQ(s.height, static_cast<uint32_t>(c.height < 0 ? -c.height : c.height));
}

struct StoreCase {
	const char *name;
	int lumaSampling;
	Scans scans;
	unsigned short scale;
};

void PrintTo(const StoreCase &c, std::ostream *os)
{
	*os << c.name;
}

class MediaJpegBoundsStore : public MediaJpegBounds, public ::testing::WithParamInterface<StoreCase>
{
};

INSTANTIATE_TEST_SUITE_P(
	Cut, MediaJpegBoundsStore,
	::testing::Values(StoreCase{ "Progressive444At1of8", 1, Scans::Progressive, 1 },
			  StoreCase{ "Progressive444At8of8", 1, Scans::Progressive, 8 },
			  StoreCase{ "Progressive420At8of8", 2, Scans::Progressive, 8 },
			  StoreCase{ "OneScanPerComponent444At1of8", 1, Scans::OnePerComponent,
				     1 }),
	caseName<StoreCase>);

/*
 * A few hundred bytes that declare a 4096x4096 picture of many scans: the
 * decoder would keep every coefficient of it, 48 to 96 MiB whatever the
 * scale, and fill what the file lacks with grey.
 */
TEST_P(MediaJpegBoundsStore, CutFileOfTheLargestPictureIsRefused)
{
	const StoreCase c = GetParam();
	std::vector<uint8_t> jpeg =
		cutDeclaring(multiScanJpeg({ 16, 16, c.lumaSampling, c.scans }), 4096, 4096);
	ASSERT_LT(jpeg.size(), 1000u);

	EXPECT_EQ(decode(jpeg, c.scale, 8), 0);
	EXPECT_FALSE(exists(snapshots + "420sp8.bmp"));
}

struct ScanCountCase {
	const char *name;
	Scans scans;
	size_t count;
	bool decoded;
};

void PrintTo(const ScanCountCase &c, std::ostream *os)
{
	*os << c.name;
}

class MediaJpegBoundsScans : public MediaJpegBounds,
			     public ::testing::WithParamInterface<ScanCountCase>
{
};

INSTANTIATE_TEST_SUITE_P(
	Repeated, MediaJpegBoundsScans,
	::testing::Values(ScanCountCase{ "ProgressiveAtTheCap", Scans::Progressive,
					 BmpFile::kMaxJpegScans, true },
			  ScanCountCase{ "ProgressiveOneOver", Scans::Progressive,
					 BmpFile::kMaxJpegScans + 1, false },
			  ScanCountCase{ "ProgressiveThousands", Scans::Progressive, 5000, false },
			  ScanCountCase{ "OnePerComponentAtTheCap", Scans::OnePerComponent,
					 BmpFile::kMaxJpegScans, true },
			  ScanCountCase{ "OnePerComponentOneOver", Scans::OnePerComponent,
					 BmpFile::kMaxJpegScans + 1, false },
			  ScanCountCase{ "OnePerComponentThousands", Scans::OnePerComponent, 5000,
					 false }),
	caseName<ScanCountCase>);

/*
 * The decoder takes a scan that repeats an earlier one, each a pass over
 * the whole picture: a small file may hold any number of them.  Past the
 * cap the file is refused without reading its further scans.
 */
TEST_P(MediaJpegBoundsScans, ScansBeyondTheCapAreRefusedUnread)
{
	const ScanCountCase c = GetParam();
	std::vector<uint8_t> jpeg = withScans(multiScanJpeg({ 16, 16, 2, c.scans }), c.count);
	const std::vector<Segment> all = scans(jpeg);
	ASSERT_EQ(all.size(), c.count);

	long read = 0;
	EXPECT_EQ(decode(jpeg, 8, 9, &read), c.decoded ? 1 : 0);
	EXPECT_EQ(exists(snapshots + "420sp9.bmp"), c.decoded);
	if (c.decoded)
		return;
	/* libjpeg reads ahead by its 4 KiB buffer at most. */
	EXPECT_LE(static_cast<size_t>(read), all[BmpFile::kMaxJpegScans].end + 4096)
		<< "read on past the cap, of " << jpeg.size() << " bytes";
}

class MediaJpegBoundsProgressive : public MediaJpegBounds, public ::testing::WithParamInterface<int>
{
};

INSTANTIATE_TEST_SUITE_P(Eighths, MediaJpegBoundsProgressive, ::testing::Range(1, 17),
			 [](const ::testing::TestParamInfo<int> &info) {
				 return std::to_string(info.param) + "of8";
			 });

/*
 * The largest progressive picture that must decode: a 1920x1080 snapshot
 * written progressively, its coefficients kept whole, with the row buffers
 * of every scale beside them.
 */
TEST_P(MediaJpegBoundsProgressive, SnapshotSizeDecodesAtEveryScale)
{
	static const std::vector<uint8_t> jpeg =
		multiScanJpeg({ 1920, 1080, 2, Scans::Progressive });
	const unsigned short n = static_cast<unsigned short>(GetParam());

	ASSERT_EQ(decode(jpeg, n, 10), 1);
	Size s = bmpSize(snapshots + "420sp10.bmp");
	EXPECT_EQ(s.width, (1920u * n + 7) / 8);
	EXPECT_EQ(s.height, (1080u * n + 7) / 8);
}

} // namespace
