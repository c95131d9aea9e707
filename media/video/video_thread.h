/*
 * The video thread: builds the pipeline capture -> deinterlacer/scaler ->
 * H.264 encoder (and the scaler's second output -> display), runs it until
 * a stop or an end of stream, and takes it down again.  StartVideoThread
 * and OMX_Video_Encode are declared with the daemon's shared state.
 */
#ifndef MEDIA_VIDEO_VIDEO_THREAD_H
#define MEDIA_VIDEO_VIDEO_THREAD_H

#include <pthread.h>

#include "avpiped.h"

struct VideoTaskArgs {
	int width;
	int height;
	int interlaced; /* 1 interlaced input, 0 progressive */
	int rate;	/* frames/s */
	int bitrate;	/* bit/s */
};

/* Overwritten by every start; one video thread at a time. */
extern VideoTaskArgs gVideoARGS;
extern pthread_attr_t gVideoThreadAttributes;

#endif
