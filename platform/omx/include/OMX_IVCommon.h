/*
 * OpenMAX IL 1.1 definitions shared by image and video: colour formats.
 */
#ifndef OMX_IVCommon_h
#define OMX_IVCommon_h

#include <OMX_Types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Members run from 0 in declaration order up to 43 for Format24BitABGR6666: YUV420Planar is 19 and
   YUV420SemiPlanar is 21. These integers are stored in port definitions and vendor records such as
   eInColorFormat, so inserting or reordering a member shifts every later value. Khronos and vendor
   ranges start at 0x6F000000 and 0x7F000000, and Max keeps the type 32 bits wide. */
typedef enum OMX_COLOR_FORMATTYPE {
	OMX_COLOR_FormatUnused,
	OMX_COLOR_FormatMonochrome,
	OMX_COLOR_Format8bitRGB332,
	OMX_COLOR_Format12bitRGB444,
	OMX_COLOR_Format16bitARGB4444,
	OMX_COLOR_Format16bitARGB1555,
	OMX_COLOR_Format16bitRGB565,
	OMX_COLOR_Format16bitBGR565,
	OMX_COLOR_Format18bitRGB666,
	OMX_COLOR_Format18bitARGB1665,
	OMX_COLOR_Format19bitARGB1666,
	OMX_COLOR_Format24bitRGB888,
	OMX_COLOR_Format24bitBGR888,
	OMX_COLOR_Format24bitARGB1887,
	OMX_COLOR_Format25bitARGB1888,
	OMX_COLOR_Format32bitBGRA8888,
	OMX_COLOR_Format32bitARGB8888,
	OMX_COLOR_FormatYUV411Planar,
	OMX_COLOR_FormatYUV411PackedPlanar,
	OMX_COLOR_FormatYUV420Planar,
	OMX_COLOR_FormatYUV420PackedPlanar,
	OMX_COLOR_FormatYUV420SemiPlanar,
	OMX_COLOR_FormatYUV422Planar,
	OMX_COLOR_FormatYUV422PackedPlanar,
	OMX_COLOR_FormatYUV422SemiPlanar,
	OMX_COLOR_FormatYCbYCr,
	OMX_COLOR_FormatYCrYCb,
	OMX_COLOR_FormatCbYCrY,
	OMX_COLOR_FormatCrYCbY,
	OMX_COLOR_FormatYUV444Interleaved,
	OMX_COLOR_FormatRawBayer8bit,
	OMX_COLOR_FormatRawBayer10bit,
	OMX_COLOR_FormatRawBayer8bitcompressed,
	OMX_COLOR_FormatL2,
	OMX_COLOR_FormatL4,
	OMX_COLOR_FormatL8,
	OMX_COLOR_FormatL16,
	OMX_COLOR_FormatL24,
	OMX_COLOR_FormatL32,
	OMX_COLOR_FormatYUV420PackedSemiPlanar,
	OMX_COLOR_FormatYUV422PackedSemiPlanar,
	OMX_COLOR_Format18BitBGR666,
	OMX_COLOR_Format24BitARGB6666,
	OMX_COLOR_Format24BitABGR6666,
	OMX_COLOR_FormatKhronosExtensions = 0x6F000000,
	OMX_COLOR_FormatVendorStartUnused = 0x7F000000,
	OMX_COLOR_FormatMax = 0x7FFFFFFF
} OMX_COLOR_FORMATTYPE;

#ifdef __cplusplus
}
#endif

#endif
