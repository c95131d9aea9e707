#include "CaptureConfig.h"

namespace zol::platform
{

CaptureConfig &CaptureConfig::instance()
{
	/* Never destroyed: capture threads may read it while the process exits. */
	static CaptureConfig *config = new CaptureConfig();
	return *config;
}

CaptureSettings CaptureConfig::current() const
{
	std::lock_guard<std::mutex> guard(lock_);
	return settings_;
}

void CaptureConfig::apply(const CaptureSettings &settings)
{
	std::lock_guard<std::mutex> guard(lock_);
	uint32_t generation = settings_.generation + 1;
	settings_ = settings;
	settings_.generation = generation;
}

} // namespace zol::platform
