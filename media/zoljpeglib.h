/*
 * JPEG conversion of one raw video frame in memory into a JPEG file: the
 * frame is rebuilt as three planes (Y full size, Cb and Cr at half width and
 * half height) in the caller's work buffer and handed to libjpeg as raw,
 * already subsampled data, so that the library does no colour conversion
 * and no downsampling of its own.
 */
#ifndef MEDIA_ZOLJPEGLIB_H
#define MEDIA_ZOLJPEGLIB_H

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

#endif
