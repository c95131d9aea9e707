/* Parameter sets of the capture, scaler, encoder and display components. */
#include "video/ilclient_params.h"

#include "video/ilclient_fatal.h"

#include <OMX_TI_Common.h>
#include <OMX_TI_Index.h>
#include <OMX_TI_Video.h>
#include <OMX_Video.h>
#include <stdio.h>
#include <string.h>

namespace
{

/* Cleared, with its own size and version 1.1, before every use. */
template <typename T>
void initRecord(T &record, OMX_U32 port = 0)
{
	// Every OMX get and set call checks nSize and nVersion. The record is fully cleared on each
	// call, so when one record is reused for another port (as with mem at ports 0, 16 and 17) no
	// field from the earlier use carries over. nPortIndex is written for every T, so only records
	// that have that field can use this.
	memset(&record, 0, sizeof(record));
	record.nSize = sizeof(record);
	record.nVersion.s.nVersionMajor = 1;
	record.nVersion.s.nVersionMinor = 1;
	record.nPortIndex = port;
}

/* Bits 7 and 8: sequence and picture parameter sets on every picture. */
const OMX_U32 kParameterSetNalus = 0x180;

// IL_ClientFrameSkipMask scans this table for an exact rate, and the first matching entry wins, so
// a repeated rate would never be reached. The 60 entry still leads to an explicit SetConfig, while
// a rate missing from the table (for example 24) sends no config at all.
const IL_ClientSkipMask kAvpipedSkipMasks[] = {
	{ 60, 0x00000000, " applying skip mask [** no skips **] " },
	{ 50, 0x02108421, " *** Applying skip mask for 50Hz ***" },
	{ 40, 0x24924924, " *** Applying skip mask for 40Hz ***" },
	{ 30, 0x2AAAAAAA, " *** Applying skip mask for 30Hz ***" },
	{ 25, 0x0A5294A5, " *** Applying skip mask for 25Hz ***" },
	{ 15, 0xBAEBAEBA, " *** Applying skip mask for 15Hz ***" },
	{ 10, 0x1F7DF7DF, " *** Applying skip mask for 10Hz ***" },
};

} // namespace

// Fields in declaration order: the table and its entry count (7), Main profile at level 4.1, no
// rate-control preset, constant control rate, and b720pOnlyAt720Lines false, so the display runs
// at 720P_60 for any height up to 720.
const IL_ClientParamSettings gAvpipedParamSettings = {
	kAvpipedSkipMasks,
	sizeof(kAvpipedSkipMasks) / sizeof(kAvpipedSkipMasks[0]),
	OMX_VIDEO_AVCProfileMain,
	OMX_VIDEO_AVCLevel41,
	OMX_Video_RC_None,
	OMX_Video_ControlRateConstant,
	false,
};

// This is a linear scan that stops at the first entry whose rate equals frameRate. On a miss,
// *mask and *line are left unwritten, so callers may read them only after true. For example, 50
// returns the second entry, while 24 returns false.
bool IL_ClientFrameSkipMask(const IL_ClientParamSettings &settings, OMX_U32 frameRate,
			    OMX_U32 *mask, const char **line)
{
	for (size_t i = 0; i < settings.numSkipMasks; i++) {
		const IL_ClientSkipMask &m = settings.skipMasks[i];
		if (m.rate == frameRate) {
			*mask = m.mask;
			*line = m.line;
			return true;
		}
	}
	return false;
}

