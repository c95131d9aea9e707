/*
 * The configuration both daemons send to the M3 co-processors at start-up:
 * UIA logging to core 2 and then core 1, then the capture configuration of
 * the command line to core 2 (60 fields/frames a second, a signal present).
 */
#ifndef MEDIA_COMMON_M3_STARTUP_H
#define MEDIA_COMMON_M3_STARTUP_H

void M3SendStartUpConfig(int width, int height, int interlaced);

#endif
