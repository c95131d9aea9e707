/*
 * Every component driven through Loaded, Idle, Executing and back, with
 * buffers it allocates and buffers it borrows; the order and number of
 * events, refusals, and the records kept between a read and a set.
 */
#include "OmxTestClient.h"

#include <OMX_TI_Video.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string.h>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Kind = OmxTestClient::Kind;
using namespace std::chrono_literals;

struct ComponentCase {
	const char *name;
	std::vector<OMX_U32> ports;
};

const ComponentCase kComponents[] = {
	{ "OMX.TI.VPSSM3.VFCC", { 0 } },
	{ "OMX.TI.VPSSM3.CTRL.TVP", {} },
	{ "OMX.TI.VPSSM3.VFPC.DEIHDUALOUT", { 0, 16, 17 } },
	{ "OMX.TI.DUCATI.VIDENC", { 0, 1 } },
	{ "OMX.TI.VPSSM3.VFDC", { 0 } },
	{ "OMX.TI.VPSSM3.CTRL.DC", {} },
	{ "OMX.TI.DSP.AUDENC", { 0, 1 } },
};

void PrintTo(const ComponentCase &c, std::ostream *os)
{
	*os << c.name;
}

/* How long a component gets to show that it does not do something. */
constexpr auto kQuiet = 50ms;

class OmxCore : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_EQ(OMX_Init(), OMX_ErrorNone); }
	void TearDown() override { OMX_Deinit(); }
};

struct Buffer {
	OMX_U32 port;
	bool input;
	OMX_BUFFERHEADERTYPE *header;
};

/* Small pictures keep the buffers small. */
void shrinkVideoPorts(OmxTestClient &c, const std::vector<OMX_U32> &ports)
{
	for (OMX_U32 p : ports) {
		OMX_PARAM_PORTDEFINITIONTYPE def = c.port(p);
		if (def.eDomain != OMX_PortDomainVideo)
			continue;
		def.format.video.nFrameWidth = 320;
		def.format.video.nFrameHeight = 240;
		def.format.video.nStride =
			def.format.video.eColorFormat == OMX_COLOR_FormatYCbYCr ? 640 : 320;
		ASSERT_EQ(OMX_SetParameter(c.handle(), OMX_IndexParamPortDefinition, &def),
			  OMX_ErrorNone);
	}
}

class OmxLifecycle : public OmxCore,
		     public ::testing::WithParamInterface<std::tuple<ComponentCase, bool>>
{
};

