/*
 * Vendor extension records and enumerations of the platform's video
 * components: capture (VFCC) and its video-decoder control, the
 * deinterlacer/scaler (VFPC), the H.264 encoder, and the display (VFDC)
 * with its controller.  Numeric values are this stack's own.
 */
#ifndef OMX_TI_Video_h
#define OMX_TI_Video_h

#include <OMX_Core.h>
#include <OMX_TI_Common.h>
#include <OMX_TI_Index.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- capture ---------------------------------------------------------- */

typedef enum OMX_VIDEO_CAPTURE_HWPORT_ID {
	OMX_VIDEO_CaptureHWPortVIP1_PORTA = 0,
	OMX_VIDEO_CaptureHWPortVIP1_PORTB,
	OMX_VIDEO_CaptureHWPortVIP2_PORTA,
	OMX_VIDEO_CaptureHWPortVIP2_PORTB,
	OMX_VIDEO_CaptureHWPortMax = 0x7FFFFFFF
} OMX_VIDEO_CAPTURE_HWPORT_ID;

typedef enum OMX_VIDEO_CAPTUREMODETYPE {
	OMX_VIDEO_CaptureModeSC_NON_MUX = 0,
	OMX_VIDEO_CaptureModeMC_LINE_MUX,
	OMX_VIDEO_CaptureModeMax = 0x7FFFFFFF
} OMX_VIDEO_CAPTUREMODETYPE;

typedef enum OMX_VIDEO_CAPTUREVIFMODETYPE {
	OMX_VIDEO_CaptureVifMode_08BIT = 0,
	OMX_VIDEO_CaptureVifMode_16BIT,
	OMX_VIDEO_CaptureVifMode_24BIT,
	OMX_VIDEO_CaptureVifModeMax = 0x7FFFFFFF
} OMX_VIDEO_CAPTUREVIFMODETYPE;

typedef enum OMX_VIDEO_CAPTURESCANTYPE {
	OMX_VIDEO_CaptureScanTypeProgressive = 0,
	OMX_VIDEO_CaptureScanTypeInterlaced,
	OMX_VIDEO_CaptureScanTypeMax = 0x7FFFFFFF
} OMX_VIDEO_CAPTURESCANTYPE;

/* OMX_TI_IndexParamVFCCHwPortID, per component. */
typedef struct OMX_PARAM_VFCC_HWPORT_ID {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_VIDEO_CAPTURE_HWPORT_ID eHwPortId;
} OMX_PARAM_VFCC_HWPORT_ID;

/* OMX_TI_IndexParamVFCCHwPortProperties, per component. */
typedef struct OMX_PARAM_VFCC_HWPORT_PROPERTIES {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_VIDEO_CAPTUREMODETYPE eCaptMode;
	OMX_VIDEO_CAPTUREVIFMODETYPE eVifMode;
	OMX_COLOR_FORMATTYPE eInColorFormat;
	OMX_VIDEO_CAPTURESCANTYPE eScanType;
	OMX_U32 nMaxWidth;
	OMX_U32 nMaxHeight;
	OMX_U32 nMaxChnlsPerHwPort;
} OMX_PARAM_VFCC_HWPORT_PROPERTIES;

/*
 * OMX_TI_IndexConfigVFCCFrameSkip, per port: bit n (0 to 29) set drops
 * source frame n of every 30.
 */
typedef struct OMX_CONFIG_VFCC_FRAMESKIP_INFO {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_U32 frameSkipMask;
} OMX_CONFIG_VFCC_FRAMESKIP_INFO;

/* ---- video-decoder control -------------------------------------------- */

typedef enum OMX_VIDEO_DECODER_STD {
	OMX_VIDEO_DECODER_STD_AUTO_DETECT = 0,
	OMX_VIDEO_DECODER_STD_720P_60,
	OMX_VIDEO_DECODER_STD_1080P_60,
	OMX_VIDEO_DECODER_STD_1080I_60,
	OMX_VIDEO_DECODER_STD_1080P_30,
	OMX_VIDEO_DECODER_STD_MAX = 0x7FFFFFFF
} OMX_VIDEO_DECODER_STD;

typedef enum OMX_VID_DEC_ID {
	OMX_VID_DEC_TVP5158_DRV = 0,
	OMX_VID_DEC_TVP7002_DRV,
	OMX_VID_DEC_SII9135_DRV,
	OMX_VID_DEC_MAX = 0x7FFFFFFF
} OMX_VID_DEC_ID;

