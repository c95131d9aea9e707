/* The HTTP API of a whole ctrld, with its real tasks, over a real socket. */
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>

#include "FreshNamespaces.h"
#include "WebCtrld.h"
#include "WebPagesText.h"

namespace
{

// Board-file paths as the device sees them; host() prefixes each with the tree's root.
const char kEeprom[] = "/sys/bus/i2c/devices/1-0050/eeprom";
const char kTemperature[] = "/sys/bus/i2c/devices/1-004c/temperature";
const char kStreamLed[] = "/sys/class/gpio/gpio26/value";
const char kStatusLed[] = "/sys/class/gpio/gpio28/value";
const char kFormatAttr[] = "/sys/bus/i2c/devices/2-0020/format";

// Builds the exact /status body, including the trailing newline, so tests compare whole pages.
std::string statusPage(const std::string &serial, const std::string &temperature,
		       const std::string &mac, const std::string &input, const std::string &stream)
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><root><vynavb><status>"
	       "<type>VYN-ORB</type><version>v1.1.108</version><serialNo>" +
	       serial + "</serialNo><temperature>" + temperature + "</temperature><macAddress>" +
	       mac + "</macAddress><inputInfo>" + input + "</inputInfo><streamInfo>" + stream +
	       "</streamInfo></status></vynavb></root>\n";
}

bool contains(const std::vector<std::string> &lines, const std::string &line)
{
	return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class WebSystem : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(inFreshNamespaces()) << kNeedsFreshNamespaces; }

	/*
	 * The media daemon's stand-in logs a datagram when it gets to it, which
	 * may be after the reply to the request that sent it.
	 */
	bool daemonGot(const std::string &line)
	{
		// Fails only after 5 s without the line.
		return WebCtrld::waitFor(
			[&] { return contains(ctrld.lines("/var/log/avpiped.log"), line); }, 5000);
	}

	// Each test gets a fresh tree and a fresh ctrld, stopped by the destructor when the test ends.
	WebCtrld ctrld;
};

TEST_F(WebSystem, StatusPageFromTheBoardFiles)
{
	// A zeroed 32768-byte image with the 12-byte serial at offset 8 and the six MAC bytes at
	// offset 24.
	std::string image(32768, '\0');
	image.replace(8, 12, "ZOL-SYS-0042");
	const char mac[] = { 0x00, 0x50, (char)0xc2, 0x12, 0x34, 0x56 };
	image.replace(24, 6, mac, 6);
	ctrld.writeFile(kEeprom, image);
	ctrld.writeFile(kTemperature, "45\n");
	ASSERT_TRUE(ctrld.start());

	/* The receiver's driver reads back the input type it was given. */
	ctrld.writeFile(kFormatAttr, "hdmi\n");
	HttpReply reply = ctrld.get("/status");
	EXPECT_EQ(200, reply.status);
	// The MAC is expected as uppercase hex pairs joined by colons, and the temperature loses its
	// newline.
	EXPECT_EQ(statusPage("ZOL-SYS-0042", "45", "00:50:C2:12:34:56", "hdmi: 1280x720p@30",
			     "not-streaming"),
		  reply.body);
	// The status LED reads 1 after the first request and 0 after the second.
	EXPECT_EQ("1\n", ctrld.readFile(kStatusLed));
	ctrld.get("/status");
	EXPECT_EQ("0\n", ctrld.readFile(kStatusLed));
}

TEST_F(WebSystem, StatusPageWithoutTheBoardFiles)
{
	ctrld.remove(kEeprom);
	ctrld.remove(kTemperature);
	ctrld.remove(kStreamLed);
	ASSERT_TRUE(ctrld.start());

	ctrld.writeFile(kFormatAttr, "composite\n");
	ctrld.writeFile("/sys/bus/i2c/devices/2-0028/sdp_reg52", "0e\n");
	// Without an EEPROM the serial is "not-available" padded with three spaces to 16 characters,
	// the temperature is not-available and the MAC is a fixed value; register value 0e is expected
	// to give pal-bghid.
	EXPECT_EQ(statusPage("not-available   ", "not-available", "BB:AA:DD:BB:AA:DD",
			     "composite: pal-bghid", "not-streaming"),
		  ctrld.get("/status").body);
}

TEST_F(WebSystem, StreamStartsAndStopsTheScriptsAndTheDaemonsStreams)
{
	ASSERT_TRUE(ctrld.start());

	EXPECT_EQ(page::kCompleted, ctrld.get("/stream?start=both").body);
	EXPECT_EQ("1\n", ctrld.readFile(kStreamLed));
	EXPECT_TRUE(daemonGot("datagram 11 0 0 0 0 0 (24 bytes)"));
	EXPECT_TRUE(daemonGot("datagram 12 0 0 0 0 0 (24 bytes)"));
	EXPECT_TRUE(contains(ctrld.lines("/var/log/standin.log"),
			     "start-gstreamer 169.254.11.12 5700"));
	EXPECT_NE(std::string::npos,
		  ctrld.get("/status").body.find("<streamInfo>streaming: video</streamInfo>"));

	EXPECT_EQ(page::kCompleted, ctrld.get("/stream?stop=1").body);
	EXPECT_EQ("0\n", ctrld.readFile(kStreamLed));
	EXPECT_TRUE(daemonGot("datagram 20 0 0 0 0 0 (24 bytes)"));
	EXPECT_TRUE(daemonGot("datagram 21 0 0 0 0 0 (24 bytes)"));
	std::vector<std::string> scripts = ctrld.lines("/var/log/standin.log");
	// The stop script is logged with a trailing space and no arguments.
	EXPECT_EQ("stop-gstreamer ", scripts.back());

	EXPECT_EQ(page::kCompleted, ctrld.get("/stream?start=video").body);
	// A video-only start runs its own script with the same address and port.
	EXPECT_EQ("start-gstreamer-video 169.254.11.12 5700",
		  ctrld.lines("/var/log/standin.log").back());
}