TEST_P(OmxLifecycle, GoesToExecutingAndBackWithOneEventPerCommand)
{
	const ComponentCase &cc = std::get<0>(GetParam());
	bool borrowed = std::get<1>(GetParam());

	OmxTestClient c(cc.name);
	ASSERT_EQ(c.result(), OMX_ErrorNone);
	OMX_HANDLETYPE h = c.handle();
	EXPECT_EQ(c.state(), OMX_StateLoaded);
	shrinkVideoPorts(c, cc.ports);

	/* Loaded to Idle completes only once the last buffer is there. */
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateIdle, nullptr), OMX_ErrorNone);
	std::vector<Buffer> buffers;
	std::vector<std::unique_ptr<std::vector<OMX_U8>>> memory;
	std::vector<std::pair<OMX_U32, OMX_U32>> wanted;
	for (OMX_U32 p : cc.ports) {
		OMX_PARAM_PORTDEFINITIONTYPE def = c.port(p);
		for (OMX_U32 i = 0; i < def.nBufferCountActual; i++)
			wanted.push_back({ p, def.nBufferSize });
	}
	for (size_t i = 0; i < wanted.size(); i++) {
		if (i + 1 == wanted.size()) {
			std::this_thread::sleep_for(kQuiet);
			EXPECT_EQ(c.state(), OMX_StateLoaded);
			EXPECT_EQ(c.count(Kind::CmdComplete), 0u);
		}
		auto [port, size] = wanted[i];
		OMX_BUFFERHEADERTYPE *header = nullptr;
		if (borrowed) {
			memory.push_back(std::make_unique<std::vector<OMX_U8>>(size));
			ASSERT_EQ(OMX_UseBuffer(h, &header, port, nullptr, size,
						memory.back()->data()),
				  OMX_ErrorNone);
			EXPECT_EQ(header->pBuffer, memory.back()->data());
		} else {
			ASSERT_EQ(OMX_AllocateBuffer(h, &header, port, nullptr, size),
				  OMX_ErrorNone);
		}
		EXPECT_EQ(header->nAllocLen, size);
		bool input = c.port(port).eDir == OMX_DirInput;
		EXPECT_EQ(input ? header->nInputPortIndex : header->nOutputPortIndex, port);
		buffers.push_back({ port, input, header });
	}
	ASSERT_TRUE(c.waitCommand(OMX_CommandStateSet, OMX_StateIdle));
	EXPECT_EQ(c.state(), OMX_StateIdle);

	/* Buffers are taken in Executing only. */
	for (const Buffer &b : buffers) {
		OMX_ERRORTYPE err = b.input ? OMX_EmptyThisBuffer(h, b.header)
					    : OMX_FillThisBuffer(h, b.header);
		EXPECT_EQ(err, OMX_ErrorIncorrectStateOperation);
	}

	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateExecuting, nullptr),
		  OMX_ErrorNone);
	ASSERT_TRUE(c.waitCommand(OMX_CommandStateSet, OMX_StateExecuting));
	for (const Buffer &b : buffers) {
		b.header->nFilledLen = 0;
		OMX_ERRORTYPE err = b.input ? OMX_EmptyThisBuffer(h, b.header)
					    : OMX_FillThisBuffer(h, b.header);
		EXPECT_EQ(err, OMX_ErrorNone);
	}

	/* Executing to Idle hands every buffer back before it completes. */
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateIdle, nullptr), OMX_ErrorNone);
	ASSERT_TRUE(c.waitCommand(OMX_CommandStateSet, OMX_StateIdle, 2));
	std::multiset<OMX_BUFFERHEADERTYPE *> returned;
	for (const auto &r : c.records()) {
		if (r.kind == Kind::EmptyDone || r.kind == Kind::FillDone)
			returned.insert(r.header);
		if (r.kind == Kind::CmdComplete && r.data2 == OMX_StateIdle && returned.size())
			break;
	}
	EXPECT_EQ(returned.size(), buffers.size());
	for (const Buffer &b : buffers)
		EXPECT_EQ(returned.count(b.header), 1u);

	/* Idle to Loaded completes only once the last buffer is freed. */
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateLoaded, nullptr), OMX_ErrorNone);
	for (size_t i = 0; i < buffers.size(); i++) {
		if (i + 1 == buffers.size()) {
			std::this_thread::sleep_for(kQuiet);
			EXPECT_EQ(c.state(), OMX_StateIdle);
		}
		EXPECT_EQ(OMX_FreeBuffer(h, buffers[i].port, buffers[i].header), OMX_ErrorNone);
	}
	ASSERT_TRUE(c.waitCommand(OMX_CommandStateSet, OMX_StateLoaded));

	std::vector<OMX_U32> states;
	size_t buffersAfterIdle = 0;
	bool idleTwice = false;
	for (const auto &r : c.records()) {
		EXPECT_NE(r.kind, Kind::Error);
		if (r.kind == Kind::CmdComplete) {
			EXPECT_EQ(r.data1, static_cast<OMX_U32>(OMX_CommandStateSet));
			states.push_back(r.data2);
			idleTwice = states.size() >= 3;
		} else if (idleTwice && (r.kind == Kind::EmptyDone || r.kind == Kind::FillDone)) {
			buffersAfterIdle++;
		}
	}
	EXPECT_EQ(states, (std::vector<OMX_U32>{ OMX_StateIdle, OMX_StateExecuting, OMX_StateIdle,
						 OMX_StateLoaded }));
	EXPECT_EQ(buffersAfterIdle, 0u);

	EXPECT_EQ(c.freeHandle(), OMX_ErrorNone);
	std::this_thread::sleep_for(kQuiet);
	EXPECT_EQ(c.lateCallbacks(), 0);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<ComponentCase, bool>> &info)
{
	std::string name = std::get<0>(info.param).name;
	for (char &ch : name) {
		if (!isalnum(static_cast<unsigned char>(ch)))
			ch = '_';
	}
	return name + (std::get<1>(info.param) ? "_borrowed" : "_allocated");
}

