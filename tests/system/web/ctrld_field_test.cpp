/*
 * ctrld as the device runs it (detached, on a stock board tree) and as
 * hostile clients and local processes meet it: its logs, the board's
 * attributes, uploads, and the queues of its tasks.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "FreshNamespaces.h"
#include "WebCtrld.h"
#include "WebPagesText.h"

namespace
{

/* The device's queue ids of the tasks, all tasks enabled. */
const uint32_t kAdminTid = 0;
const uint32_t kVideoTid = 98307;
const uint32_t kLedTid = 131076;
const uint32_t kHttpdTid = 196614;

const uint16_t kSetLedsReq = 96;
const uint16_t kSetVideoResolutionReq = 104;
const uint16_t kSetLoggingModeReq = 112;

const char kFormatAttr[] = "/sys/bus/i2c/devices/2-0020/format";
const char kUploads[] = "/mnt/zol/uploads";

bool contains(const std::vector<std::string> &lines, const std::string &line)
{
	return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool startsAnyLine(const std::vector<std::string> &lines, const std::string &prefix)
{
	for (const std::string &line : lines) {
		if (line.compare(0, prefix.size(), prefix) == 0)
			return true;
	}
	return false;
}

class CtrldField : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(inFreshNamespaces()) << kNeedsFreshNamespaces; }

	/* Switches the stream log on, as the console's logging command does. */
	static void streamLogOn()
	{
		ASSERT_TRUE(WebCtrld::sendRaw(kAdminTid, kSetLoggingModeReq, kHttpdTid, kAdminTid,
					      { 1, 0 }));
	}

	/* Names in the upload directory, temporary files included. */
	static std::vector<std::string> names(const std::string &dir)
	{
		std::vector<std::string> all;
		DIR *d = opendir(dir.c_str());
		if (!d)
			return all;
		while (struct dirent *e = readdir(d)) {
			std::string name = e->d_name;
			if (name != "." && name != "..")
				all.push_back(name);
		}
		closedir(d);
		std::sort(all.begin(), all.end());
		return all;
	}
};

TEST_F(CtrldField, DetachedStartKeepsTheStreamLog)
{
	const std::vector<std::string> starts[] = { {}, { "--daemon" } };
	for (const auto &args : starts) {
		SCOPED_TRACE(args.empty() ? "no argument" : args[0]);
		WebCtrld ctrld;
		ASSERT_TRUE(ctrld.start(args));

		const std::string header = "TASKNAME                TID/PID     MSGQID    ";
		EXPECT_TRUE(WebCtrld::waitFor(
			[&] { return contains(ctrld.lines("/tmp/tib.log"), header); }, 10000));
		std::vector<std::string> log = ctrld.lines("/tmp/tib.log");
		ASSERT_FALSE(log.empty());
		EXPECT_EQ("start of tib", log.front());
		for (const char *line :
		     { "AdminAppTask created", "VideoPhalTask created", "HttpdAppTask created" })
			EXPECT_TRUE(contains(log, line)) << line;
		EXPECT_TRUE(startsAnyLine(log, "tStreamAppTask          229383/"));

		/* Switched on later, the log takes the lines of the tasks again. */
		streamLogOn();
		EXPECT_TRUE(WebCtrld::waitFor(
			[&] {
				ctrld.get("/status");
				return startsAnyLine(ctrld.lines("/tmp/tib.log"),
						     "CommObj::ReadReplyMsg(...) - returning");
			},
			10000));
	}
}

