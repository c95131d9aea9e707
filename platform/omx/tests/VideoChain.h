/*
 * The video chain as the media daemon builds it: capture with its decoder
 * control, deinterlacer/scaler, H.264 encoder, display with its controller,
 * set up with the daemon's parameter sets and connected through the host
 * (each buffer handed on from the callbacks).  For the tests and the
 * benchmark.
 */
#ifndef ZOL_PLATFORM_VIDEOCHAIN_H
#define ZOL_PLATFORM_VIDEOCHAIN_H

#include "OmxTestClient.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct ChainOptions {
	uint32_t width = 1280;
	uint32_t height = 720;
	bool interlaced = false;
	uint32_t frameRate = 60;
	uint32_t bitrate = 3000000;
	/* The encoder test daemon's settings instead of the media daemon's. */
	bool benchSettings = false;
	bool withDisplay = true;
	/* Source frame interval of the capture configuration, microseconds. */
	int32_t frameIntervalUs = 16666;
	/* Encoded pictures after which the chain stops. */
	size_t frames = 60;
	/* 4:2:2 pictures to keep for inspection. */
	size_t keep422 = 0;
};

class VideoChain
{
public:
	explicit VideoChain(const ChainOptions &options);
	~VideoChain();

	bool build();
	/* Runs until the wanted number of pictures is encoded. */
	bool run(std::chrono::milliseconds timeout);
	void teardown();

	const std::vector<std::vector<uint8_t>> &units() const { return units_; }
	const std::vector<OMX_U32> &unitFlags() const { return unitFlags_; }
	const std::vector<std::vector<uint8_t>> &pictures422() const { return pictures422_; }
	std::vector<std::string> errors();
	OmxTestClient *encoder() { return enc_.get(); }
	OmxTestClient *scaler() { return dei_.get(); }
	OmxTestClient *capture() { return cap_.get(); }

private:
	bool configureM3();
	bool setCapture();
	bool setScaler();
	bool setEncoder();
	bool setDisplay();
	bool toIdle();
	bool toExecuting();
	void wire();
	void fail(const std::string &what);

	ChainOptions o_;
	std::unique_ptr<OmxTestClient> cap_, tvp_, dei_, enc_, dis_, dc_;

	std::vector<OMX_BUFFERHEADERTYPE *> capOut_, deiIn_, dei16_, dei17_, encIn_, encOut_,
		disIn_;
	std::map<OMX_U8 *, OMX_BUFFERHEADERTYPE *> deiInBy_, encInBy_, disInBy_, capOutBy_,
		dei16By_, dei17By_;

	std::mutex lock_;
	std::condition_variable done_;
	std::vector<std::vector<uint8_t>> units_;
	std::vector<OMX_U32> unitFlags_;
	std::vector<std::vector<uint8_t>> pictures422_;
	std::vector<std::string> errors_;
	std::atomic<bool> stopping_{ false };
	bool built_ = false;
};

#endif