INSTANTIATE_TEST_SUITE_P(AllComponents, OmxLifecycle,
			 ::testing::Combine(::testing::ValuesIn(kComponents), ::testing::Bool()),
			 caseName);

TEST_F(OmxCore, UnknownNameIsNotFound)
{
	OmxTestClient c("OMX.TI.VPSSM3.NOSUCH");
	EXPECT_EQ(c.result(), OMX_ErrorComponentNotFound);
	EXPECT_EQ(c.handle(), nullptr);
}

TEST_F(OmxCore, CommandsThatCannotBeCarriedOutAreRefusedWithoutEvents)
{
	OmxTestClient c("OMX.TI.DUCATI.VIDENC");
	OMX_HANDLETYPE h = c.handle();
	EXPECT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateExecuting, nullptr),
		  OMX_ErrorIncorrectStateTransition);
	EXPECT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateLoaded, nullptr),
		  OMX_ErrorSameState);
	EXPECT_EQ(OMX_SendCommand(h, OMX_CommandPortEnable, 5, nullptr), OMX_ErrorBadPortIndex);
	EXPECT_EQ(OMX_SendCommand(h, OMX_CommandMarkBuffer, 0, nullptr), OMX_ErrorNotImplemented);

	OMX_BUFFERHEADERTYPE *header = nullptr;
	EXPECT_EQ(OMX_AllocateBuffer(h, &header, 0, nullptr, 1 << 20),
		  OMX_ErrorIncorrectStateOperation);
	std::this_thread::sleep_for(kQuiet);
	EXPECT_TRUE(c.records().empty());
}

TEST_F(OmxCore, PortCommandsCompleteInOrderAndWaitForTheirBuffers)
{
	OmxTestClient c("OMX.TI.DSP.AUDENC");
	OMX_HANDLETYPE h = c.handle();

	/* Enabling an enabled port in Loaded completes at once. */
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandPortEnable, 0, nullptr), OMX_ErrorNone);
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandPortEnable, 1, nullptr), OMX_ErrorNone);
	ASSERT_TRUE(c.waitCommand(OMX_CommandPortEnable, 1));

	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateIdle, nullptr), OMX_ErrorNone);
	OMX_BUFFERHEADERTYPE *in = nullptr;
	OMX_BUFFERHEADERTYPE *out = nullptr;
	ASSERT_EQ(OMX_AllocateBuffer(h, &in, 0, nullptr, c.port(0).nBufferSize), OMX_ErrorNone);
	ASSERT_EQ(OMX_AllocateBuffer(h, &out, 1, nullptr, c.port(1).nBufferSize), OMX_ErrorNone);
	ASSERT_TRUE(c.waitCommand(OMX_CommandStateSet, OMX_StateIdle));

	/* Disabling waits for the port's buffer to be freed. */
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandPortDisable, 1, nullptr), OMX_ErrorNone);
	std::this_thread::sleep_for(kQuiet);
	EXPECT_EQ(c.port(1).bEnabled, OMX_FALSE);
	EXPECT_FALSE(c.waitCommand(OMX_CommandPortDisable, 1, 1, 0ms));
	ASSERT_EQ(OMX_FreeBuffer(h, 1, out), OMX_ErrorNone);
	ASSERT_TRUE(c.waitCommand(OMX_CommandPortDisable, 1));

	/* Enabling in Idle waits for its buffer to come back. */
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandPortEnable, 1, nullptr), OMX_ErrorNone);
	std::this_thread::sleep_for(kQuiet);
	EXPECT_FALSE(c.waitCommand(OMX_CommandPortEnable, 1, 2, 0ms));
	ASSERT_EQ(OMX_AllocateBuffer(h, &out, 1, nullptr, c.port(1).nBufferSize), OMX_ErrorNone);
	ASSERT_TRUE(c.waitCommand(OMX_CommandPortEnable, 1, 2));

	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateLoaded, nullptr), OMX_ErrorNone);
	EXPECT_EQ(OMX_FreeBuffer(h, 0, in), OMX_ErrorNone);
	EXPECT_EQ(OMX_FreeBuffer(h, 1, out), OMX_ErrorNone);
	ASSERT_TRUE(c.waitCommand(OMX_CommandStateSet, OMX_StateLoaded));

	std::vector<std::pair<OMX_U32, OMX_U32>> order;
	for (const auto &r : c.records()) {
		ASSERT_EQ(r.kind, Kind::CmdComplete);
		order.push_back({ r.data1, r.data2 });
	}
	EXPECT_EQ(order, (std::vector<std::pair<OMX_U32, OMX_U32>>{
				 { OMX_CommandPortEnable, 0 },
				 { OMX_CommandPortEnable, 1 },
				 { OMX_CommandStateSet, OMX_StateIdle },
				 { OMX_CommandPortDisable, 1 },
				 { OMX_CommandPortEnable, 1 },
				 { OMX_CommandStateSet, OMX_StateLoaded },
			 }));
}

