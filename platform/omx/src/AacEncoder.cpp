/*
 * Encodes interleaved 16-bit little-endian PCM into AAC-LC units with libavcodec. open builds the
 * codec context, a planar-float frame and a packet. push turns bytes into pending samples and
 * encodes each whole frame, and receive copies every finished packet into the units_ queue that
 * popUnit empties. drain encodes the partial frame left over, then flushes the encoder's delayed
 * output. push and drain fail until open succeeds, and close, also run by the destructor, frees
 * everything and clears both queues.
 */
#include "AacEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <mutex>

namespace zol::platform
{

AacEncoder::~AacEncoder()
{
	close();
}

bool AacEncoder::open(int channels, int sampleRate, int bitRate)
{
	// Releases any previous session first, so a second open does not leak the old context, frame
	// or packet.
	close();
	/* The encoder's statistics on close are not for the daemon's output. */
	static std::once_flag quiet;
	// The log level is process-wide, so it is set only once however many encoders open.
	std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
	const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
	if (!codec)
		return false;
	ctx_ = avcodec_alloc_context3(codec);
	frame_ = av_frame_alloc();
	packet_ = av_packet_alloc();
	if (!ctx_ || !frame_ || !packet_) {
		close();
		return false;
	}

	av_channel_layout_default(&ctx_->ch_layout, channels);
	ctx_->sample_rate = sampleRate;
	ctx_->sample_fmt = AV_SAMPLE_FMT_FLTP;
	ctx_->bit_rate = bitRate;
	ctx_->profile = FF_PROFILE_AAC_LOW;
	// With a time base of one sample, pts counts samples, and encode advances it by the samples in
	// each frame.
	ctx_->time_base = AVRational{ 1, sampleRate };
	/*
	 * The default two-loop coder: on the board's steady test tones it
	 * costs less than half of what the "fast" coder does, and it keeps
	 * the configured bit rate.
	 */
	if (avcodec_open2(ctx_, codec, nullptr) < 0) {
		close();
		return false;
	}

	frame_->format = AV_SAMPLE_FMT_FLTP;
	frame_->nb_samples = kFrameSamples;
	frame_->sample_rate = sampleRate;
	// The frame takes the context's layout and gets one float plane per channel, which encode
	// fills directly.
	if (av_channel_layout_copy(&frame_->ch_layout, &ctx_->ch_layout) < 0 ||
	    av_frame_get_buffer(frame_, 0) < 0) {
		close();
		return false;
	}
	channels_ = channels;
	pts_ = 0;
	pending_.clear();
	units_.clear();
	return true;
}

void AacEncoder::close()
{
	avcodec_free_context(&ctx_);
	av_frame_free(&frame_);
	av_packet_free(&packet_);
	pending_.clear();
	units_.clear();
}

bool AacEncoder::push(const uint8_t *pcm, size_t bytes)
{
	if (!ctx_)
		return false;
	// Pairs bytes low-first into signed samples: 0x34,0x12 gives 0x1234 and 0xFF,0xFF gives -1. A
	// trailing odd byte is dropped.
	for (size_t i = 0; i + 1 < bytes; i += 2)
		pending_.push_back(static_cast<int16_t>(pcm[i] | pcm[i + 1] << 8));

	size_t frameValues = static_cast<size_t>(kFrameSamples) * channels_;
	// Encodes while a whole frame of interleaved values (kFrameSamples times channels) is pending;
	// the remainder waits for the next push or for drain.
	while (pending_.size() >= frameValues) {
		if (!encode(kFrameSamples) || !receive())
			return false;
	}
	return true;
}

bool AacEncoder::encode(int samples)
{
	if (av_frame_make_writable(frame_) < 0)
		return false;
	frame_->nb_samples = samples;
	for (int c = 0; c < channels_; c++) {
		float *dst = reinterpret_cast<float *>(frame_->data[c]);
		for (int i = 0; i < samples; i++)
			dst[i] = pending_[static_cast<size_t>(i) * channels_ + c] / 32768.0f;
	}
	// Drops only the values just encoded, keeping the remainder at the front in order.
	pending_.erase(pending_.begin(),
		       pending_.begin() + static_cast<size_t>(samples) * channels_);
	frame_->pts = pts_;
	pts_ += samples;
	return avcodec_send_frame(ctx_, frame_) >= 0;
}

bool AacEncoder::receive()
{
	for (;;) {
		int ret = avcodec_receive_packet(ctx_, packet_);
		// EAGAIN means the encoder wants more input and EOF means a flush has finished; neither is
		// a failure.
		if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
			return true;
		if (ret < 0)
			return false;
		// The bytes are copied because the packet is unreferenced and reused on the next pass.
		units_.emplace_back(packet_->data, packet_->data + packet_->size);
		av_packet_unref(packet_);
	}
}

bool AacEncoder::drain()
{
	if (!ctx_)
		return false;
	// The samples left that do not fill a frame go out as one shorter final frame.
	int left = static_cast<int>(pending_.size() / channels_);
	if (left > 0 && !(encode(left) && receive()))
		return false;
	// A null frame puts the encoder into draining, and the receive that follows collects
	// everything up to EOF.
	if (avcodec_send_frame(ctx_, nullptr) < 0)
		return false;
	return receive();
}

std::vector<uint8_t> AacEncoder::popUnit()
{
	// units_ must not be empty; callers check for a pending unit before calling this.
	std::vector<uint8_t> unit = std::move(units_.front());
	units_.pop_front();
	return unit;
}

} // namespace zol::platform
