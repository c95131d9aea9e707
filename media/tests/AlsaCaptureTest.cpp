/*
 * ALSA capture against the board's ALSA configuration (real libasound and
 * the board tree's capture plugin): the three capture devices play the
 * board tree's test tones at the rate of their sample clock.
 */
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "audio.h"

namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Each tone file must be exactly this long, and each read must fill exactly this many bytes.
constexpr OMX_U32 kBufferSize = 4096; /* 1024 frames of 2 × 16 bits */

/* One board tree for the suite, laid out as the daemons see it. */
std::string gBoardTree;

// A file that cannot be opened gives an empty vector, so callers fail on the size check instead of
// throwing.
std::vector<unsigned char> toneFile(const char *name)
{
	std::ifstream in(gBoardTree + "/usr/share/sounds/zol/" + name, std::ios::binary);
	return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

class MediaAlsaCapture : public ::testing::Test
{
protected:
	// The tree and the ALSA configuration path are set up before any test opens a device, so
	// libasound reads the board's asound.conf. An assertion failing here leaves gBoardTree empty.
	static void SetUpTestSuite()
	{
		char tmpl[] = "/tmp/media-alsa-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		gBoardTree = tmpl;
		std::string mkboard = std::string(ZOL_SOURCE_DIR) + "/platform/board/mkboard " +
				      gBoardTree + " " + ZOL_BINARY_DIR;
		ASSERT_EQ(system(mkboard.c_str()), 0);
		setenv("ALSA_CONFIG_PATH", (gBoardTree + "/etc/asound.conf").c_str(), 1);
	}

	static void TearDownTestSuite()
	{
		// An empty name means mkdtemp failed, so there is nothing to remove.
		if (!gBoardTree.empty()) {
			EXPECT_EQ(system(("rm -rf " + gBoardTree).c_str()), 0);
		}
	}

	void SetUp() override
	{
		// This is reset in each test because DeviceThatCannotOpenFails points ZOL_ROOT at a
		// missing tree. Setting gAdminCmd to -1 means no switch is pending, which ShootALSA
		// depends on.
		setenv("ZOL_ROOT", gBoardTree.c_str(), 1);
		gAdminCmd = -1;
		def.nBufferSize = kBufferSize;
		client.pInPortDef = &def;
		client.nChannels = 2;
		header.pBuffer = buffer.data();
		header.nAllocLen = kBufferSize;
	}

	// The device is closed after every case, so a record_handle never carries over into the next
	// one.
	void TearDown() override { CloseAudioDriver(); }

	/* One capture read; returns the frames and the bytes read. */
	int read(std::vector<unsigned char> *bytes = nullptr)
	{
		// Both fields are seeded with values a good read never leaves, so the checks show that the
		// read itself set them: nFilledLen becomes 4096 and nOffset becomes 0.
		header.nFilledLen = 0;
		header.nOffset = 7;
		// A read returns 1024 when it succeeds, 0 after an overrun, and a negative value once
		// ShootALSA has dropped the device.
		int frames = static_cast<int>(AAC_Read_InputData(&client, &header));
		if (bytes)
			bytes->assign(buffer.begin(), buffer.end());
		return frames;
	}

	OMX_PARAM_PORTDEFINITIONTYPE def = {};
	AENC_Client client = {};
	std::vector<unsigned char> buffer = std::vector<unsigned char>(kBufferSize);
	OMX_BUFFERHEADERTYPE header = {};
};

struct SourceCase {
	int audioType;
	const char *tone;
};

class MediaAlsaSources : public MediaAlsaCapture, public ::testing::WithParamInterface<SourceCase>
{
};

// Types 1, 7 and 0 all expect the 984 Hz block, and type 2 expects the 516 Hz one. Each type is
// named by its number, so the names stay unique.
INSTANTIATE_TEST_SUITE_P(Devices, MediaAlsaSources,
			 ::testing::Values(SourceCase{ 1, "tone-984hz.raw" },
					   SourceCase{ 2, "tone-516hz.raw" },
					   SourceCase{ 7, "tone-984hz.raw" },
					   SourceCase{ 0, "tone-984hz.raw" }),
			 [](const ::testing::TestParamInfo<SourceCase> &info) {
				 return "Type" + std::to_string(info.param.audioType);
			 });

TEST_P(MediaAlsaSources, SourceTypeSelectsTheDeviceAndItsSamples)
{
	const SourceCase c = GetParam();
	std::vector<unsigned char> tone = toneFile(c.tone);
	ASSERT_EQ(tone.size(), kBufferSize);

	ASSERT_EQ(ConfigureAudioDriver(2, 48000, 1024, c.audioType), OMX_ErrorNone);
	ASSERT_NE(record_handle, nullptr);

	/* The first read is the tone block; the block then repeats. */
	for (int i = 0; i < 4; i++) {
		std::vector<unsigned char> bytes;
		// Every read equals the whole tone file, so the block repeats with no offset drift.
		ASSERT_EQ(read(&bytes), 1024);
		EXPECT_EQ(header.nFilledLen, kBufferSize);
		EXPECT_EQ(header.nOffset, 0u);
		EXPECT_EQ(bytes, tone) << "read " << i << " is not the " << c.tone << " block";
	}
}

TEST_F(MediaAlsaCapture, ReadsWaitForTheSampleClock)
{
	ASSERT_EQ(ConfigureAudioDriver(2, 48000, 1024, 1), OMX_ErrorNone);
	/* 24 periods of 1024 frames at 48000 Hz cannot come in under 512 ms. */
	auto start = Clock::now();
	// 24 × 1024 / 48000 is 512 ms, which leaves a 12 ms margin under the 500 ms bound.
	for (int i = 0; i < 24; i++)
		ASSERT_EQ(read(), 1024);
	EXPECT_GE(Clock::now() - start, 500ms) << "the device does not pace its reads";
}

TEST_F(MediaAlsaCapture, ReaderThatFallsBehindOverrunsAndRecovers)
{
	// Sleeping 450 ms is about 109 ms past the point where the ring is full, so the next read must
	// see an overrun.
	ASSERT_EQ(ConfigureAudioDriver(2, 48000, 1024, 2), OMX_ErrorNone);
	ASSERT_EQ(read(), 1024);
	/* The device buffer of 16384 frames holds 341 ms. */
	std::this_thread::sleep_for(450ms);
	testing::internal::CaptureStderr();
	EXPECT_EQ(read(), 0);
	std::string log = testing::internal::GetCapturedStderr();
	EXPECT_NE(log.find("overrun occurred()\n"), std::string::npos) << log;
	EXPECT_EQ(header.nFilledLen, 0u) << "the lost period goes to the encoder empty";

	/* Prepared again: reading goes on from the start of the tone. */
	std::vector<unsigned char> bytes;
	ASSERT_EQ(read(&bytes), 1024);
	EXPECT_EQ(header.nFilledLen, kBufferSize);
	// The type 2 device matches its tone from the first byte again, so the re-prepare restarted
	// the block.
	EXPECT_EQ(bytes, toneFile("tone-516hz.raw"));
}

TEST_F(MediaAlsaCapture, OverrunSwitchForcesOneOverrun)
{
	ASSERT_EQ(ConfigureAudioDriver(2, 48000, 1024, 1), OMX_ErrorNone);
	ASSERT_EQ(read(), 1024);
	std::string overrunSwitch = gBoardTree + "/tmp/alsa-overrun";
	// Writing '1' to this file makes the board's capture plugin force one overrun on the next
	// read. The plugin then deletes the file.
	std::ofstream(overrunSwitch).put('1');

	testing::internal::CaptureStderr();
	EXPECT_EQ(read(), 0);
	std::string log = testing::internal::GetCapturedStderr();
	EXPECT_NE(log.find("overrun occurred()\n"), std::string::npos) << log;
	EXPECT_NE(access(overrunSwitch.c_str(), F_OK), 0) << "the switch is taken once";
	// Once the switch is consumed, reads succeed again with no further overruns.
	for (int i = 0; i < 3; i++)
		EXPECT_EQ(read(), 1024);
}

TEST_F(MediaAlsaCapture, DeviceThatCannotOpenFails)
{
	// SetUp restores ZOL_ROOT for the next case.
	setenv("ZOL_ROOT", "/nonexistent-board", 1);
	EXPECT_EQ(ConfigureAudioDriver(2, 48000, 1024, 1), OMX_ErrorUndefined);
	EXPECT_EQ(record_handle, nullptr);
}

TEST_F(MediaAlsaCapture, ShootStopsTheDeviceOnlyWhileASwitchIsPending)
{
	ASSERT_EQ(ConfigureAudioDriver(2, 48000, 1024, 1), OMX_ErrorNone);

	/* No switch pending: a stray shot must not stop a device just reopened. */
	ShootALSA();
	EXPECT_EQ(read(), 1024);

	// ShootALSA drops the device only while this command is pending.
	gAdminCmd = ZOLCMD_SWITCH_AUDIO_COMPONENT;
	ShootALSA();
	int frames = read();
	EXPECT_LT(frames, 0) << "a read after the drop fails";
	EXPECT_EQ(header.nFilledLen, kBufferSize) << "the buffer still goes to the encoder whole";

	// The first call takes the pending switch: it clears gAdminCmd to -1 and closes the device. A
	// second call finds nothing pending.
	EXPECT_TRUE(AudioSwitchBegin());
	EXPECT_EQ(gAdminCmd.load(), -1);
	EXPECT_EQ(record_handle, nullptr);
	EXPECT_FALSE(AudioSwitchBegin());

	gAdminCmd = ZOLCMD_STOP_VIDEO_COMPONENT;
	EXPECT_FALSE(AudioSwitchBegin()) << "only a pending switch is taken";
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_STOP_VIDEO_COMPONENT);
}

