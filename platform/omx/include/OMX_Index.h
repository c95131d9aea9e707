/*
 * OpenMAX IL 1.1 parameter and configuration indexes, followed by the
 * platform's vendor extension indexes (above OMX_IndexVendorStartUnused),
 * so that every index of this stack has the type OMX_INDEXTYPE.
 */
#ifndef OMX_Index_h
#define OMX_Index_h

#include <OMX_Types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Each range starts at a marker, and the members after it count up by one.
   OMX_IndexParamPriorityMgmt is therefore 0x01000001 and OMX_IndexParamStandardComponentRole is
   0x01000017. Adding a member in the middle of a range shifts every later index in it. */
typedef enum OMX_INDEXTYPE {
	OMX_IndexComponentStartUnused = 0x01000000,
	OMX_IndexParamPriorityMgmt,
	OMX_IndexParamAudioInit,
	OMX_IndexParamImageInit,
	OMX_IndexParamVideoInit,
	OMX_IndexParamOtherInit,
	OMX_IndexParamNumAvailableStreams,
	OMX_IndexParamActiveStream,
	OMX_IndexParamSuspensionPolicy,
	OMX_IndexParamComponentSuspended,
	OMX_IndexConfigCapturing,
	OMX_IndexConfigCaptureMode,
	OMX_IndexAutoPauseAfterCapture,
	OMX_IndexParamContentURI,
	OMX_IndexParamCustomContentPipe,
	OMX_IndexParamDisableResourceConcealment,
	OMX_IndexConfigMetadataItemCount,
	OMX_IndexConfigContainerNodeCount,
	OMX_IndexConfigMetadataItem,
	OMX_IndexConfigCounterNodeID,
	OMX_IndexParamMetadataFilterType,
	OMX_IndexParamMetadataKeyFilter,
	OMX_IndexConfigPriorityMgmt,
	OMX_IndexParamStandardComponentRole,

	OMX_IndexPortStartUnused = 0x02000000,
	/* 0x02000001; CompBufferSupplier follows as 0x02000002. */
	OMX_IndexParamPortDefinition,
	OMX_IndexParamCompBufferSupplier,

	OMX_IndexReservedStartUnused = 0x03000000,

	OMX_IndexAudioStartUnused = 0x04000000,
	/* The audio indexes are 0x04000001 to 0x04000003, PCM being 0x04000002. */
	OMX_IndexParamAudioPortFormat,
	OMX_IndexParamAudioPcm,
	OMX_IndexParamAudioAac,

	OMX_IndexImageStartUnused = 0x05000000,

	OMX_IndexVideoStartUnused = 0x06000000,
	/* Video indexes run from 0x06000001 here to 0x06000012 for OMX_IndexConfigVideoFramerate;
	   OMX_IndexParamVideoAvc is 0x0600000D. */
	OMX_IndexParamVideoPortFormat,
	OMX_IndexParamVideoQuantization,
	OMX_IndexParamVideoFastUpdate,
	OMX_IndexParamVideoBitrate,
	OMX_IndexParamVideoMotionVector,
	OMX_IndexParamVideoIntraRefresh,
	OMX_IndexParamVideoErrorCorrection,
	OMX_IndexParamVideoVBSMC,
	OMX_IndexParamVideoMpeg2,
	OMX_IndexParamVideoMpeg4,
	OMX_IndexParamVideoWmv,
	OMX_IndexParamVideoRv,
	OMX_IndexParamVideoAvc,
	OMX_IndexParamVideoH263,
	OMX_IndexParamVideoProfileLevelQuerySupported,
	OMX_IndexParamVideoProfileLevelCurrent,
	OMX_IndexConfigVideoBitrate,
	OMX_IndexConfigVideoFramerate,

	OMX_IndexCommonStartUnused = 0x07000000,
	OMX_IndexOtherStartUnused = 0x08000000,
	OMX_IndexTimeStartUnused = 0x09000000,

	OMX_IndexKhronosExtensions = 0x6F000000,

	/* Vendor extensions of this platform (see OMX_TI_Index.h). */
	OMX_IndexVendorStartUnused = 0x7F000000,
	/* Vendor indexes are 0x7F000001 here up to 0x7F00000E for
	   OMX_TI_IndexConfigVFDCMosaicPort2WinMap. New ones go after that member, so the values the
	   components already use stay the same. */
	OMX_TI_IndexParamBuffMemType,
	OMX_TI_IndexParamVFCCHwPortID,
	OMX_TI_IndexParamVFCCHwPortProperties,
	OMX_TI_IndexConfigVFCCFrameSkip,
	OMX_TI_IndexParamCTRLVidDecInfo,
	OMX_TI_IndexParamVFPCNumChPerHandle,
	OMX_TI_IndexConfigVidChResolution,
	OMX_TI_IndexConfigAlgEnable,
	OMX_TI_IndexConfigSubSamplingFactor,
	OMX_TI_IndexParamVideoEncoderPreset,
	OMX_TI_IndexParamVideoStaticParams,
	OMX_TI_IndexParamVFDCDriverInstId,
	OMX_TI_IndexParamVFDCCreateMosaicLayout,
	OMX_TI_IndexConfigVFDCMosaicPort2WinMap,

	OMX_IndexMax = 0x7FFFFFFF
} OMX_INDEXTYPE;

#ifdef __cplusplus
}
#endif

#endif
