/*
 * The 1920x1080 snapshot: jpeg_enc_422YUYV from the packed frame against
 * libjpeg alone encoding the same picture from planes made ready before
 * the clock starts, with the same settings.  The two files must be the
 * same bytes; the run ends with the ratio of the two median times.
 */
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "zoljpeglib.h"

namespace
{

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kQuality = 90;
constexpr size_t kPaddedHeight = (kHeight + 15) / 16 * 16;

std::vector<unsigned char> frame;
std::vector<unsigned char> work;
/* Full-range planes, padded below the picture with its last line. */
std::vector<unsigned char> lumaPlane, cbPlane, crPlane;
std::string oursPath, barePath;

/*
 * Full-range levels of the 256 video-range ones, from the definition in
 * floating point: luma spans 219 levels above 16, chroma 224 about 128;
 * the distance from black or from the centre is rounded half away from
 * zero, then held within 0..255.
 */
unsigned char fullRange[2][256];
enum { kLuma, kChroma };

void makeRangeTables()
{
	for (int v = 0; v < 256; v++) {
		double luma = std::round((v - 16) * 255.0 / 219.0);
		double chroma = 128 + std::round((v - 128) * 255.0 / 224.0);
		fullRange[kLuma][v] = (unsigned char)std::clamp(luma, 0.0, 255.0);
		fullRange[kChroma][v] = (unsigned char)std::clamp(chroma, 0.0, 255.0);
	}
}

/* A picture with edges and texture, in video range, and its ready planes. */
void makePicture()
{
	frame.resize((size_t)kWidth * kHeight * 2);
	work.resize((size_t)kWidth * kHeight * 7 / 2);
	unsigned int seed = 1;
	for (int y = 0; y < kHeight; y++) {
		for (int x = 0; x < kWidth; x++) {
			seed = seed * 1103515245 + 12345;
			unsigned char *p = &frame[((size_t)y * kWidth + x) * 2];
			p[0] = (unsigned char)(16 + ((x / 7 + y / 5) % 200) + (seed >> 28));
			p[1] = (unsigned char)(16 + (x * 224 / kWidth) + (seed >> 29));
		}
	}

	makeRangeTables();
	const size_t cw = kWidth / 2;
	lumaPlane.resize(kPaddedHeight * kWidth);
	cbPlane.resize(kPaddedHeight / 2 * cw);
	crPlane.resize(kPaddedHeight / 2 * cw);
	for (size_t y = 0; y < kPaddedHeight; y++) {
		size_t sy = y < (size_t)kHeight ? y : kHeight - 1;
		const unsigned char *line = &frame[sy * kWidth * 2];
		for (size_t x = 0; x < (size_t)kWidth; x++)
			lumaPlane[y * kWidth + x] = fullRange[kLuma][line[2 * x]];
		if (y % 2)
			continue;
		size_t cy = y < (size_t)kHeight ? y : (kHeight - 1) / 2 * 2;
		const unsigned char *chroma = &frame[cy * kWidth * 2];
		for (size_t x = 0; x < cw; x++) {
			cbPlane[y / 2 * cw + x] = fullRange[kChroma][chroma[4 * x + 1]];
			crPlane[y / 2 * cw + x] = fullRange[kChroma][chroma[4 * x + 3]];
		}
	}
}

bool bareEncode(const char *path)
{
	FILE *out = fopen(path, "wbe");
	if (!out)
		return false;
	jpeg_compress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_compress(&cinfo);
	jpeg_stdio_dest(&cinfo, out);
	cinfo.image_width = kWidth;
	cinfo.image_height = kHeight;
	cinfo.input_components = 3;
	cinfo.in_color_space = JCS_YCbCr;
	jpeg_set_defaults(&cinfo);
#if JPEG_LIB_VERSION >= 70
	cinfo.do_fancy_downsampling = FALSE;
#endif
	cinfo.dct_method = JDCT_IFAST;
	cinfo.smoothing_factor = 0;
	jpeg_set_quality(&cinfo, kQuality, TRUE);
	cinfo.raw_data_in = TRUE;
	cinfo.comp_info[0].h_samp_factor = 2;
	cinfo.comp_info[0].v_samp_factor = 2;
	for (int c = 1; c < 3; c++) {
		cinfo.comp_info[c].h_samp_factor = 1;
		cinfo.comp_info[c].v_samp_factor = 1;
	}
	jpeg_start_compress(&cinfo, TRUE);

	JSAMPROW y[16], cb[8], cr[8];
	for (size_t r = 0; r < kPaddedHeight; r += 16) {
		for (size_t i = 0; i < 16; i++)
			y[i] = &lumaPlane[(r + i) * kWidth];
		for (size_t i = 0; i < 8; i++) {
			cb[i] = &cbPlane[(r / 2 + i) * (kWidth / 2)];
			cr[i] = &crPlane[(r / 2 + i) * (kWidth / 2)];
		}
		JSAMPARRAY planes[3] = { y, cb, cr };
		jpeg_write_raw_data(&cinfo, planes, 16);
	}
	jpeg_finish_compress(&cinfo);
	jpeg_destroy_compress(&cinfo);
	return fclose(out) == 0;
}

bool oursEncode(const char *path)
{
	return jpeg_enc_422YUYV(work.data(), frame.data(), kWidth, kHeight, kQuality, path) == 1;
}

std::string contents(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_SnapshotEncode(benchmark::State &state)
{
	for (auto _ : state) {
		if (!oursEncode(oursPath.c_str())) {
			state.SkipWithError("encode failed");
			break;
		}
	}
}

void BM_BareRawEncode(benchmark::State &state)
{
	for (auto _ : state) {
		if (!bareEncode(barePath.c_str())) {
			state.SkipWithError("encode failed");
			break;
		}
	}
}

/* The host is shared: the medians of interleaved repetitions are compared. */
BENCHMARK(BM_BareRawEncode)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SnapshotEncode)->Repetitions(9)->ReportAggregatesOnly(true);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
	void ReportRuns(const std::vector<Run> &runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run &run : runs) {
			if (run.aggregate_name == "median")
				median_[run.run_name.function_name] = run.GetAdjustedRealTime();
		}
	}

	void Finalize() override
	{
		ConsoleReporter::Finalize();
		double bare = median_["BM_BareRawEncode"];
		double ours = median_["BM_SnapshotEncode"];
		if (bare > 0 && ours > 0)
			printf("snapshot/bare encode time ratio: %.2f (%.0f us / %.0f us)\n",
			       ours / bare, ours / 1e3, bare / 1e3);
	}

private:
	std::map<std::string, double> median_;
};

} /* namespace */

int main(int argc, char **argv)
{
	std::vector<char *> args(argv, argv + argc);
	char interleave[] = "--benchmark_enable_random_interleaving=true";
	args.insert(args.begin() + 1, interleave);
	int nargs = (int)args.size();
	benchmark::Initialize(&nargs, args.data());

	char dir[] = "/tmp/zoljpegbench.XXXXXX";
	if (!mkdtemp(dir))
		return 1;
	oursPath = std::string(dir) + "/ours.jpg";
	barePath = std::string(dir) + "/bare.jpg";

	makePicture();
	bool same = oursEncode(oursPath.c_str()) && bareEncode(barePath.c_str()) &&
		    contents(oursPath) == contents(barePath);
	if (same) {
		RatioReporter reporter;
		benchmark::RunSpecifiedBenchmarks(&reporter);
	} else {
		fprintf(stderr, "the two encodes differ\n");
	}

	unlink(oursPath.c_str());
	unlink(barePath.c_str());
	rmdir(dir);
	return same ? 0 : 1;
}
