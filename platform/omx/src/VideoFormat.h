/*
 * Checks of an uncompressed video port definition, shared by the video
 * components: the colour format the port carries, even sizes up to 4096,
 * a stride of at least one line, and a buffer size of at least one
 * picture (worked out when the client leaves it as read).
 */
#ifndef ZOL_PLATFORM_VIDEOFORMAT_H
#define ZOL_PLATFORM_VIDEOFORMAT_H

#include <OMX_Component.h>

namespace zol::platform
{

class VideoFormat
{
public:
	static constexpr OMX_U32 kMaxSide = 4096;

	/* A port definition with the given colour format and defaults. */
	static void init(OMX_PARAM_PORTDEFINITIONTYPE &def, OMX_COLOR_FORMATTYPE colour,
			 OMX_U32 width, OMX_U32 height);

	static OMX_ERRORTYPE checkRaw(OMX_PARAM_PORTDEFINITIONTYPE &def,
				      OMX_COLOR_FORMATTYPE colour);
	static OMX_U32 lineBytes(OMX_COLOR_FORMATTYPE colour, OMX_U32 width);
	static OMX_U32 pictureBytes(OMX_COLOR_FORMATTYPE colour, OMX_U32 stride, OMX_U32 height);
};

} // namespace zol::platform

#endif