TEST_F(WebSystem, SnapitReturnsTheSlotFileTheDaemonWrote)
{
	ASSERT_TRUE(ctrld.start());

	HttpReply reply = ctrld.get("/snapit/slot3.jpg");
	EXPECT_EQ(200, reply.status);
	EXPECT_TRUE(
		contains(ctrld.lines("/var/log/avpiped.log"), "datagram 13 3 0 0 0 0 (24 bytes)"));
	std::string file = ctrld.readFile("/mnt/zol/snapshots/slot3.jpg");
	ASSERT_GT(file.size(), 2u);
	// FF D8 is the JPEG start-of-image marker.
	EXPECT_EQ("\xff\xd8", file.substr(0, 2));
	EXPECT_EQ(file, reply.body);

	EXPECT_EQ(file, ctrld.get("/snapshots/slot3.jpg").body);
	// Slot 4 was never snapped, so its file is missing; slot 17 is refused with the server-error
	// page.
	EXPECT_EQ(page::kFileNotFound, ctrld.get("/snapshots/slot4.jpg").body);
	EXPECT_EQ(page::kServerError, ctrld.get("/snapit/slot17.jpg").body);
}

TEST_F(WebSystem, VideoSavesTheInputTypeAndTheResolution)
{
	ctrld.writeFile("/properties.txt", "app.task.fan=true\n");
	ASSERT_TRUE(ctrld.start());

	EXPECT_EQ(page::kCompleted,
		  ctrld.get("/video?format=component&resolution=720x576i@25").body);
	// The properties are saved after the reply, hence the wait; the unrelated app.task.fan line
	// must survive the save.
	EXPECT_TRUE(WebCtrld::waitFor(
		[&] {
			std::vector<std::string> props = ctrld.lines("/properties.txt");
			return contains(props, "video.input.format=component") &&
			       contains(props, "video.input.resolution=720x576i@25");
		},
		5000));
	EXPECT_TRUE(contains(ctrld.lines("/properties.txt"), "app.task.fan=true"));
}

TEST_F(WebSystem, UploadsAndTheirRefusals)
{
	ctrld.writeFile("/mnt/zol/secret.txt", "kept");
	ASSERT_TRUE(ctrld.start());
	const unsigned short port = WebCtrld::kPort;

	EXPECT_EQ(200, httpRequest(port, "PUT", "/fw.bin", "image").status);
	EXPECT_EQ("image", ctrld.readFile("/mnt/zol/uploads/fw.bin"));
	// A second upload under an existing name is refused, and the first content stays.
	HttpReply reply = httpRequest(port, "PUT", "/fw.bin", "other");
	EXPECT_EQ(403, reply.status);
	EXPECT_EQ(page::kFileExists, reply.body);
	EXPECT_EQ("image", ctrld.readFile("/mnt/zol/uploads/fw.bin"));

	reply = httpRequest(port, "PUT", "/../secret.txt", "overwritten");
	EXPECT_EQ(500, reply.status);
	EXPECT_EQ("kept", ctrld.readFile("/mnt/zol/secret.txt"));
	// Climbing out of the tree is refused both on upload (500) and on download (not found).
	EXPECT_EQ(page::kFileNotFound, ctrld.get("/snapshots/slot/../../secret.txt").body);

	{
		HttpConnection uploader;
		ASSERT_TRUE(uploader.open(port));
		// The head announces 100 bytes but only 4 follow, so the upload stays open.
		ASSERT_TRUE(uploader.send(HttpConnection::head("PUT", "/part.bin", 100) + "half"));
		EXPECT_TRUE(WebCtrld::waitFor([&] { return ctrld.get("/status").status == 503; },
					      2000));
		// While an upload is open, other requests get 503 with the busy page.
		EXPECT_EQ(page::kBusy, ctrld.get("/status").body);
	}
	// Once uploader goes out of scope, ctrld must serve again within 5 s.
	EXPECT_TRUE(WebCtrld::waitFor([&] { return ctrld.get("/snapit").status == 200; }, 5000));
	// readFile also gives "" for a missing file, so this holds whether the aborted part was left
	// empty or removed.
	EXPECT_EQ("", ctrld.readFile("/mnt/zol/uploads/part.bin"));
	// The same name is accepted again after the aborted upload.
	EXPECT_EQ(200, httpRequest(port, "PUT", "/part.bin", "whole").status);
	EXPECT_EQ("whole", ctrld.readFile("/mnt/zol/uploads/part.bin"));
}

} /* namespace */