TEST_F(MediaAlsaCapture, EverySpacerthReadIsFedTwice)
{
	ASSERT_EQ(ConfigureAudioDriver(2, 48000, 1024, 1), OMX_ErrorNone);

	std::vector<unsigned char> first, second;
	// The count starts one short of 2 × gKivAudioSpacer. The next read brings it to that multiple,
	// which sets gKivAudioInject and saves the block into gKivAudioSpacerBuffer.
	gKivAudioSpacerCount = 2 * gKivAudioSpacer - 1;
	ASSERT_EQ(read(&first), 1024);
	EXPECT_EQ(gKivAudioInject, 1);
	EXPECT_EQ(memcmp(gKivAudioSpacerBuffer, first.data(), first.size()), 0);

	/* Scribbled over: the repeat must come from the saved copy. */
	std::fill(buffer.begin(), buffer.end(), 0x5A);
	ASSERT_EQ(read(&second), 1024);
	EXPECT_EQ(gKivAudioInject, 0);
	EXPECT_EQ(second, first);
	EXPECT_EQ(gKivAudioSpacerCount, 2 * gKivAudioSpacer) << "the repeat is not a device read";

	// After the repeat, this is a fresh device read: the count rises to 2 × gKivAudioSpacer + 1
	// and nothing is injected.
	std::fill(buffer.begin(), buffer.end(), 0x5A);
	ASSERT_EQ(read(), 1024);
	EXPECT_EQ(gKivAudioSpacerCount, 2 * gKivAudioSpacer + 1);
	EXPECT_EQ(gKivAudioInject, 0);
}

} // namespace