TEST_F(OmxCore, FreeHandleWhileExecutingEndsEveryCallback)
{
	OmxTestClient c("OMX.TI.VPSSM3.VFCC");
	OMX_HANDLETYPE h = c.handle();
	shrinkVideoPorts(c, { 0 });
	c.onFillDone = [h](OMX_BUFFERHEADERTYPE *b) { OMX_FillThisBuffer(h, b); };

	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateIdle, nullptr), OMX_ErrorNone);
	std::vector<OMX_BUFFERHEADERTYPE *> headers(c.port(0).nBufferCountActual);
	for (auto &header : headers)
		ASSERT_EQ(OMX_AllocateBuffer(h, &header, 0, nullptr, c.port(0).nBufferSize),
			  OMX_ErrorNone);
	ASSERT_TRUE(c.waitCommand(OMX_CommandStateSet, OMX_StateIdle));
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateExecuting, nullptr),
		  OMX_ErrorNone);
	ASSERT_TRUE(c.waitCommand(OMX_CommandStateSet, OMX_StateExecuting));
	for (auto *header : headers)
		ASSERT_EQ(OMX_FillThisBuffer(h, header), OMX_ErrorNone);
	ASSERT_TRUE(c.waitFor([](const auto &rs) { return rs.size() > 8; }));

	EXPECT_EQ(c.freeHandle(), OMX_ErrorNone);
	std::this_thread::sleep_for(kQuiet);
	EXPECT_EQ(c.lateCallbacks(), 0);
}

TEST(OmxCoreDeinit, TakesDownTheHandlesLeftAndRefusesThemAfterwards)
{
	ASSERT_EQ(OMX_Init(), OMX_ErrorNone);
	OmxTestClient c("OMX.TI.VPSSM3.VFCC");
	OMX_HANDLETYPE h = c.handle();
	shrinkVideoPorts(c, { 0 });
	c.onFillDone = [h](OMX_BUFFERHEADERTYPE *b) { OMX_FillThisBuffer(h, b); };
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateIdle, nullptr), OMX_ErrorNone);
	std::vector<OMX_BUFFERHEADERTYPE *> headers(c.port(0).nBufferCountActual);
	for (auto &header : headers)
		ASSERT_EQ(OMX_AllocateBuffer(h, &header, 0, nullptr, c.port(0).nBufferSize),
			  OMX_ErrorNone);
	ASSERT_TRUE(c.waitCommand(OMX_CommandStateSet, OMX_StateIdle));
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateExecuting, nullptr),
		  OMX_ErrorNone);
	ASSERT_TRUE(c.waitCommand(OMX_CommandStateSet, OMX_StateExecuting));
	for (auto *header : headers)
		ASSERT_EQ(OMX_FillThisBuffer(h, header), OMX_ErrorNone);
	ASSERT_TRUE(c.waitFor([](const auto &rs) { return rs.size() > 4; }));

	EXPECT_EQ(OMX_Deinit(), OMX_ErrorNone);
	size_t seen = c.records().size();
	std::this_thread::sleep_for(kQuiet);
	EXPECT_EQ(c.records().size(), seen);
	EXPECT_EQ(c.freeHandle(), OMX_ErrorBadParameter);
}

