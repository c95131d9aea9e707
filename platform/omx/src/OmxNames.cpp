/*
 * Turns OMX enum values and parameter records into readable text for logs. Index names come from a
 * table searched in order. Error names come from an array indexed by the code's offset from
 * OMX_ErrorInsufficientResources, and state and command names come from switches. describe prints
 * the main fields of the records listed in its switch, reading the record as the type its index
 * implies, and returns an empty string for any other index.
 */
#include "OmxNames.h"

#include <OMX_TI_Video.h>

#include <stdarg.h>
#include <stdio.h>

namespace zol::platform
{

namespace
{

// Pairs an index value with its spelling.
struct IndexName {
	OMX_INDEXTYPE index;
	const char *name;
};

// Stringizes the enumerator, so each entry holds both the value and its exact name.
#define NAME(x)                                                                                    \
	{                                                                                          \
		x, #x                                                                              \
	}

// Lookup is linear, so if an index appeared twice the first entry would win.
const IndexName kIndexNames[] = {
	NAME(OMX_IndexParamAudioInit),
	NAME(OMX_IndexParamImageInit),
	NAME(OMX_IndexParamVideoInit),
	NAME(OMX_IndexParamOtherInit),
	NAME(OMX_IndexParamPortDefinition),
	NAME(OMX_IndexParamAudioPortFormat),
	NAME(OMX_IndexParamAudioPcm),
	NAME(OMX_IndexParamAudioAac),
	NAME(OMX_IndexParamVideoPortFormat),
	NAME(OMX_IndexParamVideoBitrate),
	NAME(OMX_IndexParamVideoAvc),
	NAME(OMX_IndexParamVideoProfileLevelQuerySupported),
	NAME(OMX_IndexParamVideoProfileLevelCurrent),
	NAME(OMX_IndexConfigVideoBitrate),
	NAME(OMX_IndexConfigVideoFramerate),
	NAME(OMX_TI_IndexParamBuffMemType),
	NAME(OMX_TI_IndexParamVFCCHwPortID),
	NAME(OMX_TI_IndexParamVFCCHwPortProperties),
	NAME(OMX_TI_IndexConfigVFCCFrameSkip),
	NAME(OMX_TI_IndexParamCTRLVidDecInfo),
	NAME(OMX_TI_IndexParamVFPCNumChPerHandle),
	NAME(OMX_TI_IndexConfigVidChResolution),
	NAME(OMX_TI_IndexConfigAlgEnable),
	NAME(OMX_TI_IndexConfigSubSamplingFactor),
	NAME(OMX_TI_IndexParamVideoEncoderPreset),
	NAME(OMX_TI_IndexParamVideoStaticParams),
	NAME(OMX_TI_IndexParamVFDCDriverInstId),
	NAME(OMX_TI_IndexParamVFDCCreateMosaicLayout),
	NAME(OMX_TI_IndexConfigVFDCMosaicPort2WinMap),
};

// Entries must follow the error codes in sequence from OMX_ErrorInsufficientResources. error()
// indexes this array by the code minus that first code, so inserting or dropping an entry shifts
// every later name.
const char *const kErrorNames[] = {
	"OMX_ErrorInsufficientResources",
	"OMX_ErrorUndefined",
	"OMX_ErrorInvalidComponentName",
	"OMX_ErrorComponentNotFound",
	"OMX_ErrorInvalidComponent",
	"OMX_ErrorBadParameter",
	"OMX_ErrorNotImplemented",
	"OMX_ErrorUnderflow",
	"OMX_ErrorOverflow",
	"OMX_ErrorHardware",
	"OMX_ErrorInvalidState",
	"OMX_ErrorStreamCorrupt",
	"OMX_ErrorPortsNotCompatible",
	"OMX_ErrorResourcesLost",
	"OMX_ErrorNoMore",
	"OMX_ErrorVersionMismatch",
	"OMX_ErrorNotReady",
	"OMX_ErrorTimeout",
	"OMX_ErrorSameState",
	"OMX_ErrorResourcesPreempted",
	"OMX_ErrorPortUnresponsiveDuringAllocation",
	"OMX_ErrorPortUnresponsiveDuringDeallocation",
	"OMX_ErrorPortUnresponsiveDuringStop",
	"OMX_ErrorIncorrectStateTransition",
	"OMX_ErrorIncorrectStateOperation",
	"OMX_ErrorUnsupportedSetting",
	"OMX_ErrorUnsupportedIndex",
	"OMX_ErrorBadPortIndex",
	"OMX_ErrorPortUnpopulated",
	"OMX_ErrorComponentSuspended",
	"OMX_ErrorDynamicResourcesUnavailable",
	"OMX_ErrorMbErrorsInFrame",
	"OMX_ErrorFormatNotDetected",
	"OMX_ErrorContentPipeOpenFailed",
	"OMX_ErrorContentPipeCreationFailed",
	"OMX_ErrorSeperateTablesUsed",
	"OMX_ErrorTunnelingUnsupported",
};

// The printf attribute lets the compiler check each format string against its arguments.
std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char *fmt, ...)
{
	// Output longer than 511 characters is cut short by vsnprintf, which still ends the buffer
	// with a NUL.
	char buf[512];
	va_list ap;
	va_start(ap, fmt);
	vsnprintf(buf, sizeof(buf), fmt, ap);
	va_end(ap);
	return buf;
}

// Reinterprets the record without any check. describe picks T from the index, so the caller must
// pass a record of the matching type.
template <typename T>
const T &as(const void *record)
{
	return *static_cast<const T *>(record);
}

// Common port fields come first, then video or audio details depending on the domain; other
// domains print only the common part.
std::string describePort(const OMX_PARAM_PORTDEFINITIONTYPE &p)
{
	std::string s = format("port=%u nBufferCountActual=%u nBufferSize=%u", p.nPortIndex,
			       p.nBufferCountActual, p.nBufferSize);
	if (p.eDomain == OMX_PortDomainVideo) {
		const OMX_VIDEO_PORTDEFINITIONTYPE &v = p.format.video;
		s += format(" nFrameWidth=%u nFrameHeight=%u nStride=%d eCompressionFormat=%d "
			    "eColorFormat=%d xFramerate=%u nBitrate=%u",
			    v.nFrameWidth, v.nFrameHeight, v.nStride, v.eCompressionFormat,
			    v.eColorFormat, v.xFramerate, v.nBitrate);
	} else if (p.eDomain == OMX_PortDomainAudio) {
		s += format(" eEncoding=%d", p.format.audio.eEncoding);
	}
	return s;
}

} // namespace

