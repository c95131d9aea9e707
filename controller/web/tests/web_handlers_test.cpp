/* Each handler's arguments, the requests it sends and the status page. */
#include <gtest/gtest.h>

#include <stdint.h>

#include "WebPagesText.h"
#include "WebTestBed.h"

namespace
{

typedef std::vector<uint16_t> Fields;

// The expectation for a handler that sends exactly one request.
std::vector<Fields> one(const Fields &fields)
{
	return std::vector<Fields>(1, fields);
}

class WebHandlers : public ::testing::Test
{
protected:
	// A failed assertion in SetUp keeps the test body from running against a bed without a server.
	void SetUp() override { ASSERT_TRUE(bed.ready()); }

	/*
	 * GETs `target` and checks the page; returns the fields of the one
	 * request it made `task` receive, or nothing when none arrived.
	 */
	std::vector<Fields> requestsOf(const char *task, const std::string &target,
				       const std::string &expectedPage)
	{
		// Stubs keep their whole history, so only the requests after this count belong to this
		// GET.
		size_t before = bed.task(task)->Requests().size();
		HttpReply reply = bed.get(target);
		EXPECT_EQ(200, reply.status);
		EXPECT_EQ(expectedPage, reply.body);
		std::vector<StubRequest> all = bed.task(task)->Requests();
		std::vector<Fields> sent;
		for (size_t i = before; i < all.size(); i++)
			sent.push_back(all[i].fields);
		return sent;
	}

