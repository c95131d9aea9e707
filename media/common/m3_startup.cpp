/*
 * Sends one UIA setting to both cores, then the capture setting to core 2. Each call blocks until
 * its server acknowledges, so the three go out one after another.
 */
#include "m3_startup.h"

#include "msgq.h"
#include "msgq_config.h"

void M3SendStartUpConfig(int width, int height, int interlaced)
{
	ConfigureUIA uia = {};
	uia.enableAnalysisEvents = 0;
	uia.debugLevel = 1;
	uia.enableStatusLogger = 1;
	configureUiaLoggerClient(2, &uia);
	configureUiaLoggerClient(1, &uia);

	ConfigMsgQ capture = {};
	capture.frameWidth = width;
	capture.frameHeight = height;
	capture.isInterlaced = interlaced;
	capture.frameInterval = 16666;
	capture.videoDetected = 1;
	configureConfigMsgQClient(2, &capture);
}