const char *OmxNames::index(OMX_INDEXTYPE index)
{
	// Searches kIndexNames in order. An index not listed gives a fixed placeholder rather than
	// null, so the result can be printed directly.
	for (const IndexName &n : kIndexNames) {
		if (n.index == index)
			return n.name;
	}
	return "<unknown index>";
}

const char *OmxNames::error(OMX_ERRORTYPE error)
{
	// OMX_ErrorNone lies outside the table, so it is handled first.
	if (error == OMX_ErrorNone)
		return "OMX_ErrorNone";
	uint32_t code = static_cast<uint32_t>(error);
	uint32_t first = static_cast<uint32_t>(OMX_ErrorInsufficientResources);
	// A code below the first error fails the first test, and one past the last entry fails the
	// count test, so both give the placeholder. OMX_ErrorUndefined is one past the first code and
	// yields entry 1.
	if (code >= first && code - first < sizeof(kErrorNames) / sizeof(kErrorNames[0]))
		return kErrorNames[code - first];
	return "<unknown>";
}

// Takes an OMX_U32, so raw state values can be named; unlisted values give a placeholder.
const char *OmxNames::state(OMX_U32 state)
{
	switch (state) {
	case OMX_StateInvalid:
		return "OMX_StateInvalid";
	case OMX_StateLoaded:
		return "OMX_StateLoaded";
	case OMX_StateIdle:
		return "OMX_StateIdle";
	case OMX_StateExecuting:
		return "OMX_StateExecuting";
	case OMX_StatePause:
		return "OMX_StatePause";
	case OMX_StateWaitForResources:
		return "OMX_StateWaitForResources";
	default:
		return "<unknown state>";
	}
}

// Any command not listed gives the placeholder.
const char *OmxNames::command(OMX_COMMANDTYPE command)
{
	switch (command) {
	case OMX_CommandStateSet:
		return "OMX_CommandStateSet";
	case OMX_CommandFlush:
		return "OMX_CommandFlush";
	case OMX_CommandPortDisable:
		return "OMX_CommandPortDisable";
	case OMX_CommandPortEnable:
		return "OMX_CommandPortEnable";
	case OMX_CommandMarkBuffer:
		return "OMX_CommandMarkBuffer";
	default:
		return "<unknown command>";
	}
}

