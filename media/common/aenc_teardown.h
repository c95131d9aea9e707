/*
 * The end of both audio threads' encoding: the encoder from Executing to
 * Idle and on to Loaded, its buffers freed between, each stage printed.
 * The component handle is freed next whatever this returns.
 */
#ifndef MEDIA_COMMON_AENC_TEARDOWN_H
#define MEDIA_COMMON_AENC_TEARDOWN_H

#include "aenc_client.h"

/* Stops at the first failing call and returns its error. */
OMX_ERRORTYPE AENC_ReturnToLoaded(AENC_Client *client);

#endif
