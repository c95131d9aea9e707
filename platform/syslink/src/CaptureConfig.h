/*
 * The capture configuration held by the VPSS M3 firmware: the last one its
 * configuration server received.  The capture component reads it for
 * every frame.
 */
#ifndef ZOL_PLATFORM_CAPTURECONFIG_H
#define ZOL_PLATFORM_CAPTURECONFIG_H

#include <mutex>
#include <stdint.h>

namespace zol::platform
{

struct CaptureSettings {
	int32_t frameWidth = 1920;
	int32_t frameHeight = 1080;
	int32_t isInterlaced = 0;
	/* Microseconds between two source frames. */
	int32_t frameInterval = 16666;
	int32_t videoDetected = 1;
	/* Counts the configurations received. */
	uint32_t generation = 0;
};

class CaptureConfig
{
public:
	static CaptureConfig &instance();

	CaptureSettings current() const;
	void apply(const CaptureSettings &settings);

private:
	CaptureConfig() = default;

	mutable std::mutex lock_;
	CaptureSettings settings_;
};

} // namespace zol::platform

#endif