typedef enum OMX_VIDEO_DECODER_VIDEO_SYSTEM {
	OMX_VIDEO_DECODER_VIDEO_SYSTEM_AUTO_DETECT = 0,
	OMX_VIDEO_DECODER_VIDEO_SYSTEM_NONE,
	OMX_VIDEO_DECODER_VIDEO_SYSTEM_MAX = 0x7FFFFFFF
} OMX_VIDEO_DECODER_VIDEO_SYSTEM;

/* OMX_TI_IndexParamCTRLVidDecInfo, per component. */
typedef struct OMX_PARAM_CTRL_VIDDECODER_INFO {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_VIDEO_DECODER_STD videoStandard;
	OMX_VID_DEC_ID videoDecoderId;
	OMX_VIDEO_DECODER_VIDEO_SYSTEM videoSystemId;
} OMX_PARAM_CTRL_VIDDECODER_INFO;

/* ---- deinterlacer/scaler ----------------------------------------------- */

/* OMX_TI_IndexParamVFPCNumChPerHandle, per component. */
typedef struct OMX_PARAM_VFPC_NUMCHANNELPERHANDLE {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_U32 nNumChannelsPerHandle;
} OMX_PARAM_VFPC_NUMCHANNELPERHANDLE;

/*
 * OMX_TI_IndexConfigVidChResolution, per direction (eDir) and channel:
 * frame 0 and frame 1 of the output are the pictures of the first and
 * second output port.
 */
typedef struct OMX_CONFIG_VIDCHANNEL_RESOLUTION {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_U32 nChId;
	OMX_DIRTYPE eDir;
	OMX_U32 Frm0Width;
	OMX_U32 Frm0Height;
	OMX_U32 Frm0Pitch;
	OMX_U32 Frm1Width;
	OMX_U32 Frm1Height;
	OMX_U32 Frm1Pitch;
	OMX_U32 FrmStartX;
	OMX_U32 FrmStartY;
	OMX_U32 FrmCropWidth;
	OMX_U32 FrmCropHeight;
} OMX_CONFIG_VIDCHANNEL_RESOLUTION;

/* OMX_TI_IndexConfigAlgEnable, per port: bAlgBypass skips deinterlacing. */
typedef struct OMX_CONFIG_ALG_ENABLE {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_U32 nChId;
	OMX_BOOL bAlgBypass;
} OMX_CONFIG_ALG_ENABLE;

/* OMX_TI_IndexConfigSubSamplingFactor, per component. */
typedef struct OMX_CONFIG_SUBSAMPLING_FACTOR {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_U32 nSubSamplingFactor;
} OMX_CONFIG_SUBSAMPLING_FACTOR;

/* ---- H.264 encoder ------------------------------------------------------ */

typedef enum OMX_VIDEO_ENCODING_MODE_PRESETTYPE {
	OMX_Video_Enc_Default = 0,
	OMX_Video_Enc_High_Quality,
	OMX_Video_Enc_User_Defined,
	OMX_Video_Enc_High_Speed_Med_Quality,
	OMX_Video_Enc_Med_Speed_Med_Quality,
	OMX_Video_Enc_Med_Speed_High_Quality,
	OMX_Video_Enc_High_Speed,
	OMX_Video_Enc_Preset_Max = 0x7FFFFFFF
} OMX_VIDEO_ENCODING_MODE_PRESETTYPE;

typedef enum OMX_VIDEO_RATECONTROL_PRESETTYPE {
	OMX_Video_RC_Low_Delay = 0,
	OMX_Video_RC_Storage,
	OMX_Video_RC_Twopass,
	OMX_Video_RC_None,
	OMX_Video_RC_User_Defined,
	OMX_Video_RC_Max = 0x7FFFFFFF
} OMX_VIDEO_RATECONTROL_PRESETTYPE;

/* OMX_TI_IndexParamVideoEncoderPreset, output port. */
typedef struct OMX_VIDEO_PARAM_ENCODER_PRESETTYPE {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_VIDEO_ENCODING_MODE_PRESETTYPE eEncodingModePreset;
	OMX_VIDEO_RATECONTROL_PRESETTYPE eRateControlPreset;
} OMX_VIDEO_PARAM_ENCODER_PRESETTYPE;

