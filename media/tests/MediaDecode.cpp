/*
 * Turns a media daemon's output into values a test can check. readFile loads a whole file.
 * decodeAac passes each datagram to libavcodec's AAC decoder as one packet, counts frames and send
 * errors, and estimates the left channel's tone from its upward zero crossings. adts checks a
 * datagram's header sync. decodeJpeg rejects a file without the JPEG end marker, then decodes
 * three-component images into RGB rows.
 */
#include "MediaDecode.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

std::string readFile(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	// The extra parentheses keep this from parsing as a function declaration; {} is the
	// end-of-stream iterator. A missing file gives an empty string.
	return std::string((std::istreambuf_iterator<char>(in)), {});
}

AacResult decodeAac(const std::vector<Bytes> &datagrams)
{
	AacResult r;
	const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
	AVCodecContext *ctx = avcodec_alloc_context3(codec);
	avcodec_open2(ctx, codec, nullptr);
	AVPacket *pkt = av_packet_alloc();
	AVFrame *frame = av_frame_alloc();
	std::vector<float> left;

	for (const Bytes &d : datagrams) {
		// One datagram per packet, so each datagram must hold whole AAC frames.
		av_new_packet(pkt, static_cast<int>(d.size()));
		std::copy(d.begin(), d.end(), pkt->data);
		// A rejected packet is only counted; the frames already buffered are still drained below,
		// and the loop goes on.
		if (avcodec_send_packet(ctx, pkt) < 0)
			r.errors++;
		av_packet_unref(pkt);
		while (avcodec_receive_frame(ctx, frame) == 0) {
			r.frames++;
			r.sampleRate = frame->sample_rate;
			r.channels = frame->ch_layout.nb_channels;
			// Only planar float frames add samples; data[0] is the first channel's plane. Frames
			// in other formats are counted but leave the frequency at 0.
			if (frame->format == AV_SAMPLE_FMT_FLTP) {
				const float *s = reinterpret_cast<const float *>(frame->data[0]);
				left.insert(left.end(), s, s + frame->nb_samples);
			}
		}
	}

	/*
	 * The encoder's start-up and the decoder's priming are left out; a
	 * tenth of a second must remain for the tone to be measured.
	 */
	const size_t skip = 4096;
	// Example: at 48000 Hz more than 4096 + 4800 = 8896 samples are needed.
	if (r.sampleRate > 0 && left.size() > skip + static_cast<size_t>(r.sampleRate) / 10) {
		int crossings = 0;
		for (size_t i = skip + 1; i < left.size(); i++)
			if (left[i - 1] < 0 && left[i] >= 0)
				crossings++;
		// Crossings per sample pair times the rate: 440 crossings over 48000 pairs at 48000 Hz
		// gives 440 Hz.
		r.frequency = crossings * static_cast<double>(r.sampleRate) /
			      static_cast<double>(left.size() - skip - 1);
	}
	av_frame_free(&frame);
	av_packet_free(&pkt);
	avcodec_free_context(&ctx);
	return r;
}

bool adts(const Bytes &d)
{
	// Seven bytes is the ADTS header size. Mask 0xF6 keeps the four sync bits and the two layer
	// bits, which must be zero; the version and protection bits may take any value.
	return d.size() >= 7 && d[0] == 0xFF && (d[1] & 0xF6) == 0xF0;
}

Picture decodeJpeg(const std::string &path)
{
	Picture pic;
	std::string bytes = readFile(path);
	// A file that does not end in FF D9 gives an empty Picture before libjpeg sees it.
	if (bytes.size() < 4 || bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") != 0)
		return pic;
	jpeg_decompress_struct cinfo;
	jpeg_error_mgr jerr;
	// libjpeg's standard error manager ends the process on a fatal error, so a corrupt body does
	// not become an empty Picture.
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_decompress(&cinfo);
	jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
	// Grayscale and CMYK images leave the Picture empty.
	if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && cinfo.num_components == 3) {
		cinfo.out_color_space = JCS_RGB;
		jpeg_start_decompress(&cinfo);
		pic.width = cinfo.output_width;
		pic.height = cinfo.output_height;
		pic.rgb.resize(static_cast<size_t>(pic.width) * pic.height * 3);
		while (cinfo.output_scanline < cinfo.output_height) {
			// Each scanline is written in place at row × width × 3.
			JSAMPROW row = &pic.rgb[static_cast<size_t>(cinfo.output_scanline) *
						pic.width * 3];
			jpeg_read_scanlines(&cinfo, &row, 1);
		}
		jpeg_finish_decompress(&cinfo);
	}
	jpeg_destroy_decompress(&cinfo);
	return pic;
}
