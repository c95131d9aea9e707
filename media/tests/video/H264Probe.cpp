/*
 * Decodes an H.264 byte stream and records each decoded picture's size. The constructor opens a
 * decoder and a parser that share one context. feed passes arbitrary chunks to the parser, which
 * cuts them into access units; decode sends each unit and drains every ready frame. finish flushes
 * the parser, then drains the decoder. Call it once, after the last feed.
 */
#include "H264Probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace videotest
{

H264Probe::H264Probe()
{
	const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
	ctx_ = avcodec_alloc_context3(codec);
	avcodec_open2(ctx_, codec, nullptr);
	parser_ = av_parser_init(AV_CODEC_ID_H264);
	packet_ = av_packet_alloc();
	frame_ = av_frame_alloc();
}

H264Probe::~H264Probe()
{
	av_frame_free(&frame_);
	av_packet_free(&packet_);
	av_parser_close(parser_);
	avcodec_free_context(&ctx_);
}

void H264Probe::decode(const uint8_t *data, int size)
{
	if (data) {
		// The packet borrows the parser's output buffer; nothing is copied here.
		packet_->data = const_cast<uint8_t *>(data);
		packet_->size = size;
		avcodec_send_packet(ctx_, packet_);
	} else {
		avcodec_send_packet(ctx_, nullptr);
	}
	while (avcodec_receive_frame(ctx_, frame_) == 0) {
		pictures_.push_back({ frame_->width, frame_->height });
		av_frame_unref(frame_);
	}
}

void H264Probe::feed(const uint8_t *data, size_t size)
{
	while (size > 0) {
		uint8_t *out = nullptr;
		int outSize = 0;
		int used =
			av_parser_parse2(parser_, ctx_, &out, &outSize, data,
					 static_cast<int>(size), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
		// On a parser error the rest of this chunk is dropped.
		if (used < 0)
			return;
		data += used;
		size -= used;
		if (outSize > 0)
			decode(out, outSize);
	}
}

void H264Probe::finish()
{
	uint8_t *out = nullptr;
	int outSize = 0;
	// Empty input makes the parser return the unit it still holds.
	av_parser_parse2(parser_, ctx_, &out, &outSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE,
			 0);
	if (outSize > 0)
		decode(out, outSize);
	// The null packet starts draining, so frames the decoder still holds come out.
	decode(nullptr, 0);
}

} // namespace videotest
