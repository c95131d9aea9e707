/*
 * Decodes an H.264 byte stream as a receiver of the UDP stream would: the
 * datagrams are joined and split into access units by libavcodec's parser,
 * wherever the stream was joined.
 */
#ifndef MEDIA_TESTS_VIDEO_H264PROBE_H
#define MEDIA_TESTS_VIDEO_H264PROBE_H

#include <stddef.h>
#include <stdint.h>
#include <vector>

struct AVCodecContext;
struct AVCodecParserContext;
struct AVFrame;
struct AVPacket;

namespace videotest
{

class H264Probe
{
public:
	struct Picture {
		int width;
		int height;
	};

	H264Probe();
	~H264Probe();
	H264Probe(const H264Probe &) = delete;
	H264Probe &operator=(const H264Probe &) = delete;

	void feed(const uint8_t *data, size_t size);
	/* Hands over what the parser and the decoder still hold. */
	void finish();

	const std::vector<Picture> &pictures() const { return pictures_; }

private:
	void decode(const uint8_t *data, int size);

	AVCodecContext *ctx_;
	AVCodecParserContext *parser_;
	AVPacket *packet_;
	AVFrame *frame_;
	std::vector<Picture> pictures_;
};

} // namespace videotest

#endif
