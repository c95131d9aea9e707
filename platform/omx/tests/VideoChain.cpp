/*
 * Builds and runs a capture, scaler, encoder and optional display chain of OMX components, with
 * every buffer handed between components on the host. build() sends the capture setup message to
 * the M3 side first. It then creates and configures each component and enables its ports, installs
 * the hand-over callbacks with wire(), and takes the components to Idle and then to Executing.
 * Buffers are shared by memory: each consumer's header wraps its producer's pBuffer, and the *By_
 * maps turn a pBuffer back into the other side's header. Encoded units and sampled 4:2:2 pictures
 * are collected under lock_. run() waits on done_ for enough units, and teardown() brings every
 * component back to Loaded and frees it.
 */
#include "VideoChain.h"

#include <OMX_TI_Video.h>
#include <ti/ipc/MessageQ.h>

#include <string.h>
#include <thread>

namespace
{

template <typename T>
T rec(OMX_U32 port = 0)
{
	// Shorthand for OmxTestClient::blank: a zeroed struct with its size, version 1.1 and port
	// index filled in.
	return OmxTestClient::blank<T>(port);
}

void putWord(MessageQ_Msg msg, size_t index, int32_t value)
{
	// Word index counts 32-bit words after the MessageQ header, e.g. index 2 starts 8 bytes past
	// the header.
	uint8_t *p = reinterpret_cast<uint8_t *>(msg) + sizeof(MessageQ_MsgHeader) + 4 * index;
	uint32_t v = static_cast<uint32_t>(value);
	// Bytes are stored least significant first, whatever the host byte order.
	p[0] = v & 0xFF;
	p[1] = (v >> 8) & 0xFF;
	p[2] = (v >> 16) & 0xFF;
	p[3] = v >> 24;
}

} // namespace

VideoChain::VideoChain(const ChainOptions &options) : o_(options) {}

VideoChain::~VideoChain()
{
	if (built_)
		teardown();
}

// Called from component callback threads as well as from the building thread, hence the lock.
void VideoChain::fail(const std::string &what)
{
	std::lock_guard<std::mutex> guard(lock_);
	errors_.push_back(what);
}

std::vector<std::string> VideoChain::errors()
{
	std::lock_guard<std::mutex> guard(lock_);
	return errors_;
}

bool VideoChain::configureM3()
{
	// A reply queue of our own receives the acknowledgement.
	MessageQ_Handle reply = MessageQ_create(nullptr, nullptr);
	MessageQ_QueueId server;
	// Retries, yielding, until the named server queue can be opened.
	while (MessageQ_open("ConfigMsgQServerVpssM3", &server) != MessageQ_S_SUCCESS)
		std::this_thread::yield();
	MessageQ_Msg msg = MessageQ_alloc(5, 56);
	MessageQ_setReplyQueue(reply, msg);
	MessageQ_setMsgId(msg, 85);
	// Six words are sent: a leading 0, width, height, 1 for interlaced or 0 for progressive, the
	// frame interval in microseconds, and a trailing 1.
	const int32_t words[] = { 0,
				  static_cast<int32_t>(o_.width),
				  static_cast<int32_t>(o_.height),
				  o_.interlaced ? 1 : 0,
				  o_.frameIntervalUs,
				  1 };
	for (size_t i = 0; i < 6; i++)
		putWord(msg, i, words[i]);
	bool ok = MessageQ_put(server, msg) == MessageQ_S_SUCCESS;
	MessageQ_Msg ack = nullptr;
	// Success needs both the put and a reply with id 86 within the timeout; a failed put skips the
	// get entirely.
	ok = ok && MessageQ_get(reply, &ack, 5000000) == MessageQ_S_SUCCESS &&
	     MessageQ_getMsgId(ack) == 86;
	// The reply is freed if one came, and both queues are released whether or not the exchange
	// worked.
	if (ack)
		MessageQ_free(ack);
	MessageQ_close(&server);
	MessageQ_delete(&reply);
	return ok;
}

