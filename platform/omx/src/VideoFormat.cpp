/*
 * Holds the size arithmetic for the two raw layouts the video ports use, YCbYCr with two bytes per
 * pixel and NV12. `init` fills a definition with defaults from that arithmetic. `checkRaw`
 * validates a client's definition, filling in a zero stride, forcing nSliceHeight to the frame
 * height, and raising nBufferSize to one picture without ever lowering it.
 */
#include "VideoFormat.h"

namespace zol::platform
{

OMX_U32 VideoFormat::lineBytes(OMX_COLOR_FORMATTYPE colour, OMX_U32 width)
{
	// For NV12 this is the luma line; the interleaved chroma line has the same length.
	return colour == OMX_COLOR_FormatYCbYCr ? 2 * width : width;
}

OMX_U32 VideoFormat::pictureBytes(OMX_COLOR_FORMATTYPE colour, OMX_U32 stride, OMX_U32 height)
{
	if (colour == OMX_COLOR_FormatYCbYCr)
		return stride * height;
	// NV12 is a full luma plane plus a half-height chroma plane. At 1920x1080 that is 3110400
	// bytes.
	return stride * height * 3 / 2;
}

void VideoFormat::init(OMX_PARAM_PORTDEFINITIONTYPE &def, OMX_COLOR_FORMATTYPE colour,
		       OMX_U32 width, OMX_U32 height)
{
	OMX_VIDEO_PORTDEFINITIONTYPE &v = def.format.video;
	v.nFrameWidth = width;
	v.nFrameHeight = height;
	v.nStride = static_cast<OMX_S32>(lineBytes(colour, width));
	v.nSliceHeight = height;
	v.eCompressionFormat = OMX_VIDEO_CodingUnused;
	v.eColorFormat = colour;
	// The frame rate is in Q16 fixed point: 60 frames per second.
	v.xFramerate = 60u << 16;
	def.nBufferSize = pictureBytes(colour, v.nStride, height);
}

OMX_ERRORTYPE VideoFormat::checkRaw(OMX_PARAM_PORTDEFINITIONTYPE &def, OMX_COLOR_FORMATTYPE colour)
{
	OMX_VIDEO_PORTDEFINITIONTYPE &v = def.format.video;
	if (v.eCompressionFormat != OMX_VIDEO_CodingUnused || v.eColorFormat != colour)
		return OMX_ErrorUnsupportedSetting;
	if (v.nFrameWidth == 0 || v.nFrameHeight == 0 || v.nFrameWidth > kMaxSide ||
	    v.nFrameHeight > kMaxSide || (v.nFrameWidth | v.nFrameHeight) & 1)
		return OMX_ErrorBadParameter;
	OMX_U32 line = lineBytes(colour, v.nFrameWidth);
	// A stride of 0 means the client left it for the component to work out; it becomes the tight
	// line length.
	if (v.nStride == 0)
		v.nStride = static_cast<OMX_S32>(line);
	// The stride is capped at twice the widest line, so the largest picture is 16384 * 4096 for
	// YCbYCr or 8192 * 4096 * 3 / 2 for NV12, which keeps pictureBytes within 32 bits.
	if (v.nStride < 0 || static_cast<OMX_U32>(v.nStride) < line ||
	    static_cast<OMX_U32>(v.nStride) > 2 * lineBytes(colour, kMaxSide))
		return OMX_ErrorBadParameter;
	v.nSliceHeight = v.nFrameHeight;
	OMX_U32 need = pictureBytes(colour, v.nStride, v.nFrameHeight);
	if (def.nBufferSize < need)
		def.nBufferSize = need;
	return OMX_ErrorNone;
}

} // namespace zol::platform
