/*
 * OpenMAX IL 1.1 video: coding types, the video port definition, bit rate
 * control and the H.264 profiles and levels.
 */
#ifndef OMX_Video_h
#define OMX_Video_h

#include <OMX_IVCommon.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Counts from 0, so AVC is 7 and MJPEG is 8. */
typedef enum OMX_VIDEO_CODINGTYPE {
	OMX_VIDEO_CodingUnused,
	OMX_VIDEO_CodingAutoDetect,
	OMX_VIDEO_CodingMPEG2,
	OMX_VIDEO_CodingH263,
	OMX_VIDEO_CodingMPEG4,
	OMX_VIDEO_CodingWMV,
	OMX_VIDEO_CodingRV,
	OMX_VIDEO_CodingAVC,
	OMX_VIDEO_CodingMJPEG,
	OMX_VIDEO_CodingKhronosExtensions = 0x6F000000,
	OMX_VIDEO_CodingVendorStartUnused = 0x7F000000,
	OMX_VIDEO_CodingMax = 0x7FFFFFFF
} OMX_VIDEO_CODINGTYPE;

/* nStride is signed and given in bytes per row, and nSliceHeight is the number of rows in a slice
   of the buffer. xFramerate is Q16 fixed point, so 30 frames per second is 30 << 16 = 1966080.
   nBitrate is in bits per second. */
typedef struct OMX_VIDEO_PORTDEFINITIONTYPE {
	OMX_STRING cMIMEType;
	OMX_NATIVE_DEVICETYPE pNativeRender;
	OMX_U32 nFrameWidth;
	OMX_U32 nFrameHeight;
	OMX_S32 nStride;
	OMX_U32 nSliceHeight;
	OMX_U32 nBitrate;
	OMX_U32 xFramerate;
	OMX_BOOL bFlagErrorConcealment;
	OMX_VIDEO_CODINGTYPE eCompressionFormat;
	OMX_COLOR_FORMATTYPE eColorFormat;
	OMX_NATIVE_WINDOWTYPE pNativeWindow;
} OMX_VIDEO_PORTDEFINITIONTYPE;

typedef enum OMX_VIDEO_CONTROLRATETYPE {
	OMX_Video_ControlRateDisable,
	OMX_Video_ControlRateVariable,
	OMX_Video_ControlRateConstant,
	OMX_Video_ControlRateVariableSkipFrames,
	OMX_Video_ControlRateConstantSkipFrames,
	OMX_Video_ControlRateKhronosExtensions = 0x6F000000,
	OMX_Video_ControlRateVendorStartUnused = 0x7F000000,
	OMX_Video_ControlRateMax = 0x7FFFFFFF
} OMX_VIDEO_CONTROLRATETYPE;

/* nTargetBitrate is in bits per second, so 4 Mbit/s is 4000000. */
typedef struct OMX_VIDEO_PARAM_BITRATETYPE {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_VIDEO_CONTROLRATETYPE eControlRate;
	OMX_U32 nTargetBitrate;
} OMX_VIDEO_PARAM_BITRATETYPE;

/* eProfile and eLevel are plain U32 values, each holding one AVC profile or level value from
   below. With OMX_IndexParamVideoProfileLevelQuerySupported, the caller raises nProfileIndex from
   0 to list the supported pairs. */
typedef struct OMX_VIDEO_PARAM_PROFILELEVELTYPE {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_U32 eProfile;
	OMX_U32 eLevel;
	OMX_U32 nProfileIndex;
} OMX_VIDEO_PARAM_PROFILELEVELTYPE;

/* Each profile is its own bit, so a set fits in one word: Baseline|Main|High is 0x0B. */
typedef enum OMX_VIDEO_AVCPROFILETYPE {
	OMX_VIDEO_AVCProfileBaseline = 0x01,
	OMX_VIDEO_AVCProfileMain = 0x02,
	OMX_VIDEO_AVCProfileExtended = 0x04,
	OMX_VIDEO_AVCProfileHigh = 0x08,
	OMX_VIDEO_AVCProfileHigh10 = 0x10,
	OMX_VIDEO_AVCProfileHigh422 = 0x20,
	OMX_VIDEO_AVCProfileHigh444 = 0x40,
	OMX_VIDEO_AVCProfileKhronosExtensions = 0x6F000000,
	OMX_VIDEO_AVCProfileVendorStartUnused = 0x7F000000,
	OMX_VIDEO_AVCProfileMax = 0x7FFFFFFF
} OMX_VIDEO_AVCPROFILETYPE;

/* Levels are single bits that rise with the level, so comparing values orders them: Level4 (0x800)
   is below Level41 (0x1000). */
typedef enum OMX_VIDEO_AVCLEVELTYPE {
	OMX_VIDEO_AVCLevel1 = 0x01,
	OMX_VIDEO_AVCLevel1b = 0x02,
	OMX_VIDEO_AVCLevel11 = 0x04,
	OMX_VIDEO_AVCLevel12 = 0x08,
	OMX_VIDEO_AVCLevel13 = 0x10,
	OMX_VIDEO_AVCLevel2 = 0x20,
	OMX_VIDEO_AVCLevel21 = 0x40,
	OMX_VIDEO_AVCLevel22 = 0x80,
	OMX_VIDEO_AVCLevel3 = 0x100,
	OMX_VIDEO_AVCLevel31 = 0x200,
	OMX_VIDEO_AVCLevel32 = 0x400,
	OMX_VIDEO_AVCLevel4 = 0x800,
	OMX_VIDEO_AVCLevel41 = 0x1000,
	OMX_VIDEO_AVCLevel42 = 0x2000,
	OMX_VIDEO_AVCLevel5 = 0x4000,
	OMX_VIDEO_AVCLevel51 = 0x8000,
	OMX_VIDEO_AVCLevelKhronosExtensions = 0x6F000000,
	OMX_VIDEO_AVCLevelVendorStartUnused = 0x7F000000,
	OMX_VIDEO_AVCLevelMax = 0x7FFFFFFF
} OMX_VIDEO_AVCLEVELTYPE;

#ifdef __cplusplus
}
#endif

/* The rest of the core, for users that include this header alone. */
#include <OMX_Core.h>

#endif
