/*
 * A minute of concurrent clients against a whole ctrld: every request is
 * answered correctly, the daemon neither grows nor leaks descriptors, and
 * the settings saved meanwhile are all in the property file.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "FreshNamespaces.h"
#include "ScopedEnv.h"
#include "WebCtrld.h"
#include "WebPagesText.h"

namespace
{

constexpr int kRunSeconds = 60;
constexpr int kStatusClients = 3;
constexpr int kFileClients = 3;
/* Allowance for the allocator's working set, far below a leak per request. */
#ifdef ZOL_SANITIZE_ADDRESS
/*
 * The address checker holds freed blocks back in a quarantine before reuse,
 * up to 256 MB unless told otherwise: the daemon's is capped, and the bound
 * takes it in, with the shadow bytes (one per eight) of both.
 */
constexpr long kQuarantineKb = 4096;
constexpr long kMaxGrowthKb = (4096 + kQuarantineKb) * 9 / 8;
#else
constexpr long kMaxGrowthKb = 4096;
#endif

/*
 * Starts ctrld with the checker's quarantine capped; the test's own
 * environment is left as it was.
 */
bool startWithQuarantineCapped(WebCtrld &ctrld)
{
#ifdef ZOL_SANITIZE_ADDRESS
	const char *now = getenv("ASAN_OPTIONS");
	std::string options = now ? std::string(now) + ":" : std::string();
	options += "quarantine_size_mb=" + std::to_string(kQuarantineKb / 1024);
	ScopedEnv capped("ASAN_OPTIONS", options);
#endif
	return ctrld.start();
}

long rssKb(pid_t pid)
{
	std::ifstream status("/proc/" + std::to_string(pid) + "/status");
	std::string line;
	while (std::getline(status, line))
		if (line.compare(0, 6, "VmRSS:") == 0)
			return atol(line.c_str() + 6);
	return -1;
}

int openFiles(pid_t pid)
{
	DIR *d = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
	if (!d)
		return -1;
	int n = 0;
	while (readdir(d))
		n++;
	closedir(d);
	return n;
}

const std::string kStatusHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><root><vynavb>"
				"<status><type>VYN-ORB</type><version>v1.1.108</version>";

bool hasLine(const std::string &text, const std::string &line)
{
	return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(WebLoad, ConcurrentClientsForAMinute)
{
	ASSERT_TRUE(inFreshNamespaces()) << kNeedsFreshNamespaces;

	WebCtrld ctrld;
	std::string jpeg(200 * 1024, '\0');
	for (size_t i = 0; i < jpeg.size(); i++)
		jpeg[i] = (char)(i * 131 + (i >> 9));
	ctrld.writeFile("/mnt/zol/snapshots/slot1.jpg", jpeg);
	ctrld.writeFile("/properties.txt", "app.task.fan=true\napp.task.led=true\nzz.kept=yes\n");
	ASSERT_TRUE(startWithQuarantineCapped(ctrld));

	std::atomic<bool> stop{ false };
	std::atomic<long> requests{ 0 }, failures{ 0 };
	std::atomic<bool> reported{ false };
	auto check = [&](bool ok, const char *what, const HttpReply &r) {
		requests++;
		if (ok)
			return;
		if (!reported.exchange(true))
			fprintf(stderr, "first failure: %s answered %d status %d, %zu bytes\n",
				what, r.answered, r.status, r.body.size());
		failures++;
	};

	std::vector<std::thread> clients;
	for (int i = 0; i < kStatusClients; i++)
		clients.emplace_back([&] {
			while (!stop) {
				HttpReply r = ctrld.get("/status");
				check(r.answered && r.status == 200 &&
					      r.body.rfind(kStatusHead, 0) == 0 &&
					      r.body.compare(r.body.size() - 8, 8, "</root>\n") ==
						      0,
				      "status", r);
			}
		});
	for (int i = 0; i < kFileClients; i++)
		clients.emplace_back([&] {
			while (!stop) {
				HttpReply r = ctrld.get("/snapshots/slot1.jpg");
				check(r.answered && r.status == 200 && r.body == jpeg, "file", r);
			}
		});

	/* Settings change now and then; each change is saved by the admin task. */
	const char *const modes[] = { "1280x720p@30", "1920x1080p@30" };
	std::string lastMode;
	std::thread settings([&] {
		for (int i = 0; !stop; i++) {
			lastMode = modes[i % 2];
			HttpReply r = ctrld.get("/video?format=hdmi&resolution=" + lastMode);
			check(r.answered && r.body == page::kCompleted, "video", r);
			for (int t = 0; t < 50 && !stop; t++)
				std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
	});

	std::this_thread::sleep_for(std::chrono::seconds(10));
	long rssStart = rssKb(ctrld.pid());
	int filesStart = openFiles(ctrld.pid());
	std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds - 10));
	long rssEnd = rssKb(ctrld.pid());

	stop = true;
	for (std::thread &t : clients)
		t.join();
	settings.join();

	/* Connections and reply FIFOs come and go under load: count the
	 * descriptors once the last request has been answered. */
	int filesEnd = openFiles(ctrld.pid());
	for (int i = 0; i < 30 && filesEnd > filesStart; i++) {
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		filesEnd = openFiles(ctrld.pid());
	}

	printf("requests %ld, failures %ld, rss %ld kB -> %ld kB, descriptors %d -> %d\n",
	       requests.load(), failures.load(), rssStart, rssEnd, filesStart, filesEnd);
	EXPECT_GT(requests.load(), 100);
	EXPECT_EQ(0, failures.load());
	EXPECT_LT(rssEnd - rssStart, kMaxGrowthKb);
	EXPECT_LE(filesEnd, filesStart);

	std::string props;
	ASSERT_TRUE(WebCtrld::waitFor(
		[&] {
			props = ctrld.readFile("/properties.txt");
			return hasLine(props, "video.input.resolution=" + lastMode);
		},
		5000))
		<< props;
	EXPECT_TRUE(hasLine(props, "video.input.format=hdmi")) << props;
	EXPECT_TRUE(hasLine(props, "app.task.fan=true")) << props;
	EXPECT_TRUE(hasLine(props, "app.task.led=true")) << props;
	EXPECT_TRUE(hasLine(props, "zz.kept=yes")) << props;
}

} /* namespace */