// r must point to the record type that the index uses. Each case prints fields under their header
// names, so log text can be matched to the structures.
std::string OmxNames::describe(OMX_INDEXTYPE index, const void *r)
{
	switch (index) {
	case OMX_IndexParamPortDefinition:
		return describePort(as<OMX_PARAM_PORTDEFINITIONTYPE>(r));
	// Only the audio Init index is described. The image, video and other Init indexes fall to the
	// default and give an empty string.
	case OMX_IndexParamAudioInit: {
		const auto &p = as<OMX_PORT_PARAM_TYPE>(r);
		return format("nPorts=%u nStartPortNumber=%u", p.nPorts, p.nStartPortNumber);
	}
	case OMX_IndexParamAudioPcm: {
		const auto &p = as<OMX_AUDIO_PARAM_PCMMODETYPE>(r);
		return format("port=%u nChannels=%u nSamplingRate=%u nBitPerSample=%u",
			      p.nPortIndex, p.nChannels, p.nSamplingRate, p.nBitPerSample);
	}
	case OMX_IndexParamAudioAac: {
		const auto &p = as<OMX_AUDIO_PARAM_AACPROFILETYPE>(r);
		return format("port=%u nChannels=%u nSampleRate=%u nBitRate=%u eAACProfile=%d "
			      "eAACStreamFormat=%d",
			      p.nPortIndex, p.nChannels, p.nSampleRate, p.nBitRate, p.eAACProfile,
			      p.eAACStreamFormat);
	}
	case OMX_IndexParamVideoBitrate: {
		const auto &p = as<OMX_VIDEO_PARAM_BITRATETYPE>(r);
		return format("port=%u eControlRate=%d nTargetBitrate=%u", p.nPortIndex,
			      p.eControlRate, p.nTargetBitrate);
	}
	case OMX_IndexParamVideoProfileLevelCurrent: {
		const auto &p = as<OMX_VIDEO_PARAM_PROFILELEVELTYPE>(r);
		// Profile and level are printed in hex, as their OMX values are single bits.
		return format("port=%u eProfile=0x%x eLevel=0x%x", p.nPortIndex, p.eProfile,
			      p.eLevel);
	}
	case OMX_TI_IndexParamBuffMemType: {
		const auto &p = as<OMX_PARAM_BUFFER_MEMORYTYPE>(r);
		return format("port=%u eBufMemoryType=%d", p.nPortIndex, p.eBufMemoryType);
	}
	case OMX_TI_IndexParamVFCCHwPortID: {
		const auto &p = as<OMX_PARAM_VFCC_HWPORT_ID>(r);
		return format("eHwPortId=%d", p.eHwPortId);
	}
	case OMX_TI_IndexParamVFCCHwPortProperties: {
		const auto &p = as<OMX_PARAM_VFCC_HWPORT_PROPERTIES>(r);
		return format(
			"eCaptMode=%d eVifMode=%d eInColorFormat=%d eScanType=%d nMaxWidth=%u "
			"nMaxHeight=%u nMaxChnlsPerHwPort=%u",
			p.eCaptMode, p.eVifMode, p.eInColorFormat, p.eScanType, p.nMaxWidth,
			p.nMaxHeight, p.nMaxChnlsPerHwPort);
	}
	case OMX_TI_IndexConfigVFCCFrameSkip: {
		const auto &p = as<OMX_CONFIG_VFCC_FRAMESKIP_INFO>(r);
		// The skip mask is printed as eight hex digits, so each bit position can be read off.
		return format("port=%u frameSkipMask=0x%08x", p.nPortIndex, p.frameSkipMask);
	}
	case OMX_TI_IndexParamCTRLVidDecInfo: {
		const auto &p = as<OMX_PARAM_CTRL_VIDDECODER_INFO>(r);
		return format("videoStandard=%d videoDecoderId=%d videoSystemId=%d",
			      p.videoStandard, p.videoDecoderId, p.videoSystemId);
	}
	case OMX_TI_IndexParamVFPCNumChPerHandle: {
		const auto &p = as<OMX_PARAM_VFPC_NUMCHANNELPERHANDLE>(r);
		return format("nNumChannelsPerHandle=%u", p.nNumChannelsPerHandle);
	}
	case OMX_TI_IndexConfigVidChResolution: {
		const auto &p = as<OMX_CONFIG_VIDCHANNEL_RESOLUTION>(r);
		return format("eDir=%d nChId=%u Frm0Width=%u Frm0Height=%u Frm0Pitch=%u "
			      "Frm1Width=%u Frm1Height=%u Frm1Pitch=%u FrmStartX=%u FrmStartY=%u "
			      "FrmCropWidth=%u FrmCropHeight=%u",
			      p.eDir, p.nChId, p.Frm0Width, p.Frm0Height, p.Frm0Pitch, p.Frm1Width,
			      p.Frm1Height, p.Frm1Pitch, p.FrmStartX, p.FrmStartY, p.FrmCropWidth,
			      p.FrmCropHeight);
	}
	case OMX_TI_IndexConfigAlgEnable: {
		const auto &p = as<OMX_CONFIG_ALG_ENABLE>(r);
		return format("port=%u nChId=%u bAlgBypass=%d", p.nPortIndex, p.nChId,
			      p.bAlgBypass);
	}
	case OMX_TI_IndexConfigSubSamplingFactor: {
		const auto &p = as<OMX_CONFIG_SUBSAMPLING_FACTOR>(r);
		return format("nSubSamplingFactor=%u", p.nSubSamplingFactor);
	}
	case OMX_TI_IndexParamVideoEncoderPreset: {
		const auto &p = as<OMX_VIDEO_PARAM_ENCODER_PRESETTYPE>(r);
		return format("port=%u eEncodingModePreset=%d eRateControlPreset=%d", p.nPortIndex,
			      p.eEncodingModePreset, p.eRateControlPreset);
	}
	case OMX_TI_IndexParamVideoStaticParams: {
		// The masks are printed in hex so that each NAL type bit can be read off.
		const auto &p = as<OMX_VIDEO_PARAM_STATICPARAMS>(r).videoStaticParams;
		return format("encodingPreset=%u entropyCodingMode=%u transformBlockSize=%u "
			      "naluControlPreset=%u naluPresentMaskStartOfSequence=0x%x "
			      "naluPresentMaskIDRPicture=0x%x naluPresentMaskIntraPicture=0x%x "
			      "naluPresentMaskNonIntraPicture=0x%x "
			      "naluPresentMaskEndOfSequence=0x%x",
			      p.encodingPreset, p.entropyCodingMode, p.transformBlockSize,
			      p.naluControlPreset, p.naluPresentMaskStartOfSequence,
			      p.naluPresentMaskIDRPicture, p.naluPresentMaskIntraPicture,
			      p.naluPresentMaskNonIntraPicture, p.naluPresentMaskEndOfSequence);
	}
	case OMX_TI_IndexParamVFDCDriverInstId: {
		const auto &p = as<OMX_PARAM_VFDC_DRIVERINSTID>(r);
		return format("nDrvInstID=%d eDispVencMode=%d", p.nDrvInstID, p.eDispVencMode);
	}
	case OMX_TI_IndexParamVFDCCreateMosaicLayout: {
		const auto &p = as<OMX_PARAM_VFDC_CREATEMOSAICLAYOUT>(r);
		// Only the first mosaic window and its first pitch are printed, whatever nNumWindows
		// holds.
		const OMX_VFDC_MOSAIC_WINFMT &w = p.sMosaicWinFmt[0];
		return format("nDisChannelNum=%u nLayoutId=%u nNumWindows=%u winStartX=%u "
			      "winStartY=%u winWidth=%u winHeight=%u pitch=%u dataFormat=%u bpp=%u "
			      "priority=%u",
			      p.nDisChannelNum, p.nLayoutId, p.nNumWindows, w.winStartX,
			      w.winStartY, w.winWidth, w.winHeight, w.pitch[0], w.dataFormat, w.bpp,
			      w.priority);
	}
	case OMX_TI_IndexConfigVFDCMosaicPort2WinMap: {
		const auto &p = as<OMX_CONFIG_VFDC_MOSAICLAYOUT_PORT2WINMAP>(r);
		// Only the first entry of the port list is printed.
		return format("nLayoutId=%u numWindows=%u omxPortList[0]=%u", p.nLayoutId,
			      p.numWindows, p.omxPortList[0]);
	}
	default:
		// Indexes without a case give an empty string, which callers can test for.
		return std::string();
	}
}

} // namespace zol::platform