TEST_F(CtrldField, AttributeOpenedButNotWrittenKeepsItsText)
{
	const struct {
		const char *properties;
		/* A resolution request to the video task, when width is not 0. */
		uint16_t width, height, qualifier, rate;
		const char *format;
	} cases[] = {
		/* No receiver mode for 576 lines on HDMI: the name stays. */
		{ "video.input.resolution=720x576p@25\n", 0, 0, 0, 0, "hdmi" },
		{ "video.input.resolution=1280x720p@30\n", 0, 0, 0, 0, "digital-1280x720p@60" },
		{ "", 720, 576, 1, 25, "digital-1280x720p@60" },
		{ "", 1920, 1080, 1, 30, "digital-1920x1080p@60" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(std::string(c.properties) + std::to_string(c.height));
		WebCtrld ctrld;
		ctrld.writeFile("/properties.txt", c.properties);
		ASSERT_TRUE(ctrld.start());
		if (c.width) {
			ASSERT_TRUE(WebCtrld::sendRaw(kVideoTid, kSetVideoResolutionReq, kHttpdTid,
						      kVideoTid,
						      { c.width, c.height, c.qualifier, c.rate }));
			/* The task saves the resolution once it has switched. */
			std::string saved = "video.input.resolution=" + std::to_string(c.width) +
					    "x" + std::to_string(c.height) + "p@" +
					    std::to_string(c.rate);
			EXPECT_TRUE(WebCtrld::waitFor(
				[&] { return contains(ctrld.lines("/properties.txt"), saved); },
				10000));
		}
		EXPECT_EQ(c.format, ctrld.readFile(kFormatAttr));
	}
}

TEST_F(CtrldField, UploadsOnAStockBoard)
{
	WebCtrld ctrld;
	ctrld.remove(kUploads);
	ctrld.writeFile("/mnt/zol/outside.txt", "kept");
	ASSERT_TRUE(ctrld.start());

	/* The first upload makes the directory. */
	HttpReply first = httpRequest(WebCtrld::kPort, "PUT", "/fw.bin", "data");
	EXPECT_EQ(200, first.status);
	EXPECT_EQ(page::kCompleted, first.body);
	EXPECT_EQ("data", ctrld.readFile("/mnt/zol/uploads/fw.bin"));
	struct stat st;
	ASSERT_EQ(0, lstat(ctrld.host(kUploads).c_str(), &st));
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	EXPECT_EQ(0755u, st.st_mode & 07777);

	const std::string longName = "/" + std::string(40, 'n');
	const struct {
		std::string target;
		std::string body;
		int status;
		const std::string &page;
	} cases[] = {
		{ "/empty.txt", "", 200, page::kCompleted },
		{ "/empty.txt", "", 403, page::kFileExists },
		{ "/fw.bin", "", 403, page::kFileExists },
		{ "/nul%00.txt", "x", 500, page::kServerError },
		{ "/nul%00.txt", "", 500, page::kServerError },
		{ "/cr%0d.txt", "x", 500, page::kServerError },
		{ "/lf%0A.txt", "", 500, page::kServerError },
		{ "/a%2fb.txt", "x", 500, page::kServerError },
		{ "/a%2Fb.txt", "", 500, page::kServerError },
		{ "/../outside.txt", "x", 500, page::kServerError },
		{ "/../outside.txt", "", 500, page::kServerError },
		{ "/%2e%2e/outside.txt", "", 500, page::kServerError },
		{ longName, "x", 500, page::kServerError },
		{ longName, "", 500, page::kServerError },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.target + " with " + std::to_string(c.body.size()) + " bytes");
		HttpReply reply = httpRequest(WebCtrld::kPort, "PUT", c.target, c.body);
		EXPECT_TRUE(reply.answered);
		EXPECT_EQ(c.status, reply.status);
		EXPECT_EQ(c.page, reply.body);
	}

	EXPECT_EQ((std::vector<std::string>{ "empty.txt", "fw.bin" }), names(ctrld.host(kUploads)));
	EXPECT_EQ("", ctrld.readFile("/mnt/zol/uploads/empty.txt"));
	EXPECT_EQ("kept", ctrld.readFile("/mnt/zol/outside.txt"));
	EXPECT_EQ(200, ctrld.get("/snapit").status);
}

TEST_F(CtrldField, TricklingUploadIsAbortedAtItsDeadline)
{
	WebCtrld ctrld;
	ctrld.writeFile("/properties.txt", "httpd.upload.seconds=3\n");
	ASSERT_TRUE(ctrld.start());

	HttpConnection uploader;
	ASSERT_TRUE(uploader.open(WebCtrld::kPort));
	auto begin = std::chrono::steady_clock::now();
	ASSERT_TRUE(uploader.send(HttpConnection::head("PUT", "/slow.bin", 100) + "x"));
	EXPECT_EQ(503, ctrld.get("/status").status);

	/* A byte a second keeps clear of the silence time-out. */
	bool closed = false;
	for (int i = 0; i < 12 && !closed; i++) {
		closed = uploader.closedByPeer(1000);
		if (!closed)
			uploader.send("x");
	}
	double seconds =
		std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
	EXPECT_TRUE(closed);
	EXPECT_LT(seconds, 6.0);

	EXPECT_TRUE(WebCtrld::waitFor([&] { return ctrld.get("/snapit").status == 200; }, 3000));
	EXPECT_TRUE(names(ctrld.host(kUploads)).empty());
}

