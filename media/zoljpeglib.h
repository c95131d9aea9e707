/*
 * JPEG conversion of one raw video frame in memory into a JPEG file: the
 * frame is rebuilt as three planes (Y full size, Cb and Cr at half width and
 * half height) in the caller's work buffer and handed to libjpeg as raw,
 * already subsampled data, so that the library does no colour conversion
 * and no downsampling of its own.
 */
#ifndef MEDIA_ZOLJPEGLIB_H
#define MEDIA_ZOLJPEGLIB_H

#include <cstdio>

/*
 * Packed 4:2:2 frame (Y0 Cb Y1 Cr per pixel pair, width × height × 2
 * bytes).  The work buffer needs 3.5 × width × height bytes.  The chroma of
 * the odd lines is dropped.  Returns 1 on success, 0 on failure.
 */
int jpeg_enc_422YUYV(unsigned char *work, unsigned char *frame, int width, int height, int quality,
		     const char *path);

/*
 * Semi-planar 4:2:0 frame (Y plane, then interleaved Cb Cr at half
 * height).  The caller has copied the Y plane to the start of the work
 * buffer, which needs 1.5 × width × height bytes; the chroma is read from
 * the frame.  Returns 1 on success, 0 on failure.
 */
int jpeg_enc_420SP(unsigned char *work, unsigned char *frame, int width, int height, int quality,
		   const char *path);

/*
 * Decodes the JPEG read from the stream, scaled by scale/8 (1 to 16), into
 * the 24-bit BMP "/mnt/zol/snapshots/420sp<number>.bmp".  Returns 1 when
 * the file was written, 0 when the picture cannot be decoded, when it or
 * its scaled size is more than 4096 pixels a side, or when the file cannot
 * be created or written.
 */
int jpeg_dec_bmp(FILE *jpeg, unsigned short scale, unsigned short number);

/*
 * Reads a 24-bit BMP from the stream and writes it, same size, with the
 * library's default settings (quality 75) to the slot file
 * "/mnt/zol/snapshots/slot<slot>.jpg".  Returns 1 when the file was
 * written, 0 when the BMP cannot be read, is more than 4096 pixels a side,
 * or the file cannot be created.
 */
int jpeg_scale(FILE *bmp, unsigned short slot);

#endif
