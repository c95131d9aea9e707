/*
 * The unit's two BMP conversions.  Both take their input from a stream that
 * anyone may have written, so a picture the library cannot read is a
 * failed call, not the end of the process: libjpeg's errors come back here
 * through a jump out of the library.
 */
#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <unistd.h>

#include "bmp_file.h"
#include "nqPath.h"
#include "zoljpeglib.h"

namespace
{

struct ErrorTrap {
	jpeg_error_mgr mgr;
	jmp_buf back;
};

void leaveLibrary(j_common_ptr cinfo)
{
	(*cinfo->err->output_message)(cinfo);
	longjmp(reinterpret_cast<ErrorTrap *>(cinfo->err)->back, 1);
}

/* Our own refusal, reported and left by the same path as libjpeg's errors. */
constexpr int kTooManyScans = 1000;
const char *const kOwnMessages[] = { "JPEG has more than %d scans", nullptr };

/*
 * libjpeg reads a multi-scan file whole inside jpeg_start_decompress and
 * calls this before each row of blocks it reads: a scan past the cap is
 * refused as soon as its header is read.
 */
void countScans(j_common_ptr cinfo)
{
	if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > BmpFile::kMaxJpegScans)
		ERREXIT1(cinfo, kTooManyScans, BmpFile::kMaxJpegScans);
}

/*
 * No object with a destructor lives in the frames that a jump crosses: the
 * picture belongs to the caller and is reached through a pointer.  Both the
 * picture in the file and the picture decoded from it are held to the
 * bound, and libjpeg's own memory and the file's scans to their caps,
 * before the picture is allocated: a multi-scan file is read whole, into
 * a store of the size of the picture in it, as the decode starts.
 */
bool decodeScaled(FILE *in, unsigned int scale, BmpFile *picture)
{
	jpeg_decompress_struct cinfo;
	ErrorTrap trap;
	cinfo.err = jpeg_std_error(&trap.mgr);
	trap.mgr.error_exit = leaveLibrary;
	trap.mgr.addon_message_table = kOwnMessages;
	trap.mgr.first_addon_message = kTooManyScans;
	trap.mgr.last_addon_message = kTooManyScans;
	jpeg_progress_mgr progress = {};
	progress.progress_monitor = countScans;
	jpeg_create_decompress(&cinfo);
	if (setjmp(trap.back)) {
		jpeg_destroy_decompress(&cinfo);
		return false;
	}
	cinfo.mem->max_memory_to_use = BmpFile::kMaxJpegMemory;
	cinfo.progress = &progress;
	jpeg_stdio_src(&cinfo, in);
	jpeg_read_header(&cinfo, TRUE);
	cinfo.scale_num = scale;
	cinfo.scale_denom = 8;
	cinfo.out_color_space = JCS_RGB;
	if (!BmpFile::fits(cinfo.image_width, cinfo.image_height)) {
		jpeg_destroy_decompress(&cinfo);
		return false;
	}
	jpeg_calc_output_dimensions(&cinfo);
	if (!BmpFile::fits(cinfo.output_width, cinfo.output_height)) {
		jpeg_destroy_decompress(&cinfo);
		return false;
	}
	jpeg_start_decompress(&cinfo);
	/* Rows hold three samples a pixel, whatever colours the file had. */
	if (cinfo.output_components != 3 ||
	    !picture->allocate(cinfo.output_width, cinfo.output_height)) {
		jpeg_destroy_decompress(&cinfo);
		return false;
	}
	while (cinfo.output_scanline < cinfo.output_height) {
		JSAMPROW row = picture->row(cinfo.output_scanline);
		jpeg_read_scanlines(&cinfo, &row, 1);
	}
	jpeg_finish_decompress(&cinfo);
	jpeg_destroy_decompress(&cinfo);
	return true;
}

bool encodeDefault(const BmpFile *picture, FILE *out)
{
	jpeg_compress_struct cinfo;
	ErrorTrap trap;
	cinfo.err = jpeg_std_error(&trap.mgr);
	trap.mgr.error_exit = leaveLibrary;
	jpeg_create_compress(&cinfo);
	if (setjmp(trap.back)) {
		jpeg_destroy_compress(&cinfo);
		return false;
	}
	jpeg_stdio_dest(&cinfo, out);
	cinfo.image_width = picture->width();
	cinfo.image_height = picture->height();
	cinfo.input_components = 3;
	cinfo.in_color_space = JCS_RGB;
	jpeg_set_defaults(&cinfo);
	jpeg_start_compress(&cinfo, TRUE);

	while (cinfo.next_scanline < cinfo.image_height) {
		JSAMPROW row = const_cast<JSAMPROW>(picture->row(cinfo.next_scanline));
		jpeg_write_scanlines(&cinfo, &row, 1);
	}
	jpeg_finish_compress(&cinfo);
	jpeg_destroy_compress(&cinfo);
	return true;
}

} // namespace

int jpeg_dec_bmp(FILE *jpeg, unsigned short scale, unsigned short number)
{
	BmpFile picture;
	if (!jpeg || scale < 1 || scale > 16 || !decodeScaled(jpeg, scale, &picture))
		return 0;

	char name[64];
	snprintf(name, sizeof(name), "/mnt/zol/snapshots/420sp%d.bmp", number);
	FILE *out = fopen(nqPathResolve(name).c_str(), "wbe");
	if (!out)
		return 0;
	/* The file itself reaches the disk, not everything the host has cached. */
	bool written = picture.write(out) && fflush(out) == 0 && fsync(fileno(out)) == 0;
	if (fclose(out) != 0) {
		puts("*** fclose() error for BMP file CREATION *** ");
		return 0;
	}
	return written ? 1 : 0;
}

int jpeg_scale(FILE *bmp, unsigned short slot)
{
	BmpFile picture;
	if (!bmp || !picture.read(bmp))
		return 0;

	char name[64];
	snprintf(name, sizeof(name), "%s%u%s", "/mnt/zol/snapshots/slot", slot, ".jpg");
	FILE *out = fopen(nqPathResolve(name).c_str(), "wbe");
	if (!out)
		return 0;
	bool written = encodeDefault(&picture, out);
	if (fclose(out) != 0)
		written = false;
	return written ? 1 : 0;
}