// Evaluates the OMX call once and, on any error, records its source text through fail() and
// returns false from the enclosing function, so it only fits bool members.
#define CHECK_OMX(call)                                                                            \
	do {                                                                                       \
		OMX_ERRORTYPE e_ = (call);                                                         \
		if (e_ != OMX_ErrorNone) {                                                         \
			fail(std::string(#call) + " failed");                                      \
			return false;                                                              \
		}                                                                                  \
	} while (0)

bool VideoChain::setCapture()
{
	uint32_t w = o_.width, h = o_.height;
	bool p = !o_.interlaced;
	OMX_HANDLETYPE cap = cap_->handle();
	OMX_HANDLETYPE tvp = tvp_->handle();

	// Start from the component's current definition so that fields not set here keep the
	// component's values.
	auto def = rec<OMX_PARAM_PORTDEFINITIONTYPE>(0);
	CHECK_OMX(OMX_GetParameter(cap, OMX_IndexParamPortDefinition, &def));
	def.format.video.nFrameWidth = w;
	def.format.video.nFrameHeight = h;
	def.format.video.nStride = static_cast<OMX_S32>(w);
	def.nBufferCountActual = 6;
	def.format.video.eCompressionFormat = OMX_VIDEO_CodingUnused;
	def.format.video.eColorFormat = OMX_COLOR_FormatYUV420SemiPlanar;
	// NV12 size: for 1280x720 this is 1280 * 720 * 3 / 2 = 1382400 bytes, the same size toIdle
	// allocates.
	def.nBufferSize = h * w * 3 / 2;
	CHECK_OMX(OMX_SetParameter(cap, OMX_IndexParamPortDefinition, &def));

	auto mem = rec<OMX_PARAM_BUFFER_MEMORYTYPE>(0);
	mem.eBufMemoryType = OMX_BUFFER_MEMORY_DEFAULT;
	CHECK_OMX(OMX_SetParameter(cap, OMX_TI_IndexParamBuffMemType, &mem));

	auto id = rec<OMX_PARAM_VFCC_HWPORT_ID>();
	id.eHwPortId = OMX_VIDEO_CaptureHWPortVIP1_PORTA;
	CHECK_OMX(OMX_SetParameter(cap, OMX_TI_IndexParamVFCCHwPortID, &id));

	auto props = rec<OMX_PARAM_VFCC_HWPORT_PROPERTIES>();
	props.eCaptMode = OMX_VIDEO_CaptureModeSC_NON_MUX;
	props.eVifMode = OMX_VIDEO_CaptureVifMode_24BIT;
	props.eInColorFormat = OMX_COLOR_Format24bitRGB888;
	props.eScanType =
		p ? OMX_VIDEO_CaptureScanTypeProgressive : OMX_VIDEO_CaptureScanTypeInterlaced;
	props.nMaxWidth = w;
	// Interlaced input arrives one field at a time, so the hardware port is set to half the
	// height, e.g. 540 lines for 1080.
	props.nMaxHeight = p ? h : h / 2;
	props.nMaxChnlsPerHwPort = 1;
	CHECK_OMX(OMX_SetParameter(cap, OMX_TI_IndexParamVFCCHwPortProperties, &props));

	static const struct {
		uint32_t rate;
		OMX_U32 mask;
	} kMasks[] = { { 60, 0 },	   { 50, 0x02108421 }, { 40, 0x24924924 },
		       { 30, 0x2AAAAAAA }, { 25, 0x0A5294A5 }, { 15, 0xBAEBAEBA },
		       { 10, 0x1F7DF7DF } };
	// The skip mask is set only when frameRate equals one of the listed rates; any other rate
	// leaves the capture without a skip configuration.
	for (const auto &m : kMasks) {
		if (m.rate != o_.frameRate)
			continue;
		auto skip = rec<OMX_CONFIG_VFCC_FRAMESKIP_INFO>(0);
		skip.frameSkipMask = m.mask;
		CHECK_OMX(OMX_SetConfig(cap, OMX_TI_IndexConfigVFCCFrameSkip, &skip));
	}

	// The decoder control gets the same hardware port id and properties, except that its maximum
	// height is the full frame height.
	CHECK_OMX(OMX_SetParameter(tvp, OMX_TI_IndexParamVFCCHwPortID, &id));
	props.nMaxHeight = h;
	CHECK_OMX(OMX_SetParameter(tvp, OMX_TI_IndexParamVFCCHwPortProperties, &props));

	auto info = rec<OMX_PARAM_CTRL_VIDDECODER_INFO>();
	// A height of exactly 720 picks the 720p standard; any other height picks 1080p or 1080i by
	// scan type.
	info.videoStandard = h == 720 ? OMX_VIDEO_DECODER_STD_720P_60
			     : p      ? OMX_VIDEO_DECODER_STD_1080P_60
				      : OMX_VIDEO_DECODER_STD_1080I_60;
	info.videoDecoderId = OMX_VID_DEC_TVP7002_DRV;
	info.videoSystemId = OMX_VIDEO_DECODER_VIDEO_SYSTEM_AUTO_DETECT;
	CHECK_OMX(OMX_SetParameter(tvp, OMX_TI_IndexParamCTRLVidDecInfo, &info));
	return true;
}

bool VideoChain::setScaler()
{
	uint32_t w = o_.width, h = o_.height;
	bool p = !o_.interlaced;
	OMX_HANDLETYPE dei = dei_->handle();

	// Port 0 is the NV12 input, port 16 the 4:2:2 output and port 17 the NV12 output.
	for (OMX_U32 port : { 0u, 16u, 17u }) {
		auto mem = rec<OMX_PARAM_BUFFER_MEMORYTYPE>(port);
		mem.eBufMemoryType = OMX_BUFFER_MEMORY_DEFAULT;
		CHECK_OMX(OMX_SetParameter(dei, OMX_TI_IndexParamBuffMemType, &mem));
	}

	auto in = rec<OMX_PARAM_PORTDEFINITIONTYPE>(0);
	CHECK_OMX(OMX_GetParameter(dei, OMX_IndexParamPortDefinition, &in));
	in.format.video.nFrameWidth = w;
	// An interlaced input is one field, so 1920x1080 gives 540 lines and 1920 * 1080 * 3 / 4 =
	// 1555200 bytes.
	in.format.video.nFrameHeight = p ? h : h / 2;
	in.format.video.nStride = static_cast<OMX_S32>(w);
	in.format.video.eCompressionFormat = OMX_VIDEO_CodingUnused;
	in.format.video.eColorFormat = OMX_COLOR_FormatYUV420SemiPlanar;
	in.nBufferSize = p ? h * w * 3 / 2 : h * w * 3 / 4;
	in.bBuffersContiguous = OMX_FALSE;
	in.nBufferAlignment = 0;
	in.nBufferCountActual = 6;
	CHECK_OMX(OMX_SetParameter(dei, OMX_IndexParamPortDefinition, &in));

	auto out16 = rec<OMX_PARAM_PORTDEFINITIONTYPE>(16);
	CHECK_OMX(OMX_GetParameter(dei, OMX_IndexParamPortDefinition, &out16));
	out16.format.video.nFrameWidth = w;
	out16.format.video.nFrameHeight = h;
	// 4:2:2 interleaved output has two bytes per pixel, so the stride and size are doubled, e.g.
	// 1280 * 720 * 2 = 1843200 bytes.
	out16.format.video.nStride = static_cast<OMX_S32>(2 * w);
	out16.format.video.eCompressionFormat = OMX_VIDEO_CodingUnused;
	out16.format.video.eColorFormat = OMX_COLOR_FormatYCbYCr;
	out16.nBufferAlignment = 0;
	out16.nBufferCountActual = 5;
	out16.nBufferSize = 2 * w * h;
	CHECK_OMX(OMX_SetParameter(dei, OMX_IndexParamPortDefinition, &out16));

	auto out17 = rec<OMX_PARAM_PORTDEFINITIONTYPE>(17);
	CHECK_OMX(OMX_GetParameter(dei, OMX_IndexParamPortDefinition, &out17));
	out17.format.video.nFrameWidth = w;
	out17.format.video.nFrameHeight = h;
	out17.format.video.nStride = static_cast<OMX_S32>(w);
	out17.format.video.eCompressionFormat = OMX_VIDEO_CodingUnused;
	out17.nBufferAlignment = 0;
	out17.nBufferCountActual = 4;
	out17.nBufferSize = h * w * 3 / 2;
	CHECK_OMX(OMX_SetParameter(dei, OMX_IndexParamPortDefinition, &out17));

	auto channels = rec<OMX_PARAM_VFPC_NUMCHANNELPERHANDLE>();
	channels.nNumChannelsPerHandle = 1;
	CHECK_OMX(OMX_SetParameter(dei, OMX_TI_IndexParamVFPCNumChPerHandle, &channels));

	auto res = rec<OMX_CONFIG_VIDCHANNEL_RESOLUTION>();
	res.eDir = OMX_DirInput;
	res.nChId = 0;
	res.Frm0Width = w;
	res.Frm0Height = p ? h : h / 2;
	res.Frm0Pitch = w;
	res.FrmCropWidth = w;
	res.FrmCropHeight = p ? h : h / 2;
	// The input channel resolution matches the port definition above, at half height when
	// interlaced.
	CHECK_OMX(OMX_SetConfig(dei, OMX_TI_IndexConfigVidChResolution, &res));

	auto outRes = rec<OMX_CONFIG_VIDCHANNEL_RESOLUTION>();
	outRes.eDir = OMX_DirOutput;
	outRes.Frm0Width = w;
	outRes.Frm0Height = h;
	// Frame 0 is the 4:2:2 output, pitch 2w, and frame 1 the NV12 output, pitch w, both at full
	// height.
	outRes.Frm0Pitch = 2 * w;
	outRes.Frm1Width = w;
	outRes.Frm1Height = h;
	outRes.Frm1Pitch = w;
	CHECK_OMX(OMX_SetConfig(dei, OMX_TI_IndexConfigVidChResolution, &outRes));

	auto alg = rec<OMX_CONFIG_ALG_ENABLE>(0);
	alg.nChId = 0;
	// The algorithm is bypassed for progressive input and enabled only for interlaced fields.
	alg.bAlgBypass = p ? OMX_TRUE : OMX_FALSE;
	CHECK_OMX(OMX_SetConfig(dei, OMX_TI_IndexConfigAlgEnable, &alg));

	auto sub = rec<OMX_CONFIG_SUBSAMPLING_FACTOR>();
	sub.nSubSamplingFactor = 1;
	CHECK_OMX(OMX_SetConfig(dei, OMX_TI_IndexConfigSubSamplingFactor, &sub));
	return true;
}

bool VideoChain::setEncoder()
{
	uint32_t w = o_.width, h = o_.height;
	OMX_HANDLETYPE enc = enc_->handle();

	// Encoder port 1 is the H.264 output; the bench settings give Baseline 4.2 and the daemon
	// settings Main 4.1.
	auto level = rec<OMX_VIDEO_PARAM_PROFILELEVELTYPE>(1);
	CHECK_OMX(OMX_GetParameter(enc, OMX_IndexParamVideoProfileLevelCurrent, &level));
	level.eProfile = o_.benchSettings ? OMX_VIDEO_AVCProfileBaseline : OMX_VIDEO_AVCProfileMain;
	level.eLevel = o_.benchSettings ? OMX_VIDEO_AVCLevel42 : OMX_VIDEO_AVCLevel41;
	CHECK_OMX(OMX_SetParameter(enc, OMX_IndexParamVideoProfileLevelCurrent, &level));

	auto preset = rec<OMX_VIDEO_PARAM_ENCODER_PRESETTYPE>(1);
	CHECK_OMX(OMX_GetParameter(enc, OMX_TI_IndexParamVideoEncoderPreset, &preset));
	preset.eEncodingModePreset = OMX_Video_Enc_Med_Speed_High_Quality;
	preset.eRateControlPreset = o_.benchSettings ? OMX_Video_RC_Low_Delay : OMX_Video_RC_None;
	CHECK_OMX(OMX_SetParameter(enc, OMX_TI_IndexParamVideoEncoderPreset, &preset));

	auto in = rec<OMX_PARAM_PORTDEFINITIONTYPE>(0);
	CHECK_OMX(OMX_GetParameter(enc, OMX_IndexParamPortDefinition, &in));
	in.nBufferCountActual = 4;
	in.format.video.nFrameWidth = w;
	in.format.video.nFrameHeight = h;
	in.format.video.nStride = static_cast<OMX_S32>(w);
	in.format.video.eColorFormat = OMX_COLOR_FormatYUV420SemiPlanar;
	in.nBufferSize = h * w * 3 / 2;
	CHECK_OMX(OMX_SetParameter(enc, OMX_IndexParamPortDefinition, &in));

	auto out = rec<OMX_PARAM_PORTDEFINITIONTYPE>(1);
	CHECK_OMX(OMX_GetParameter(enc, OMX_IndexParamPortDefinition, &out));
	out.nBufferCountActual = 4;
	out.format.video.nFrameWidth = w;
	out.format.video.nFrameHeight = h;
	out.format.video.eCompressionFormat = OMX_VIDEO_CodingAVC;
	// xFramerate is Q16 fixed point, e.g. 30 << 16 = 1966080.
	out.format.video.xFramerate = o_.frameRate << 16;
	out.format.video.nBitrate = o_.bitrate;
	CHECK_OMX(OMX_SetParameter(enc, OMX_IndexParamPortDefinition, &out));

	auto rate = rec<OMX_VIDEO_PARAM_BITRATETYPE>(1);
	CHECK_OMX(OMX_GetParameter(enc, OMX_IndexParamVideoBitrate, &rate));
	rate.eControlRate =
		o_.benchSettings ? OMX_Video_ControlRateDisable : OMX_Video_ControlRateConstant;
	rate.nTargetBitrate = o_.bitrate;
	CHECK_OMX(OMX_SetParameter(enc, OMX_IndexParamVideoBitrate, &rate));

	auto statics = rec<OMX_VIDEO_PARAM_STATICPARAMS>(1);
	CHECK_OMX(OMX_GetParameter(enc, OMX_TI_IndexParamVideoStaticParams, &statics));
	OMX_VIDEO_H264ENC_STATICPARAMS &s = statics.videoStaticParams;
	s.encodingPreset = 3;
	s.entropyCodingMode = 0;
	s.transformBlockSize = 0;
	s.naluControlPreset = 1;
	// ORing keeps any bits the component already had set in each mask.
	s.naluPresentMaskStartOfSequence |= 0x180;
	s.naluPresentMaskIDRPicture |= 0x180;
	s.naluPresentMaskIntraPicture |= 0x180;
	s.naluPresentMaskNonIntraPicture |= 0x180;
	s.naluPresentMaskEndOfSequence |= 0x180;
	CHECK_OMX(OMX_SetParameter(enc, OMX_TI_IndexParamVideoStaticParams, &statics));
	return true;
}

bool VideoChain::setDisplay()
{
	uint32_t w = o_.width, h = o_.height;
	OMX_HANDLETYPE dis = dis_->handle();
	OMX_HANDLETYPE dc = dc_->handle();

	auto def = rec<OMX_PARAM_PORTDEFINITIONTYPE>(0);
	CHECK_OMX(OMX_GetParameter(dis, OMX_IndexParamPortDefinition, &def));
	def.format.video.nFrameWidth = w;
	def.format.video.nFrameHeight = h;
	def.format.video.nStride = static_cast<OMX_S32>(2 * w);
	def.nBufferCountActual = 5;
	def.format.video.eCompressionFormat = OMX_VIDEO_CodingUnused;
	def.format.video.eColorFormat = OMX_COLOR_FormatYCbYCr;
	def.nBufferSize = 2 * w * h;
	CHECK_OMX(OMX_SetParameter(dis, OMX_IndexParamPortDefinition, &def));

	auto inst = rec<OMX_PARAM_VFDC_DRIVERINSTID>();
	inst.nDrvInstID = OMX_VIDEO_DISPLAY_ID_HD0;
	// With the bench settings only a height of exactly 720 takes the 720p mode; otherwise any
	// height up to 720 does, and every other height takes 1080p.
	bool mode720 = o_.benchSettings ? h == 720 : h <= 720;
	inst.eDispVencMode = mode720 ? OMX_DC_MODE_720P_60 : OMX_DC_MODE_1080P_60;
	CHECK_OMX(OMX_SetParameter(dis, OMX_TI_IndexParamVFDCDriverInstId, &inst));
	// The display and its controller are given the same driver instance and mode.
	CHECK_OMX(OMX_SetParameter(dc, OMX_TI_IndexParamVFDCDriverInstId, &inst));

	// A single window covers the whole picture at the 4:2:2 pitch of 2w.
	auto layout = rec<OMX_PARAM_VFDC_CREATEMOSAICLAYOUT>();
	layout.nDisChannelNum = 0;
	layout.nLayoutId = 0;
	layout.nNumWindows = 1;
	layout.sMosaicWinFmt[0].winStartX = 0;
	layout.sMosaicWinFmt[0].winStartY = 0;
	layout.sMosaicWinFmt[0].winWidth = w;
	layout.sMosaicWinFmt[0].winHeight = h;
	layout.sMosaicWinFmt[0].pitch[0] = 2 * w;
	layout.sMosaicWinFmt[0].dataFormat = 2;
	layout.sMosaicWinFmt[0].bpp = 5;
	layout.sMosaicWinFmt[0].priority = 0;
	CHECK_OMX(OMX_SetParameter(dis, OMX_TI_IndexParamVFDCCreateMosaicLayout, &layout));

	auto map = rec<OMX_CONFIG_VFDC_MOSAICLAYOUT_PORT2WINMAP>();
	map.nLayoutId = 0;
	map.numWindows = 1;
	map.omxPortList[0] = 0;
	CHECK_OMX(OMX_SetConfig(dis, OMX_TI_IndexConfigVFDCMosaicPort2WinMap, &map));

	auto mem = rec<OMX_PARAM_BUFFER_MEMORYTYPE>(0);
	mem.eBufMemoryType = OMX_BUFFER_MEMORY_DEFAULT;
	CHECK_OMX(OMX_SetParameter(dis, OMX_TI_IndexParamBuffMemType, &mem));
	return true;
}

bool VideoChain::build()
{
	// The M3 side must acknowledge the capture setup before any component handle is made.
	if (!configureM3()) {
		fail("capture configuration not acknowledged");
		return false;
	}
	// Set before the handles exist, so the destructor's teardown also cleans up after a build that
	// fails halfway.
	built_ = true;
	cap_ = std::make_unique<OmxTestClient>("OMX.TI.VPSSM3.VFCC");
	tvp_ = std::make_unique<OmxTestClient>("OMX.TI.VPSSM3.CTRL.TVP");
	if (!setCapture())
		return false;
	// Each enable is awaited before the next component is configured.
	CHECK_OMX(OMX_SendCommand(cap_->handle(), OMX_CommandPortEnable, 0, nullptr));
	if (!cap_->waitCommand(OMX_CommandPortEnable, 0)) {
		fail("cap_: no completion of OMX_CommandPortEnable, 0");
		return false;
	}

	// The scaler is created only after the capture's port is enabled; all three scaler ports are
	// then enabled and awaited one by one.
	dei_ = std::make_unique<OmxTestClient>("OMX.TI.VPSSM3.VFPC.DEIHDUALOUT");
	if (!setScaler())
		return false;
	for (OMX_U32 port : { 0u, 16u, 17u }) {
		CHECK_OMX(OMX_SendCommand(dei_->handle(), OMX_CommandPortEnable, port, nullptr));
		if (!dei_->waitCommand(OMX_CommandPortEnable, port)) {
			fail("dei_: no completion of OMX_CommandPortEnable, port");
			return false;
		}
	}

	enc_ = std::make_unique<OmxTestClient>("OMX.TI.DUCATI.VIDENC");
	if (!setEncoder())
		return false;

	// In the display case the display controller is created beside the display; it has no port to
	// enable here.
	if (o_.withDisplay) {
		dis_ = std::make_unique<OmxTestClient>("OMX.TI.VPSSM3.VFDC");
		dc_ = std::make_unique<OmxTestClient>("OMX.TI.VPSSM3.CTRL.DC");
		if (!setDisplay())
			return false;
		CHECK_OMX(OMX_SendCommand(dis_->handle(), OMX_CommandPortEnable, 0, nullptr));
		if (!dis_->waitCommand(OMX_CommandPortEnable, 0)) {
			fail("dis_: no completion of OMX_CommandPortEnable, 0");
			return false;
		}
	} else {
		/* Without a display nothing takes the 4:2:2 pictures. */
		CHECK_OMX(OMX_SendCommand(dei_->handle(), OMX_CommandPortDisable, 16, nullptr));
		if (!dei_->waitCommand(OMX_CommandPortDisable, 16)) {
			fail("dei_: no completion of OMX_CommandPortDisable, 16");
			return false;
		}
	}

	// Callbacks are installed before any state change, so the first buffer done after toExecuting
	// already finds its hand-over.
	wire();
	return toIdle() && toExecuting();
}

bool VideoChain::toIdle()
{
	uint32_t w = o_.width, h = o_.height;
	// The Idle command is sent first and buffers are given afterwards, since an enabled port's
	// Loaded to Idle transition completes only once all of its buffers exist; the wait comes last.
	auto idle = [this](OmxTestClient &c) {
		return OMX_SendCommand(c.handle(), OMX_CommandStateSet, OMX_StateIdle, nullptr);
	};

	CHECK_OMX(idle(*tvp_));
	if (!tvp_->waitCommand(OMX_CommandStateSet, OMX_StateIdle)) {
		fail("tvp_: no completion of OMX_CommandStateSet, OMX_StateIdle");
		return false;
	}

	CHECK_OMX(idle(*cap_));
	// Six capture buffers, matching nBufferCountActual in setCapture.
	capOut_.resize(6);
	for (auto &b : capOut_) {
		CHECK_OMX(OMX_AllocateBuffer(cap_->handle(), &b, 0, nullptr, w * h * 3 / 2));
		// Indexed by pBuffer so that the scaler's empty-done, whose header wraps the same memory,
		// can find the capture header again.
		capOutBy_[b->pBuffer] = b;
	}
	if (!cap_->waitCommand(OMX_CommandStateSet, OMX_StateIdle)) {
		fail("cap_: no completion of OMX_CommandStateSet, OMX_StateIdle");
		return false;
	}

	CHECK_OMX(idle(*dei_));
	deiIn_.resize(6);
	for (size_t i = 0; i < 6; i++) {
		// Scaler input header i wraps capture buffer i's memory, so capture buffers and scaler
		// input headers pair up one to one.
		CHECK_OMX(OMX_UseBuffer(dei_->handle(), &deiIn_[i], 0, nullptr, w * h * 3 / 2,
					capOut_[i]->pBuffer));
		deiInBy_[deiIn_[i]->pBuffer] = deiIn_[i];
	}
	if (o_.withDisplay) {
		// Port 16 gets buffers only when it stayed enabled, which happens only with a display.
		dei16_.resize(5);
		for (auto &b : dei16_) {
			CHECK_OMX(OMX_AllocateBuffer(dei_->handle(), &b, 16, nullptr, w * h * 2));
			dei16By_[b->pBuffer] = b;
		}
	}
	dei17_.resize(4);
	for (auto &b : dei17_) {
		CHECK_OMX(OMX_AllocateBuffer(dei_->handle(), &b, 17, nullptr, w * h * 3 / 2));
		dei17By_[b->pBuffer] = b;
	}
	if (!dei_->waitCommand(OMX_CommandStateSet, OMX_StateIdle)) {
		fail("dei_: no completion of OMX_CommandStateSet, OMX_StateIdle");
		return false;
	}

	CHECK_OMX(idle(*enc_));
	encIn_.resize(4);
	for (size_t i = 0; i < 4; i++) {
		// Encoder input header i wraps scaler port-17 buffer i's memory.
		CHECK_OMX(OMX_UseBuffer(enc_->handle(), &encIn_[i], 0, nullptr, w * h * 3 / 2,
					dei17_[i]->pBuffer));
		encInBy_[encIn_[i]->pBuffer] = encIn_[i];
	}
	encOut_.resize(4);
	// Encoder output buffers are owned by the encoder and have no by-map; the encoder's fill-done
	// only collects their data.
	for (auto &b : encOut_)
		CHECK_OMX(OMX_AllocateBuffer(enc_->handle(), &b, 1, nullptr, w * h * 3 / 2));
	if (!enc_->waitCommand(OMX_CommandStateSet, OMX_StateIdle)) {
		fail("enc_: no completion of OMX_CommandStateSet, OMX_StateIdle");
		return false;
	}

	if (o_.withDisplay) {
		// The controller reaches Idle before the display is sent its command.
		CHECK_OMX(idle(*dc_));
		if (!dc_->waitCommand(OMX_CommandStateSet, OMX_StateIdle)) {
			fail("dc_: no completion of OMX_CommandStateSet, OMX_StateIdle");
			return false;
		}
		CHECK_OMX(idle(*dis_));
		disIn_.resize(5);
		for (size_t i = 0; i < 5; i++) {
			// Display input header i wraps scaler port-16 buffer i's memory.
			CHECK_OMX(OMX_UseBuffer(dis_->handle(), &disIn_[i], 0, nullptr, w * h * 2,
						dei16_[i]->pBuffer));
			disInBy_[disIn_[i]->pBuffer] = disIn_[i];
		}
		if (!dis_->waitCommand(OMX_CommandStateSet, OMX_StateIdle)) {
			fail("dis_: no completion of OMX_CommandStateSet, OMX_StateIdle");
			return false;
		}
	}
	return true;
}

bool VideoChain::toExecuting()
{
	std::vector<OmxTestClient *> order;
	// The order runs from the end of the chain back to its source, so each consumer is Executing
	// before its producer.
	if (o_.withDisplay)
		order = { dc_.get(), dis_.get() };
	for (OmxTestClient *c : { enc_.get(), dei_.get(), cap_.get(), tvp_.get() })
		order.push_back(c);
	for (OmxTestClient *c : order) {
		CHECK_OMX(OMX_SendCommand(c->handle(), OMX_CommandStateSet, OMX_StateExecuting,
					  nullptr));
		if (!c->waitCommand(OMX_CommandStateSet, OMX_StateExecuting)) {
			fail("no Executing");
			return false;
		}
	}
	/* The first queueing of every output buffer. */
	for (auto *b : encOut_)
		CHECK_OMX(OMX_FillThisBuffer(enc_->handle(), b));
	for (auto *b : dei16_)
		CHECK_OMX(OMX_FillThisBuffer(dei_->handle(), b));
	for (auto *b : dei17_)
		CHECK_OMX(OMX_FillThisBuffer(dei_->handle(), b));
	for (auto *b : capOut_)
		CHECK_OMX(OMX_FillThisBuffer(cap_->handle(), b));
	return true;
}

void VideoChain::wire()
{
	// Maps a finished header to its peer through pBuffer. With fill set, the peer is a producer's
	// output and is queued for filling again. Otherwise the fill is copied onto the peer, which is
	// queued for emptying.
	auto hand = [this](OMX_HANDLETYPE to, OMX_BUFFERHEADERTYPE *from,
			   std::map<OMX_U8 *, OMX_BUFFERHEADERTYPE *> &peers, bool fill) {
		auto it = peers.find(from->pBuffer);
		if (it == peers.end()) {
			// A pBuffer missing from the map is recorded and the buffer is dropped.
			fail("buffer of no peer");
			return;
		}
		OMX_BUFFERHEADERTYPE *peer = it->second;
		OMX_ERRORTYPE err;
		if (fill) {
			err = OMX_FillThisBuffer(to, peer);
		} else {
			peer->nFilledLen = from->nFilledLen;
			peer->nOffset = from->nOffset;
			peer->nTimeStamp = from->nTimeStamp;
			peer->nFlags = from->nFlags;
			// nTickCount is reset rather than copied.
			peer->nTickCount = 0;
			err = OMX_EmptyThisBuffer(to, peer);
		}
		// Refusals during teardown are expected and not recorded.
		if (err != OMX_ErrorNone && !stopping_)
			fail("buffer hand-over refused");
	};

	// A filled capture buffer goes on to the scaler input that shares its memory.
	cap_->onFillDone = [this, hand](OMX_BUFFERHEADERTYPE *b) {
		hand(dei_->handle(), b, deiInBy_, false);
	};
	// An emptied scaler input returns its memory to the capture for refilling.
	dei_->onEmptyDone = [this, hand](OMX_BUFFERHEADERTYPE *b) {
		hand(cap_->handle(), b, capOutBy_, true);
	};
	dei_->onFillDone = [this, hand](OMX_BUFFERHEADERTYPE *b) {
		// Port 17 output goes on to the encoder; any other output is the 4:2:2 port 16, which goes
		// to the display.
		if (b->nOutputPortIndex == 17) {
			hand(enc_->handle(), b, encInBy_, false);
			return;
		}
		{
			std::lock_guard<std::mutex> guard(lock_);
			// Only the first keep422 pictures are copied, taken from the valid region nOffset to
			// nOffset + nFilledLen.
			if (pictures422_.size() < o_.keep422)
				pictures422_.emplace_back(b->pBuffer + b->nOffset,
							  b->pBuffer + b->nOffset + b->nFilledLen);
		}
		hand(dis_->handle(), b, disInBy_, false);
	};
	// An emptied encoder input returns its memory to the scaler's port 17.
	enc_->onEmptyDone = [this, hand](OMX_BUFFERHEADERTYPE *b) {
		hand(dei_->handle(), b, dei17By_, true);
	};
	if (o_.withDisplay) {
		// An emptied display input returns its memory to the scaler's port 16.
		dis_->onEmptyDone = [this, hand](OMX_BUFFERHEADERTYPE *b) {
			hand(dei_->handle(), b, dei16By_, true);
		};
	}
	enc_->onFillDone = [this](OMX_BUFFERHEADERTYPE *b) {
		bool more;
		{
			std::lock_guard<std::mutex> guard(lock_);
			// Once stopping or once frames units are held, the buffer is not queued again, so no
			// more units arrive.
			if (stopping_ || units_.size() >= o_.frames)
				return;
			units_.emplace_back(b->pBuffer + b->nOffset,
					    b->pBuffer + b->nOffset + b->nFilledLen);
			unitFlags_.push_back(b->nFlags);
			// The last wanted unit wakes run() instead of requeueing its buffer; the fill is
			// issued outside the lock.
			more = units_.size() < o_.frames;
		}
		if (more)
			OMX_FillThisBuffer(enc_->handle(), b);
		else
			done_.notify_all();
	};
}

bool VideoChain::run(std::chrono::milliseconds timeout)
{
	std::unique_lock<std::mutex> lk(lock_);
	// The predicate is checked first, so a chain that has already finished returns true at once;
	// false means the timeout passed.
	return done_.wait_for(lk, timeout, [this] { return units_.size() >= o_.frames; });
}

void VideoChain::teardown()
{
	if (!built_)
		return;
	// Clearing built_ first makes the destructor and any repeated call do nothing.
	built_ = false;
	// Set before any state change, so refused hand-overs are not recorded and the encoder stops
	// collecting units.
	stopping_ = true;

	std::vector<OmxTestClient *> all;
	for (auto *c : { cap_.get(), tvp_.get(), dei_.get(), dis_.get(), dc_.get(), enc_.get() }) {
		// Without a display dis_ and dc_ are empty, and clients whose handle is null are skipped.
		if (c && c->handle())
			all.push_back(c);
	}
	for (OmxTestClient *c : all) {
		if (c->state() != OMX_StateExecuting)
			continue;
		OMX_SendCommand(c->handle(), OMX_CommandStateSet, OMX_StateIdle, nullptr);
		// The first Idle completion was recorded in toIdle, so the second one is the one awaited
		// here.
		if (!c->waitCommand(OMX_CommandStateSet, OMX_StateIdle, 2))
			fail("no Idle in teardown");
	}
	auto freeAll = [](OmxTestClient *c, OMX_U32 port, std::vector<OMX_BUFFERHEADERTYPE *> &bs) {
		for (auto *b : bs)
			OMX_FreeBuffer(c->handle(), port, b);
		bs.clear();
	};
	// The Loaded command is sent first and buffers are freed afterwards, since Idle to Loaded
	// completes only once every buffer is freed; components without buffers just wait.
	for (OmxTestClient *c : all) {
		if (c->state() != OMX_StateIdle)
			continue;
		OMX_SendCommand(c->handle(), OMX_CommandStateSet, OMX_StateLoaded, nullptr);
		if (c == dis_.get())
			freeAll(c, 0, disIn_);
		if (c == enc_.get()) {
			freeAll(c, 0, encIn_);
			freeAll(c, 1, encOut_);
		}
		if (c == dei_.get()) {
			freeAll(c, 0, deiIn_);
			freeAll(c, 16, dei16_);
			freeAll(c, 17, dei17_);
		}
		if (c == cap_.get())
			freeAll(c, 0, capOut_);
		if (!c->waitCommand(OMX_CommandStateSet, OMX_StateLoaded))
			fail("no Loaded in teardown");
	}
	// Handles are freed only after every component has been taken down.
	for (OmxTestClient *c : all)
		c->freeHandle();
}