/* encodingPreset */
#define OMX_H264ENC_PRESET_DEFAULT 0
#define OMX_H264ENC_PRESET_HIGH_QUALITY 1
#define OMX_H264ENC_PRESET_HIGH_SPEED 2
#define OMX_H264ENC_PRESET_USER_DEFINED 3
/* entropyCodingMode */
#define OMX_H264ENC_ENTROPY_CAVLC 0
#define OMX_H264ENC_ENTROPY_CABAC 1
/* transformBlockSize */
#define OMX_H264ENC_TRANSFORM_4x4 0
#define OMX_H264ENC_TRANSFORM_8x8 1
#define OMX_H264ENC_TRANSFORM_ADAPTIVE 2
/* naluControlPreset: default ignores the masks, user-defined applies them */
#define OMX_H264ENC_NALU_CONTROL_DEFAULT 0
#define OMX_H264ENC_NALU_CONTROL_USERDEFINED 1
/* Bits of the NAL unit present masks: bit n stands for NAL unit type n. */
#define OMX_H264ENC_NALU_BIT(type) (1u << (type))

/* The H.264 static parameters: fixed for the life of an encoding session. */
typedef struct OMX_VIDEO_H264ENC_STATICPARAMS {
	OMX_U32 encodingPreset;
	OMX_U32 entropyCodingMode;
	OMX_U32 transformBlockSize;
	OMX_U32 naluControlPreset;
	OMX_U32 naluPresentMaskStartOfSequence;
	OMX_U32 naluPresentMaskIDRPicture;
	OMX_U32 naluPresentMaskIntraPicture;
	OMX_U32 naluPresentMaskNonIntraPicture;
	OMX_U32 naluPresentMaskEndOfSequence;
} OMX_VIDEO_H264ENC_STATICPARAMS;

/* OMX_TI_IndexParamVideoStaticParams, output port. */
typedef struct OMX_VIDEO_PARAM_STATICPARAMS {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_VIDEO_H264ENC_STATICPARAMS videoStaticParams;
} OMX_VIDEO_PARAM_STATICPARAMS;

/* ---- display and display controller ----------------------------------- */

typedef enum OMX_VIDEO_DISPLAY_ID {
	OMX_VIDEO_DISPLAY_ID_HD0 = 0,
	OMX_VIDEO_DISPLAY_ID_HD1,
	OMX_VIDEO_DISPLAY_ID_SD0,
	OMX_VIDEO_DISPLAY_ID_MAX = 0x7FFFFFFF
} OMX_VIDEO_DISPLAY_ID;

typedef enum OMX_DC_DISPLAYMODE {
	OMX_DC_MODE_1080P_60 = 0,
	OMX_DC_MODE_720P_60,
	OMX_DC_MODE_1080I_60,
	OMX_DC_MODE_1080P_50,
	OMX_DC_MODE_1080P_30,
	OMX_DC_MODE_NTSC,
	OMX_DC_MODE_PAL,
	OMX_DC_MODE_MAX = 0x7FFFFFFF
} OMX_DC_DISPLAYMODE;

/* OMX_TI_IndexParamVFDCDriverInstId, per component. */
typedef struct OMX_PARAM_VFDC_DRIVERINSTID {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_VIDEO_DISPLAY_ID nDrvInstID;
	OMX_DC_DISPLAYMODE eDispVencMode;
} OMX_PARAM_VFDC_DRIVERINSTID;

#define OMX_VFDC_MAX_WINDOWS 16

/* One window of a mosaic layout; pitch holds up to three planes. */
typedef struct OMX_VFDC_MOSAIC_WINFMT {
	OMX_U32 winStartX;
	OMX_U32 winStartY;
	OMX_U32 winWidth;
	OMX_U32 winHeight;
	OMX_U32 pitch[3];
	OMX_U32 dataFormat;
	OMX_U32 bpp;
	OMX_U32 priority;
} OMX_VFDC_MOSAIC_WINFMT;

/* OMX_TI_IndexParamVFDCCreateMosaicLayout, per component. */
typedef struct OMX_PARAM_VFDC_CREATEMOSAICLAYOUT {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_U32 nDisChannelNum;
	OMX_U32 nLayoutId;
	OMX_U32 nNumWindows;
	OMX_VFDC_MOSAIC_WINFMT sMosaicWinFmt[OMX_VFDC_MAX_WINDOWS];
} OMX_PARAM_VFDC_CREATEMOSAICLAYOUT;

/* OMX_TI_IndexConfigVFDCMosaicPort2WinMap, per component. */
typedef struct OMX_CONFIG_VFDC_MOSAICLAYOUT_PORT2WINMAP {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_U32 nLayoutId;
	OMX_U32 numWindows;
	OMX_U32 omxPortList[OMX_VFDC_MAX_WINDOWS];
} OMX_CONFIG_VFDC_MOSAICLAYOUT_PORT2WINMAP;

#ifdef __cplusplus
}
#endif

#endif
