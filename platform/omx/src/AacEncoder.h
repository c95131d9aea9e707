/*
 * AAC-LC encoding of interleaved 16-bit little-endian PCM through
 * libavcodec's AAC encoder, 1024 samples per channel and access unit.
 * Raw access units come out; framing is the caller's.
 */
#ifndef ZOL_PLATFORM_AACENCODER_H
#define ZOL_PLATFORM_AACENCODER_H

#include <deque>
#include <stddef.h>
#include <stdint.h>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace zol::platform
{

class AacEncoder
{
public:
	static constexpr int kFrameSamples = 1024;

	AacEncoder() = default;
	~AacEncoder();

	AacEncoder(const AacEncoder &) = delete;
	AacEncoder &operator=(const AacEncoder &) = delete;

	bool open(int channels, int sampleRate, int bitRate);
	void close();

	bool push(const uint8_t *pcm, size_t bytes);
	/* Encodes what is left, then empties the encoder. */
	bool drain();
	bool hasUnit() const { return !units_.empty(); }
	std::vector<uint8_t> popUnit();

private:
	bool encode(int samples);
	bool receive();

	AVCodecContext *ctx_ = nullptr;
	AVFrame *frame_ = nullptr;
	AVPacket *packet_ = nullptr;
	int channels_ = 0;
	int64_t pts_ = 0;
	std::vector<int16_t> pending_;
	std::deque<std::vector<uint8_t>> units_;
};

} // namespace zol::platform

#endif