	WebTestBed bed;
};

struct ArgCase {
	const char *query;
	/* Empty: refused, nothing sent. */
	Fields sent;
};

TEST_F(WebHandlers, StreamStartsOrStopsAsAsked)
{
	// From these cases: the second field is 1 for audio, 2 for video and 3 for both. The first
	// field is 1 for start and 2 for stop. A start with an unknown word acts as a stop of both.
	// When start and stop are both given, start wins. Empty values and a bare "stop" are refused.
	const ArgCase cases[] = {
		{ "?start=video", { 1, 2 } },
		{ "?start=audio", { 1, 1 } },
		{ "?start=both", { 1, 3 } },
		{ "?start=1", { 1, 3 } },
		{ "?start=xyz", { 2, 3 } },
		{ "?stop=1", { 2, 3 } },
		{ "?stop=0", { 2, 3 } },
		{ "?start=video&stop=1", { 1, 2 } },
		{ "", {} },
		{ "?start=&stop=", {} },
		{ "?stop", {} },
	};
	for (const ArgCase &c : cases) {
		SCOPED_TRACE(c.query);
		auto sent = requestsOf("tStreamAppTask", std::string("/stream") + c.query,
				       c.sent.empty() ? page::kWebApiError : page::kCompleted);
		if (c.sent.empty())
			EXPECT_TRUE(sent.empty());
		else
			EXPECT_EQ(one(c.sent), sent);
	}
}

TEST_F(WebHandlers, SnapshotChecksSlotAndScaleBeforeSending)
{
	// Slot defaults to 1 and scale to 4. Slot may be 1 to 10 and scale 1 to 8. Digits followed by
	// junk keep the number, as "3xyz" gives 3, and "%2B" decodes to a leading '+' that is
	// accepted. Zero, negative, empty or non-numeric values send nothing.
	const ArgCase cases[] = {
		{ "", { 1, 4 } },
		{ "?slot=10&scale=1", { 10, 1 } },
		{ "?scale=8", { 1, 8 } },
		{ "?slot=3xyz", { 3, 4 } },
		{ "?slot=%2B5", { 5, 4 } },
		{ "?slot=11", {} },
		{ "?scale=9", {} },
		{ "?slot=0", {} },
		{ "?scale=0", {} },
		{ "?slot=-1", {} },
		{ "?slot=abc", {} },
		{ "?slot=", {} },
		/* Would be slot 1 once cut to 16 bits, or 64 bits. */
		{ "?slot=65537", {} },
		{ "?slot=4294967297", {} },
		{ "?slot=18446744073709551617", {} },
	};
	for (const ArgCase &c : cases) {
		SCOPED_TRACE(c.query);
		auto sent = requestsOf("tVideoPhalTask", std::string("/snapshot") + c.query,
				       c.sent.empty() ? page::kWebApiError : page::kCompleted);
		if (c.sent.empty())
			EXPECT_TRUE(sent.empty());
		else
			EXPECT_EQ(one(c.sent), sent);
	}
}

TEST_F(WebHandlers, FetchTakesASnapshotAndReturnsTheSlotFile)
{
	// The length is given explicitly, so the NUL and the bytes after it stay in; this checks that
	// the file is sent by size and not by strlen.
	const std::string jpeg("\xff\xd8 slot sixteen \0 \xff\xd9", 20);
	bed.writeFile("/mnt/zol/snapshots/slot16.jpg", jpeg);
	bed.writeFile("/mnt/zol/snapshots/slot2.jpg", "");

	// Fetch accepts slot 16, although /snapshot refuses anything above 10, and uses the default
	// scale 4.
	EXPECT_EQ(one({ 16, 4 }), requestsOf("tVideoPhalTask", "/snapit/slot16.jpg", jpeg));
	// A missing slot file gives the file-not-found page and an empty one the file-error page, both
	// with status 200.
	EXPECT_EQ(one({ 1, 4 }),
		  requestsOf("tVideoPhalTask", "/snapit/slot1.jpg", page::kFileNotFound));
	EXPECT_EQ(64u, page::kFileNotFound.size());
	EXPECT_EQ(one({ 2, 4 }),
		  requestsOf("tVideoPhalTask", "/snapit/slot2.jpg", page::kFileError));
}

TEST_F(WebHandlers, VideoTakesOnlyListedFormatsAndResolutions)
{
	// Fields are format code, width, height, qualifier and rate. The format codes seen here are
	// svideo 1, composite 2, component 3, vga 4, wxga 7, dvi 8 and hdmi 9. Interlaced resolutions
	// send qualifier 2 and progressive ones 1. Names are case-sensitive, both arguments are
	// required, and unlisted resolutions are refused.
	const ArgCase cases[] = {
		{ "?format=composite&resolution=pal-bghid", { 2, 720, 576, 2, 30 } },
		{ "?format=svideo&resolution=ntsc", { 1, 720, 480, 1, 30 } },
		{ "?format=dvi&resolution=pal-m", { 8, 720, 480, 1, 30 } },
		{ "?format=hdmi&resolution=1920x1080i@30", { 9, 1920, 1080, 2, 30 } },
		{ "?format=vga&resolution=800x600p@30", { 4, 800, 600, 1, 30 } },
		{ "?format=component&resolution=720x576i@25", { 3, 720, 576, 2, 25 } },
		{ "?format=wxga&resolution=1280x768p@30", { 7, 1280, 768, 1, 30 } },
		{ "?format=HDMI&resolution=ntsc", {} },
		{ "?format=hdmi&resolution=NTSC", {} },
		{ "?format=hdmi&resolution=1280x720p@60", {} },
		{ "?format=hdmi&resolution=1280x720p@30x", {} },
		{ "?format=hdmi", {} },
		{ "?resolution=ntsc", {} },
		{ "?format=&resolution=ntsc", {} },
	};
	for (const ArgCase &c : cases) {
		SCOPED_TRACE(c.query);
		auto sent = requestsOf("tVideoPhalTask", std::string("/video") + c.query,
				       c.sent.empty() ? page::kWebApiError : page::kCompleted);
		if (c.sent.empty())
			EXPECT_TRUE(sent.empty());
		else
			EXPECT_EQ(one(c.sent), sent);
	}
}

TEST_F(WebHandlers, UtilSetsOnlyWellFormedDatesWithoutAShell)
{
	// This date is 21 characters long; one more character makes it refused.
	const std::string date21 = "2024.01.02-03:04:05.1";
	struct DateCase {
		std::string query;
		bool accepted;
	} cases[] = {
		{ "?date=" + date21, true },	{ "?date=" + date21 + "2", false },
		{ "?date=-s2024", false },	{ "?date=2024%2001", false },
		{ "?date=2024;reboot", false }, { "?date=$(reboot)", false },
		{ "?date=&input=on", false },
	};

	bed.writeFile("/sys/bus/i2c/devices/2-0020/io_reg19", "unset");
	for (const DateCase &c : cases) {
		SCOPED_TRACE(c.query);
		size_t before = bed.standinCalls().size();
		HttpReply reply = bed.get("/util" + c.query);
		EXPECT_EQ(c.accepted ? page::kCompleted : page::kWebApiError, reply.body);
		std::vector<std::string> calls = bed.standinCalls();
		ASSERT_EQ(before + (c.accepted ? 1 : 0), calls.size());
		if (c.accepted) {
			EXPECT_EQ("date " + date21, calls.back());
		}
	}
	// No refused request touched the register, not even the one that also carried input=on.
	EXPECT_EQ("unset", bed.readFile("/sys/bus/i2c/devices/2-0020/io_reg19"));
}

TEST_F(WebHandlers, UtilSwitchesTheInputPort)
{
	const char *reg = "/sys/bus/i2c/devices/2-0020/io_reg19";
	bed.writeFile(reg, "unset");

	// An unknown input value still answers completed but writes nothing; a request without any
	// argument is an error.
	EXPECT_EQ(page::kCompleted, bed.get("/util?input=maybe").body);
	EXPECT_EQ("unset", bed.readFile(reg));
	EXPECT_EQ(page::kCompleted, bed.get("/util?input=on").body);
	EXPECT_EQ("0x83", bed.readFile(reg));
	EXPECT_EQ(page::kCompleted, bed.get("/util?input=off").body);
	EXPECT_EQ("0x03", bed.readFile(reg));
	EXPECT_EQ(page::kWebApiError, bed.get("/util").body);
}

TEST_F(WebHandlers, RebootPutsTheChosenImageInPlaceThenAsksForTheReboot)
{
	const char *staged = "/mnt/zol/upgrade/.upgrade.d/vyn-avb.tar.gz";
	bed.writeFile("/mnt/zol/upgrade/.previous.d/vyn-avb.tar.gz", "previous image");
	bed.writeFile("/mnt/zol/upgrade/.factory.d/vyn-avb.tar.gz", "factory image");
	const Fields reboot = { 1, 0, 0, 0, 0 };

	// An unknown image name still asks for the reboot but stages nothing.
	EXPECT_EQ(one(reboot),
		  requestsOf("tAdminAppTask", "/reboot?image=bogus", page::kCompleted));
	EXPECT_FALSE(bed.exists(staged));
	EXPECT_EQ(one(reboot), requestsOf("tAdminAppTask", "/reboot", page::kCompleted));
	EXPECT_FALSE(bed.exists(staged));

	EXPECT_EQ(one(reboot),
		  requestsOf("tAdminAppTask", "/reboot?image=previous", page::kCompleted));
	EXPECT_EQ("previous image", bed.readFile(staged));

	bed.remove(staged);
	EXPECT_EQ(one(reboot),
		  requestsOf("tAdminAppTask", "/reboot?image=factory", page::kCompleted));
	EXPECT_EQ("factory image", bed.readFile(staged));
	// Only the factory image needs its partition mounted, and it is unmounted after the copy; the
	// previous image is copied without any mount.
	std::vector<std::string> calls = bed.standinCalls();
	ASSERT_EQ(2u, calls.size());
	EXPECT_EQ("mount -t ext3 " + bed.host("/dev/mmcblk0p7") + " " +
			  bed.host("/mnt/zol/upgrade/.factory.d"),
		  calls[0]);
	EXPECT_EQ("umount " + bed.host("/mnt/zol/upgrade/.factory.d"), calls[1]);
}

TEST_F(WebHandlers, RebootAnswersEvenWhenTheAdminTaskDoesNot)
{
	// The stub records the request but never answers, yet the handler still returns the completed
	// page.
	bed.task("tAdminAppTask")->silent = true;
	EXPECT_EQ(one({ 1, 0, 0, 0, 0 }), requestsOf("tAdminAppTask", "/reboot", page::kCompleted));
}

/* The identity record: serial number at 8, first MAC address at 24. */
std::string eeprom(const std::string &serial, const uint8_t mac[6])
{
	// The image starts zeroed, so a shorter serial number ends at the first NUL after it.
	std::string image(32768, '\0');
	const uint8_t magic[4] = { 0x0c, 0x0f, 0xfe, 0xe0 };
	image.replace(0, 4, (const char *)magic, 4);
	image.replace(8, serial.size(), serial);
	image.replace(24, 6, (const char *)mac, 6);
	return image;
}

const char kStatusHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><root><vynavb><status>"
			   "<type>VYN-ORB</type><version>v1.1.108</version>";

std::string statusPage(const std::string &serial, const std::string &temperature,
		       const std::string &mac, const std::string &input, const std::string &stream)
{
	return kStatusHead +
	       ("<serialNo>" + serial + "</serialNo><temperature>" + temperature +
		"</temperature><macAddress>" + mac + "</macAddress><inputInfo>" + input +
		"</inputInfo><streamInfo>" + stream + "</streamInfo></status></vynavb></root>\n");
}

const char kEeprom[] = "/sys/bus/i2c/devices/1-0050/eeprom";
const char kTemperature[] = "/sys/bus/i2c/devices/1-004c/temperature";
const char kStreamLed[] = "/sys/class/gpio/gpio26/value";

TEST_F(WebHandlers, StatusPageFromTheBoardAndTheVideoTask)
{
	const uint8_t mac[6] = { 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e };
	bed.writeFile(kEeprom, eeprom("ZOL-0001", mac));
	bed.writeFile(kTemperature, "45\n");
	bed.writeFile(kStreamLed, "1\n");

	HttpReply reply = bed.get("/status");
	EXPECT_EQ(200, reply.status);
	// The trailing newline of the temperature is dropped, and the MAC bytes appear as upper-case
	// hex joined by colons. The input text comes from the stub's defaults: format 9, 1280x720,
	// qualifier 1 and 30 Hz give "hdmi: 1280x720p@30". An LED value of 1 gives "streaming: video".
	EXPECT_EQ(statusPage("ZOL-0001", "45", "00:1A:2B:3C:4D:5E", "hdmi: 1280x720p@30",
			     "streaming: video"),
		  reply.body);
	EXPECT_EQ(0u, reply.headers.count("content-type"));

	/* A full serial number has no terminator; odd bytes cannot break the page. */
	bed.writeFile(kEeprom, eeprom("<A&B>\x01\xe9-34567890", mac));
	bed.writeFile(kTemperature, "100");
	bed.writeFile(kStreamLed, "0\n");
	EXPECT_EQ(statusPage("&lt;A&amp;B&gt;?\?-34567890", "100", "00:1A:2B:3C:4D:5E",
			     "hdmi: 1280x720p@30", "not-streaming"),
		  bed.get("/status").body);
}

TEST_F(WebHandlers, StatusNamesTheInputAsTheVideoTaskReportsIt)
{
	// For composite and svideo, the sdp value picks the name: 14 pal-bghid, 4 pal-m, 0 ntsc, and
	// 255 unknown. Other formats print width x height, 'p' for qualifier 1 and 'i' for 0 or 2,
	// then the rate. Formats 0 and 10 print as unknown.
	struct InputCase {
		uint16_t format, width, height, qualifier, hertz, sdp;
		const char *info;
	} cases[] = {
		{ 2, 720, 576, 2, 30, 14, "composite: pal-bghid" },
		{ 2, 720, 480, 1, 30, 4, "composite: pal-m" },
		{ 1, 720, 480, 1, 30, 0, "svideo: ntsc" },
		{ 1, 720, 480, 1, 30, 255, "svideo: unknown" },
		{ 3, 720, 576, 2, 50, 255, "component: 720x576i@50" },
		{ 8, 1920, 1080, 1, 30, 0, "dvi: 1920x1080p@30" },
		{ 0, 1024, 768, 1, 30, 255, "unknown: 1024x768p@30" },
		{ 10, 640, 480, 0, 30, 255, "unknown: 640x480i@30" },
	};
	StubTask *video = bed.task("tVideoPhalTask");
	for (const InputCase &c : cases) {
		SCOPED_TRACE(c.info);
		video->format = c.format;
		video->horizontal = c.width;
		video->vertical = c.height;
		video->qualifier = c.qualifier;
		video->hertz = c.hertz;
		video->sdpStd = c.sdp;
		std::string body = bed.get("/status").body;
		EXPECT_NE(std::string::npos,
			  body.find(std::string("<inputInfo>") + c.info + "</inputInfo>"))
			<< body;
	}
}

TEST_F(WebHandlers, StatusTogglesTheStatusLed)
{
	bed.get("/status");
	bed.get("/status");
	bed.get("/status");
	std::vector<StubRequest> leds = bed.task("tLedPhalTask")->Requests();
	// Each status request sends one LED request; the second field alternates, starting at 2.
	ASSERT_EQ(3u, leds.size());
	EXPECT_EQ((Fields{ 2, 2 }), leds[0].fields);
	EXPECT_EQ((Fields{ 2, 1 }), leds[1].fields);
	EXPECT_EQ((Fields{ 2, 2 }), leds[2].fields);
}

TEST(WebHandlersAlone, TasksThatWereNotCreatedAreNotAddressed)
{
	/* Only the admin task: its id may well be the 0 of a failed name lookup. */
	WebTestBed bed({ "tAdminAppTask" });
	ASSERT_TRUE(bed.ready());
	bed.remove(kEeprom);
	bed.remove(kTemperature);
	bed.remove(kStreamLed);

	// With the board files missing, each value falls back to fixed text. There is no video task,
	// so inputInfo stays empty.
	EXPECT_EQ(statusPage("not-available   ", "not-available", "BB:AA:DD:BB:AA:DD", "",
			     "not-streaming"),
		  bed.get("/status").body);
	EXPECT_EQ(page::kWebApiError, bed.get("/stream?start=video").body);
	EXPECT_EQ(page::kWebApiError, bed.get("/snapshot").body);
	EXPECT_EQ(page::kWebApiError, bed.get("/video?format=hdmi&resolution=ntsc").body);
	// Without the video task, fetch answers 400 with the server-error page, while the other
	// handlers answer 200 with the webapi-error page.
	HttpReply reply = bed.get("/snapit/slot3.jpg");
	EXPECT_EQ(400, reply.status);
	EXPECT_EQ(page::kServerError, reply.body);
	// No handler above addressed the admin task, which is the only stub present.
	EXPECT_TRUE(bed.task("tAdminAppTask")->Requests().empty());

	/* A short EEPROM: the serial number cannot be read whole. */
	bed.writeFile(kEeprom, std::string(20, 'Z'));
	EXPECT_EQ(statusPage("not-available ", "not-available", "BB:AA:DD:BB:AA:DD", "",
			     "not-streaming"),
		  bed.get("/status").body);
}

TEST(WebHandlersAlone, RebootWithoutAdminTaskChangesNothing)
{
	WebTestBed bed({ "tVideoPhalTask" });
	ASSERT_TRUE(bed.ready());
	bed.writeFile("/mnt/zol/upgrade/.previous.d/vyn-avb.tar.gz", "previous image");
	// The handler refuses before copying, so the previous image is never staged.
	EXPECT_EQ(page::kWebApiError, bed.get("/reboot?image=previous").body);
	EXPECT_FALSE(bed.exists("/mnt/zol/upgrade/.upgrade.d/vyn-avb.tar.gz"));
}

} /* namespace */
