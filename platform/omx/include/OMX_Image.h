/*
 * OpenMAX IL 1.1 image: the image port definition (a member of the port
 * definition record); no component of this stack has an image port.
 */
#ifndef OMX_Image_h
#define OMX_Image_h

#include <OMX_IVCommon.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum OMX_IMAGE_CODINGTYPE {
	OMX_IMAGE_CodingUnused,
	OMX_IMAGE_CodingAutoDetect,
	OMX_IMAGE_CodingJPEG,
	OMX_IMAGE_CodingJPEG2K,
	OMX_IMAGE_CodingEXIF,
	OMX_IMAGE_CodingTIFF,
	OMX_IMAGE_CodingGIF,
	OMX_IMAGE_CodingPNG,
	OMX_IMAGE_CodingLZW,
	OMX_IMAGE_CodingBMP,
	OMX_IMAGE_CodingKhronosExtensions = 0x6F000000,
	OMX_IMAGE_CodingVendorStartUnused = 0x7F000000,
	OMX_IMAGE_CodingMax = 0x7FFFFFFF
} OMX_IMAGE_CODINGTYPE;

typedef struct OMX_IMAGE_PORTDEFINITIONTYPE {
	OMX_STRING cMIMEType;
	OMX_NATIVE_DEVICETYPE pNativeRender;
	OMX_U32 nFrameWidth;
	OMX_U32 nFrameHeight;
	OMX_S32 nStride;
	OMX_U32 nSliceHeight;
	OMX_BOOL bFlagErrorConcealment;
	OMX_IMAGE_CODINGTYPE eCompressionFormat;
	OMX_COLOR_FORMATTYPE eColorFormat;
	OMX_NATIVE_WINDOWTYPE pNativeWindow;
} OMX_IMAGE_PORTDEFINITIONTYPE;

#ifdef __cplusplus
}
#endif

/* The rest of the core, for users that include this header alone. */
#include <OMX_Core.h>

#endif