// Sets up capture output port 0, then its hardware port and port properties, then the optional
// frame skip. It then repeats the hardware-port settings on the decoder control handle at full
// frame height and sets the video standard. Only the memory-type and decoder-info failures end the
// process; the other set calls' results are not checked.
void IL_ClientSetCaptureParams(IL_Client *pAppData, const IL_ClientParamSettings &settings)
{
	const OMX_U32 w = pAppData->nWidth, h = pAppData->nHeight;
	const bool p = pAppData->bProgressive != 0;
	OMX_HANDLETYPE cap = pAppData->pCapHandle;
	OMX_HANDLETYPE tvp = pAppData->pTvpHandle;

	OMX_PARAM_PORTDEFINITIONTYPE def;
	initRecord(def, 0);
	// The port definition is read first, so every field not written below keeps the component's
	// own value.
	OMX_GetParameter(cap, OMX_IndexParamPortDefinition, &def);
	def.format.video.nFrameWidth = w;
	def.format.video.nFrameHeight = h;
	def.format.video.nStride = w;
	def.nBufferCountActual = 6;
	def.format.video.eCompressionFormat = OMX_VIDEO_CodingUnused;
	def.format.video.eColorFormat = OMX_COLOR_FormatYUV420SemiPlanar;
	// NV12 is a full luma plane plus a chroma plane of half that size, so 1920x1080 gives
	// 1920*1080*3/2 = 3,110,400 bytes. This stays a full frame even for interlaced input, where
	// the hardware port below is limited to half the lines.
	def.nBufferSize = h * w * 3 / 2;
	printf("Buffer Size computed: %d\n", static_cast<int>(def.nBufferSize));
	printf("set input port params (width = %d, height = %d)\n", static_cast<int>(w),
	       static_cast<int>(h));
	OMX_SetParameter(cap, OMX_IndexParamPortDefinition, &def);

	OMX_PARAM_BUFFER_MEMORYTYPE mem;
	initRecord(mem, 0);
	mem.eBufMemoryType = OMX_BUFFER_MEMORY_DEFAULT;
	if (OMX_SetParameter(cap, OMX_TI_IndexParamBuffMemType, &mem) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set memory Type at output port\n");

	OMX_PARAM_VFCC_HWPORT_ID hwPort;
	initRecord(hwPort);
	hwPort.eHwPortId = OMX_VIDEO_CaptureHWPortVIP1_PORTA;
	OMX_SetParameter(cap, OMX_TI_IndexParamVFCCHwPortID, &hwPort);

	OMX_PARAM_VFCC_HWPORT_PROPERTIES props;
	initRecord(props);
	props.eCaptMode = OMX_VIDEO_CaptureModeSC_NON_MUX;
	props.eVifMode = OMX_VIDEO_CaptureVifMode_24BIT;
	props.eInColorFormat = OMX_COLOR_Format24bitRGB888;
	props.eScanType =
		p ? OMX_VIDEO_CaptureScanTypeProgressive : OMX_VIDEO_CaptureScanTypeInterlaced;
	props.nMaxWidth = w;
	// For interlaced input the hardware port receives fields, so 1080 lines become a maximum of
	// 540.
	props.nMaxHeight = p ? h : h / 2;
	props.nMaxChnlsPerHwPort = 1;
	OMX_SetParameter(cap, OMX_TI_IndexParamVFCCHwPortProperties, &props);

	OMX_U32 mask;
	const char *line;
	// puts prints the table's announcing line before the mask is applied. Without a table entry
	// the capture keeps its own skip behaviour.
	if (IL_ClientFrameSkipMask(settings, pAppData->nFrameRate, &mask, &line)) {
		puts(line);
		OMX_CONFIG_VFCC_FRAMESKIP_INFO skip;
		initRecord(skip, 0);
		skip.frameSkipMask = mask;
		OMX_SetConfig(cap, OMX_TI_IndexConfigVFCCFrameSkip, &skip);
	}

	/* The decoder control sees whole frames in both scan types. */
	OMX_SetParameter(tvp, OMX_TI_IndexParamVFCCHwPortID, &hwPort);
	// hwPort and props are reused exactly as sent to the capture; only the height is raised back
	// to the whole frame.
	props.nMaxHeight = h;
	OMX_SetParameter(tvp, OMX_TI_IndexParamVFCCHwPortProperties, &props);

	OMX_PARAM_CTRL_VIDDECODER_INFO info;
	initRecord(info);
	// Exactly 720 lines always selects 720P_60, whatever the scan type. Any other height, 576 for
	// instance, selects 1080P_60 or 1080I_60 according to bProgressive.
	if (h == 720)
		info.videoStandard = OMX_VIDEO_DECODER_STD_720P_60;
	else
		info.videoStandard =
			p ? OMX_VIDEO_DECODER_STD_1080P_60 : OMX_VIDEO_DECODER_STD_1080I_60;
	info.videoDecoderId = OMX_VID_DEC_TVP7002_DRV;
	info.videoSystemId = OMX_VIDEO_DECODER_VIDEO_SYSTEM_AUTO_DETECT;
	if (OMX_SetParameter(tvp, OMX_TI_IndexParamCTRLVidDecInfo, &info) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set Ctrl Vid dec info \n");
}

// Sets up the scaler's three ports: input 0, output 16 for the display and output 17 for the
// encoder. The order is memory types, port definitions, one channel, the input and output channel
// resolutions, algorithm bypass and subsampling. Every config step except the port definitions
// ends the process on failure.
void IL_ClientSetDeiParams(IL_Client *pAppData)
{
	const OMX_U32 w = pAppData->nWidth, h = pAppData->nHeight;
	const bool p = pAppData->bProgressive != 0;
	/* Interlaced input comes as fields of half the frame's lines. */
	const OMX_U32 inHeight = p ? h : h / 2;
	OMX_HANDLETYPE dei = pAppData->pDeiHandle;

	OMX_PARAM_BUFFER_MEMORYTYPE mem;
	initRecord(mem, 0);
	mem.eBufMemoryType = OMX_BUFFER_MEMORY_DEFAULT;
	if (OMX_SetParameter(dei, OMX_TI_IndexParamBuffMemType, &mem) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set memory Type at input port\n");
	// initRecord clears mem again, so only the port index differs from the previous call.
	initRecord(mem, 16);
	mem.eBufMemoryType = OMX_BUFFER_MEMORY_DEFAULT;
	if (OMX_SetParameter(dei, OMX_TI_IndexParamBuffMemType, &mem) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set memory Type at output port\n");
	initRecord(mem, 17);
	mem.eBufMemoryType = OMX_BUFFER_MEMORY_DEFAULT;
	if (OMX_SetParameter(dei, OMX_TI_IndexParamBuffMemType, &mem) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set memory Type at output port\n");

	OMX_PARAM_PORTDEFINITIONTYPE def;
	initRecord(def, 0);
	OMX_GetParameter(dei, OMX_IndexParamPortDefinition, &def);
	def.format.video.nFrameWidth = w;
	def.format.video.nFrameHeight = inHeight;
	def.format.video.nStride = w;
	def.format.video.eCompressionFormat = OMX_VIDEO_CodingUnused;
	def.format.video.eColorFormat = OMX_COLOR_FormatYUV420SemiPlanar;
	// A progressive input buffer holds a whole NV12 frame. An interlaced one holds a field,
	// w*(h/2)*3/2 = w*h*3/4, so 1920x1080 gives 1,555,200 bytes instead of 3,110,400.
	def.nBufferSize = p ? h * w * 3 / 2 : h * w * 3 / 4;
	def.bBuffersContiguous = OMX_FALSE;
	def.nBufferAlignment = 0;
	def.nBufferCountActual = 6;
	printf("set input port params (width = %u, height = %u) \n", w, h);
	OMX_SetParameter(dei, OMX_IndexParamPortDefinition, &def);

	initRecord(def, 16);
	OMX_GetParameter(dei, OMX_IndexParamPortDefinition, &def);
	def.format.video.nFrameWidth = w;
	def.format.video.nFrameHeight = h;
	// YCbYCr 4:2:2 uses two bytes per pixel, so the stride is 2*w and the size is 2*w*h; 1920x1080
	// gives 4,147,200 bytes. This matches the display's own input definition.
	def.format.video.nStride = 2 * w;
	def.format.video.eCompressionFormat = OMX_VIDEO_CodingUnused;
	def.format.video.eColorFormat = OMX_COLOR_FormatYCbYCr;
	def.nBufferAlignment = 0;
	// Five buffers, the same count the display asks for on its input port. toIdle gives the
	// display one of these buffers per display header, indexed by the display's count.
	def.nBufferCountActual = 5;
	def.nBufferSize = 2 * w * h;
	printf("set output port params (width = %d, height = %d)\n", static_cast<int>(w),
	       static_cast<int>(h));
	OMX_SetParameter(dei, OMX_IndexParamPortDefinition, &def);

	initRecord(def, 17);
	OMX_GetParameter(dei, OMX_IndexParamPortDefinition, &def);
	def.format.video.nFrameWidth = w;
	def.format.video.nFrameHeight = h;
	// No colour format is written for port 17, so it keeps whatever the component reports. The
	// encoder is told NV12, which matches the buffer size below.
	def.format.video.nStride = w;
	def.format.video.eCompressionFormat = OMX_VIDEO_CodingUnused;
	def.nBufferAlignment = 0;
	// Four buffers, the same as the encoder's input port, whose headers toIdle places on these
	// buffers one by one.
	def.nBufferCountActual = 4;
	def.nBufferSize = h * w * 3 / 2;
	printf("set output port params (width = %d, height = %d)\n", static_cast<int>(w),
	       static_cast<int>(h));
	OMX_SetParameter(dei, OMX_IndexParamPortDefinition, &def);

	puts("set number of channels");
	OMX_PARAM_VFPC_NUMCHANNELPERHANDLE channels;
	initRecord(channels);
	channels.nNumChannelsPerHandle = 1;
	if (OMX_SetParameter(dei, OMX_TI_IndexParamVFPCNumChPerHandle, &channels) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set num of channels\n");

	puts("set input resolution");
	OMX_CONFIG_VIDCHANNEL_RESOLUTION res;
	initRecord(res);
	res.eDir = OMX_DirInput;
	res.nChId = 0;
	res.Frm0Width = w;
	// The crop covers the whole field or frame, starting at 0,0, so no part of the picture is cut.
	res.Frm0Height = inHeight;
	res.Frm0Pitch = w;
	res.FrmStartX = 0;
	res.FrmStartY = 0;
	res.FrmCropWidth = w;
	res.FrmCropHeight = inHeight;
	if (OMX_SetConfig(dei, OMX_TI_IndexConfigVidChResolution, &res) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set input channel resolution\n");

	/* Frame 0 is the display's 4:2:2 picture, frame 1 the encoder's NV12. */
	puts("set output resolution");
	initRecord(res);
	res.eDir = OMX_DirOutput;
	res.nChId = 0;
	res.Frm0Width = w;
	res.Frm0Height = h;
	res.Frm0Pitch = 2 * w;
	res.Frm1Width = w;
	res.Frm1Height = h;
	res.Frm1Pitch = w;
	if (OMX_SetConfig(dei, OMX_TI_IndexConfigVidChResolution, &res) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set output channel resolution\n");

	OMX_CONFIG_ALG_ENABLE alg;
	initRecord(alg, 0);
	alg.nChId = 0;
	// The algorithm is bypassed for progressive input and runs for interlaced fields.
	alg.bAlgBypass = p ? OMX_TRUE : OMX_FALSE;
	if (OMX_SetConfig(dei, OMX_TI_IndexConfigAlgEnable, &alg) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to disable algo by pass mode\n");

	OMX_CONFIG_SUBSAMPLING_FACTOR sub;
	initRecord(sub);
	sub.nSubSamplingFactor = 1;
	if (OMX_SetConfig(dei, OMX_TI_IndexConfigSubSamplingFactor, &sub) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set subsampling-factor\n");
}

// Sets the encoder's profile and level, preset, NV12 input port 0, AVC output port 1 with frame
// rate and bit rate, the bitrate record, and finally the static parameters. Every set failure ends
// the process, so the value returned can only be OMX_ErrorNone. The get calls before each set are
// not checked.
OMX_ERRORTYPE IL_ClientSetEncodeParams(IL_Client *pAppData, const IL_ClientParamSettings &settings)
{
	const OMX_U32 w = pAppData->nWidth, h = pAppData->nHeight;
	OMX_HANDLETYPE enc = pAppData->pEncHandle;
	OMX_ERRORTYPE err;

	// The frame count is copied into the encoder's private record before any setting is sent.
	pAppData->encILComp->numFrames = pAppData->nEncodedFrms;

	OMX_VIDEO_PARAM_PROFILELEVELTYPE level;
	initRecord(level, 1);
	OMX_GetParameter(enc, OMX_IndexParamVideoProfileLevelCurrent, &level);
	level.eProfile = settings.eProfile;
	level.eLevel = settings.eLevel;
	err = OMX_SetParameter(enc, OMX_IndexParamVideoProfileLevelCurrent, &level);
	if (err != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set encoder pfofile \n");

	OMX_VIDEO_PARAM_ENCODER_PRESETTYPE preset;
	// Output port 1 is the one that carries the profile, preset, bitrate and static parameters.
	initRecord(preset, 1);
	OMX_GetParameter(enc, OMX_TI_IndexParamVideoEncoderPreset, &preset);
	preset.eEncodingModePreset = OMX_Video_Enc_Med_Speed_High_Quality;
	preset.eRateControlPreset = settings.eRateControlPreset;
	err = OMX_SetParameter(enc, OMX_TI_IndexParamVideoEncoderPreset, &preset);
	if (err != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to Encoder Preset \n");

	OMX_PARAM_PORTDEFINITIONTYPE def;
	initRecord(def, 0);
	OMX_GetParameter(enc, OMX_IndexParamPortDefinition, &def);
	def.nBufferCountActual = 4;
	def.format.video.nFrameWidth = w;
	def.format.video.nFrameHeight = h;
	def.format.video.nStride = w;
	def.format.video.eColorFormat = OMX_COLOR_FormatYUV420SemiPlanar;
	def.nBufferSize = h * w * 3 / 2;
	err = OMX_SetParameter(enc, OMX_IndexParamPortDefinition, &def);
	if (err != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set Encode OMX_IndexParamPortDefinition for input \n");

	initRecord(def, 1);
	OMX_GetParameter(enc, OMX_IndexParamPortDefinition, &def);
	def.nBufferCountActual = 4;
	def.format.video.nFrameWidth = w;
	def.format.video.nFrameHeight = h;
	def.format.video.eCompressionFormat = OMX_VIDEO_CodingAVC;
	// xFramerate is Q16 fixed point, so 30 fps becomes 30 << 16 = 1,966,080.
	def.format.video.xFramerate = pAppData->nFrameRate << 16;
	def.format.video.nBitrate = pAppData->nBitRate;
	err = OMX_SetParameter(enc, OMX_IndexParamPortDefinition, &def);
	if (err != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set Encode OMX_IndexParamPortDefinition for output \n");

	OMX_VIDEO_PARAM_BITRATETYPE rate;
	initRecord(rate, 1);
	OMX_GetParameter(enc, OMX_IndexParamVideoBitrate, &rate);
	rate.eControlRate = settings.eControlRate;
	// The same nBitRate goes to both the port definition and the bitrate record.
	rate.nTargetBitrate = pAppData->nBitRate;
	err = OMX_SetParameter(enc, OMX_IndexParamVideoBitrate, &rate);
	if (err != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set Encode bitrate \n");

	/* Parameter sets on every picture: a receiver can start at any picture. */
	OMX_VIDEO_PARAM_STATICPARAMS statics;
	initRecord(statics, 1);
	OMX_GetParameter(enc, OMX_TI_IndexParamVideoStaticParams, &statics);
	OMX_VIDEO_H264ENC_STATICPARAMS &s = statics.videoStaticParams;
	// A user-defined encoding and NALU preset is needed for the explicit entropy, transform and
	// NALU masks below to be used.
	s.encodingPreset = OMX_H264ENC_PRESET_USER_DEFINED;
	s.entropyCodingMode = OMX_H264ENC_ENTROPY_CAVLC;
	s.transformBlockSize = OMX_H264ENC_TRANSFORM_4x4;
	s.naluControlPreset = OMX_H264ENC_NALU_CONTROL_USERDEFINED;
	// OR-ing keeps every NAL unit the component already marks as present and only adds the two
	// parameter-set bits, for all five picture kinds.
	s.naluPresentMaskStartOfSequence |= kParameterSetNalus;
	s.naluPresentMaskIDRPicture |= kParameterSetNalus;
	s.naluPresentMaskIntraPicture |= kParameterSetNalus;
	s.naluPresentMaskNonIntraPicture |= kParameterSetNalus;
	s.naluPresentMaskEndOfSequence |= kParameterSetNalus;
	err = OMX_SetParameter(enc, OMX_TI_IndexParamVideoStaticParams, &statics);
	if (err != OMX_ErrorNone)
		IL_CLIENT_FATAL("Failed to Set StaticParam/NALU/other settings \n");
	puts("*** Successfully Set StaticParam/NALU/other settings. ");
	return err;
}

// Sets up display input port 0 as 4:2:2, sends the same driver instance and mode to both the
// display and its controller, then one mosaic window covering the whole frame, the port-to-window
// map and the memory type. Both handles must exist, and port 0 must not yet be enabled;
// VideoChainBuild enables it right after this call.
void IL_ClientSetDisplayParams(IL_Client *pAppData, const IL_ClientParamSettings &settings)
{
	const OMX_U32 w = pAppData->nWidth, h = pAppData->nHeight;
	OMX_HANDLETYPE dis = pAppData->pDisHandle;
	OMX_HANDLETYPE ctrl = pAppData->pctrlHandle;

	OMX_PARAM_PORTDEFINITIONTYPE def;
	initRecord(def, 0);
	OMX_GetParameter(dis, OMX_IndexParamPortDefinition, &def);
	def.format.video.nFrameWidth = w;
	def.format.video.nFrameHeight = h;
	def.format.video.nStride = 2 * w;
	def.nBufferCountActual = 5;
	def.format.video.eCompressionFormat = OMX_VIDEO_CodingUnused;
	def.format.video.eColorFormat = OMX_COLOR_FormatYCbYCr;
	def.nBufferSize = 2 * w * h;
	printf("Buffer Size computed: %d\n", static_cast<int>(def.nBufferSize));
	printf("set input port params (width = %d, height = %d)\n", static_cast<int>(w),
	       static_cast<int>(h));
	OMX_SetParameter(dis, OMX_IndexParamPortDefinition, &def);

	OMX_PARAM_VFDC_DRIVERINSTID inst;
	initRecord(inst);
	inst.nDrvInstID = OMX_VIDEO_DISPLAY_ID_HD0;
	// With gAvpipedParamSettings (false), any height up to 720 runs at 720P_60. With the setting
	// true, only exactly 720 does, so 576 lines would run at 1080P_60.
	const bool at720p = settings.b720pOnlyAt720Lines ? h == 720 : h <= 720;
	inst.eDispVencMode = at720p ? OMX_DC_MODE_720P_60 : OMX_DC_MODE_1080P_60;
	if (OMX_SetParameter(dis, OMX_TI_IndexParamVFDCDriverInstId, &inst) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set driver mode to 1080P/I@60\n");
	if (OMX_SetParameter(ctrl, OMX_TI_IndexParamVFDCDriverInstId, &inst) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set driver mode to 1080P/I@60\n");

	/* Data format 2 and 5 bits per pixel: the display driver's 4:2:2 window. */
	OMX_PARAM_VFDC_CREATEMOSAICLAYOUT layout;
	initRecord(layout);
	layout.nDisChannelNum = 0;
	layout.nLayoutId = 0;
	layout.nNumWindows = 1;
	layout.sMosaicWinFmt[0].winStartX = 0;
	layout.sMosaicWinFmt[0].winStartY = 0;
	layout.sMosaicWinFmt[0].winWidth = w;
	layout.sMosaicWinFmt[0].winHeight = h;
	// A single packed plane with a pitch of 2*w bytes; the other two plane pitches are unused and
	// stay 0.
	layout.sMosaicWinFmt[0].pitch[0] = 2 * w;
	layout.sMosaicWinFmt[0].pitch[1] = 0;
	layout.sMosaicWinFmt[0].pitch[2] = 0;
	layout.sMosaicWinFmt[0].dataFormat = 2;
	layout.sMosaicWinFmt[0].bpp = 5;
	layout.sMosaicWinFmt[0].priority = 0;
	if (OMX_SetParameter(dis, OMX_TI_IndexParamVFDCCreateMosaicLayout, &layout) !=
	    OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set mosaic window parameter\n");

	OMX_CONFIG_VFDC_MOSAICLAYOUT_PORT2WINMAP map;
	initRecord(map);
	map.nLayoutId = 0;
	map.numWindows = 1;
	// Window 0 of layout 0 is fed from display input port 0.
	map.omxPortList[0] = 0;
	if (OMX_SetConfig(dis, OMX_TI_IndexConfigVFDCMosaicPort2WinMap, &map) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to map port to windows\n");

	puts("setting input and output memory type to default");
	OMX_PARAM_BUFFER_MEMORYTYPE mem;
	initRecord(mem, 0);
	mem.eBufMemoryType = OMX_BUFFER_MEMORY_DEFAULT;
	if (OMX_SetParameter(dis, OMX_TI_IndexParamBuffMemType, &mem) != OMX_ErrorNone)
		IL_CLIENT_FATAL("failed to set memory Type at input port\n");
}
