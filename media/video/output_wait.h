/*
 * How both daemons' stream writers wait for the encoder: the next filled
 * output buffer, or a stop seen while none came.  A chain whose encoder
 * produces nothing (no input signal) must still end on a stop command, so
 * the stop is looked for every 100 ms.
 */
#ifndef MEDIA_VIDEO_OUTPUT_WAIT_H
#define MEDIA_VIDEO_OUTPUT_WAIT_H

#include <OMX_Core.h>

enum class VideoOutputWait { Buffer, Stop, Broken };

VideoOutputWait VideoOutputNextBuffer(int fd, OMX_BUFFERHEADERTYPE **header,
				      bool (*stopRequested)());

#endif