TEST_F(OmxCore, ParametersChangeInLoadedOnlyAndConfigurationsAnyTime)
{
	OmxTestClient c("OMX.TI.VPSSM3.VFCC");
	OMX_HANDLETYPE h = c.handle();
	shrinkVideoPorts(c, { 0 });
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateIdle, nullptr), OMX_ErrorNone);
	std::vector<OMX_BUFFERHEADERTYPE *> headers(c.port(0).nBufferCountActual);
	for (auto &header : headers)
		ASSERT_EQ(OMX_AllocateBuffer(h, &header, 0, nullptr, c.port(0).nBufferSize),
			  OMX_ErrorNone);
	ASSERT_TRUE(c.waitCommand(OMX_CommandStateSet, OMX_StateIdle));

	OMX_PARAM_PORTDEFINITIONTYPE def = c.port(0);
	EXPECT_EQ(OMX_SetParameter(h, OMX_IndexParamPortDefinition, &def),
		  OMX_ErrorIncorrectStateOperation);
	auto skip = OmxTestClient::blank<OMX_CONFIG_VFCC_FRAMESKIP_INFO>(0);
	skip.frameSkipMask = 0x2AAAAAAA;
	EXPECT_EQ(OMX_SetConfig(h, OMX_TI_IndexConfigVFCCFrameSkip, &skip), OMX_ErrorNone);
	/* A buffer the component does not hold may not be given twice or freed wrongly. */
	EXPECT_EQ(OMX_FreeBuffer(h, 3, headers[0]), OMX_ErrorBadPortIndex);
}

/* ---- read, change one field, set: the rest stays ------------------------ */

struct KeepCase {
	const char *component;
	OMX_INDEXTYPE index;
	bool config;
	OMX_U32 port;
	size_t size;
	std::function<void(void *)> change;
	std::function<void(const void *before, const void *after)> check;
};

template <typename T>
KeepCase keep(const char *component, OMX_INDEXTYPE index, bool config, OMX_U32 port,
	      std::function<void(T &)> change, std::function<void(const T &, const T &)> check)
{
	return { component,
		 index,
		 config,
		 port,
		 sizeof(T),
		 [change](void *r) { change(*static_cast<T *>(r)); },
		 [check](const void *b, const void *a) {
			 check(*static_cast<const T *>(b), *static_cast<const T *>(a));
		 } };
}