/*
 * A local process fills the queue that nobody reads (the HTTP task's), then
 * names that task as the source of a request to the LED task, whose answer
 * goes through the queue, and fills the LED task's queue too: the API must
 * still answer.
 */
TEST_F(CtrldField, FullQueuesNeverHoldTheApi)
{
	WebCtrld ctrld;
	ASSERT_TRUE(ctrld.start());

	int filled = 0;
	while (filled < 100000 &&
	       WebCtrld::sendRaw(kHttpdTid, kSetLedsReq, kHttpdTid, kHttpdTid, { 2, 1 }))
		filled++;
	ASSERT_LT(filled, 100000);
	ASSERT_TRUE(WebCtrld::sendRaw(kLedTid, kSetLedsReq, kHttpdTid, kLedTid, { 2, 1 }));
	int queued = 0;
	while (queued < 100000 &&
	       WebCtrld::sendRaw(kLedTid, kSetLedsReq, kHttpdTid, kLedTid, { 2, 1 }))
		queued++;
	ASSERT_LT(queued, 100000);

	/* At most the LED request waits out its reply time (3 s). */
	auto begin = std::chrono::steady_clock::now();
	HttpReply reply = ctrld.get("/status");
	double seconds =
		std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
	EXPECT_TRUE(reply.answered);
	EXPECT_EQ(200, reply.status);
	EXPECT_LT(seconds, 7.0);
	EXPECT_NE(std::string::npos, reply.body.find("<inputInfo>"));
}

TEST_F(CtrldField, FailedPropertySaveIsReported)
{
	WebCtrld ctrld;
	ASSERT_TRUE(ctrld.start());
	streamLogOn();

	/* The file cannot be replaced: a directory has taken its name. */
	ctrld.remove("/properties.txt");
	ASSERT_EQ(0, mkdir(ctrld.host("/properties.txt").c_str(), 0755));

	HttpReply reply = ctrld.get("/video?format=dvi&resolution=1024x768p@30");
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ(page::kCompleted, reply.body);

	for (const char *key : { "video.input.format", "video.input.resolution" }) {
		std::string line = std::string("adminapptask: cannot save ") + key +
				   " to /properties.txt: Is a directory";
		EXPECT_TRUE(WebCtrld::waitFor(
			[&] { return contains(ctrld.lines("/ctrld.out"), line); }, 10000))
			<< line;
		EXPECT_TRUE(contains(ctrld.lines("/tmp/tib.log"), line)) << line;
	}
}

/*
 * Standard output and standard error share one file, as in the demo: each
 * line is there whole once it has happened.
 */
TEST_F(CtrldField, DiagnosticLinesArriveWholeAndAtOnce)
{
	WebCtrld ctrld;
	ASSERT_TRUE(ctrld.start());

	const std::regex spawn("nqThreadSpawn [^ ]+ ss:[0-9]+ p:[0-9]+ tid:[0-9]+");
	const std::regex thread("New thread, tid = [0-9]+ / PID = [0-9]+ / LWP id = [0-9]+");
	int spawns = 0;
	int threads = 0;
	const std::regex hdmi("\\*\\*\\*\\*\\* about to change HDMI OUT MODE to: 720p-60");
	int hdmiLines = 0;
	for (const std::string &line : ctrld.lines("/ctrld.out")) {
		if (line.find("nqThreadSpawn t") != std::string::npos) {
			EXPECT_TRUE(std::regex_match(line, spawn)) << line;
			spawns++;
		}
		if (line.find("New thread") != std::string::npos) {
			EXPECT_TRUE(std::regex_match(line, thread)) << line;
			threads++;
		}
		if (line.find("HDMI OUT") != std::string::npos) {
			EXPECT_TRUE(std::regex_match(line, hdmi)) << line;
			hdmiLines++;
		}
	}
	EXPECT_EQ(1, hdmiLines);
	/* One per task at least; the stand-alone threads come on top. */
	EXPECT_GE(spawns, 8);
	EXPECT_GE(threads, 8);
}

} /* namespace */