std::vector<KeepCase> keepCases()
{
	return {
		keep<OMX_PARAM_PORTDEFINITIONTYPE>(
			"OMX.TI.VPSSM3.VFCC", OMX_IndexParamPortDefinition, false, 0,
			[](auto &r) { r.nBufferCountActual = 6; },
			[](const auto &b, const auto &a) {
				EXPECT_EQ(a.nBufferCountActual, 6u);
				EXPECT_EQ(a.format.video.nFrameWidth, b.format.video.nFrameWidth);
				EXPECT_EQ(a.format.video.eColorFormat, b.format.video.eColorFormat);
				EXPECT_EQ(a.nBufferSize, b.nBufferSize);
			}),
		keep<OMX_VIDEO_PARAM_PROFILELEVELTYPE>(
			"OMX.TI.DUCATI.VIDENC", OMX_IndexParamVideoProfileLevelCurrent, false, 1,
			[](auto &r) { r.eLevel = OMX_VIDEO_AVCLevel42; },
			[](const auto &b, const auto &a) {
				EXPECT_EQ(a.eLevel, static_cast<OMX_U32>(OMX_VIDEO_AVCLevel42));
				EXPECT_EQ(a.eProfile, b.eProfile);
			}),
		keep<OMX_VIDEO_PARAM_STATICPARAMS>(
			"OMX.TI.DUCATI.VIDENC", OMX_TI_IndexParamVideoStaticParams, false, 1,
			[](auto &r) { r.videoStaticParams.naluPresentMaskIDRPicture |= 0x180; },
			[](const auto &b, const auto &a) {
				EXPECT_EQ(a.videoStaticParams.naluPresentMaskIDRPicture,
					  b.videoStaticParams.naluPresentMaskIDRPicture | 0x180);
				EXPECT_EQ(a.videoStaticParams.entropyCodingMode,
					  b.videoStaticParams.entropyCodingMode);
				EXPECT_EQ(a.videoStaticParams.naluPresentMaskNonIntraPicture,
					  b.videoStaticParams.naluPresentMaskNonIntraPicture);
			}),
		keep<OMX_AUDIO_PARAM_AACPROFILETYPE>(
			"OMX.TI.DSP.AUDENC", OMX_IndexParamAudioAac, false, 1,
			[](auto &r) { r.nBitRate = 192000; },
			[](const auto &b, const auto &a) {
				EXPECT_EQ(a.nBitRate, 192000u);
				EXPECT_EQ(a.eAACProfile, b.eAACProfile);
				EXPECT_EQ(a.nSampleRate, b.nSampleRate);
			}),
		keep<OMX_PARAM_VFCC_HWPORT_PROPERTIES>(
			"OMX.TI.VPSSM3.CTRL.TVP", OMX_TI_IndexParamVFCCHwPortProperties, false, 0,
			[](auto &r) { r.nMaxHeight = 540; },
			[](const auto &b, const auto &a) {
				EXPECT_EQ(a.nMaxHeight, 540u);
				EXPECT_EQ(a.nMaxWidth, b.nMaxWidth);
				EXPECT_EQ(a.eVifMode, b.eVifMode);
			}),
		keep<OMX_CONFIG_VIDCHANNEL_RESOLUTION>(
			"OMX.TI.VPSSM3.VFPC.DEIHDUALOUT", OMX_TI_IndexConfigVidChResolution, true,
			0, [](auto &r) { r.FrmStartX = 8; },
			[](const auto &b, const auto &a) {
				EXPECT_EQ(a.FrmStartX, 8u);
				EXPECT_EQ(a.eDir, OMX_DirInput);
				EXPECT_EQ(a.Frm0Pitch, b.Frm0Pitch);
			}),
		keep<OMX_PARAM_VFDC_DRIVERINSTID>(
			"OMX.TI.VPSSM3.CTRL.DC", OMX_TI_IndexParamVFDCDriverInstId, false, 0,
			[](auto &r) { r.eDispVencMode = OMX_DC_MODE_720P_60; },
			[](const auto &b, const auto &a) {
				EXPECT_EQ(a.eDispVencMode, OMX_DC_MODE_720P_60);
				EXPECT_EQ(a.nDrvInstID, b.nDrvInstID);
			}),
	};
}

TEST_F(OmxCore, ReadThenSetKeepsWhatIsNotChanged)
{
	for (const KeepCase &k : keepCases()) {
		SCOPED_TRACE(k.component);
		OmxTestClient c(k.component);
		OMX_HANDLETYPE h = c.handle();
		auto get = [&](std::vector<uint8_t> &r) {
			r.assign(k.size, 0);
			OMX_U32 size = static_cast<OMX_U32>(k.size);
			memcpy(r.data(), &size, 4);
			r[4] = 1;
			r[5] = 1;
			memcpy(r.data() + 8, &k.port, 4);
			return k.config ? OMX_GetConfig(h, k.index, r.data())
					: OMX_GetParameter(h, k.index, r.data());
		};
		std::vector<uint8_t> before, changed, after;
		ASSERT_EQ(get(before), OMX_ErrorNone);
		changed = before;
		k.change(changed.data());
		OMX_ERRORTYPE err = k.config ? OMX_SetConfig(h, k.index, changed.data())
					     : OMX_SetParameter(h, k.index, changed.data());
		ASSERT_EQ(err, OMX_ErrorNone);
		after = changed;
		ASSERT_EQ(k.config ? OMX_GetConfig(h, k.index, after.data())
				   : OMX_GetParameter(h, k.index, after.data()),
			  OMX_ErrorNone);
		k.check(before.data(), after.data());
	}
}

} // namespace
