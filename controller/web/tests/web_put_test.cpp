/* Uploads with PUT: where they land, what they never touch, and how they end. */
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "CNqProperty.h"
#include "RequestState.h"
#include "UploadWriter.h"
#include "WebPagesText.h"
#include "WebTestBed.h"

namespace
{

// The device path of the default upload directory. The file checks below read under it, and tests
// that change the setting put back kUploadDirDefault.
const char kUploads[] = "/mnt/zol/uploads";

class WebPut : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Each test has its own bed and stops at once if the bed did not come up, so no request is
		// sent to a server that is not there.
		ASSERT_TRUE(bed.ready());
		// A fixed umask makes the mode check below independent of the umask the runner started
		// with.
		umask(022);
	}

	HttpReply put(const std::string &target, const std::string &body)
	{
		return httpRequest(bed.port(), "PUT", target, body);
	}

	/* Names in the upload directory, temporary files included. */
	std::vector<std::string> uploads(const char *dir = kUploads)
	{
		std::vector<std::string> names;
		// Every direct file-system call in these tests goes through bed.host. A directory that
		// cannot be opened lists as empty.
		DIR *d = opendir(bed.host(dir).c_str());
		if (!d)
			return names;
		while (struct dirent *e = readdir(d)) {
			std::string name = e->d_name;
			if (name != "." && name != "..")
				names.push_back(name);
		}
		closedir(d);
		// Sorted so that the vector comparisons do not depend on readdir order.
		std::sort(names.begin(), names.end());
		return names;
	}

	/* Waits until a new request is no longer refused as busy. */
	bool waitNotBusy(int timeoutMs)
	{
		// Polls every 100 ms. Any status other than 200, such as the 503 busy answer, keeps the
		// loop waiting.
		auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
		while (std::chrono::steady_clock::now() < end) {
			if (bed.get("/snapit").status == 200)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}

	WebTestBed bed;
};

TEST_F(WebPut, NewFileIsWrittenAndNeverOverwritten)
{
	HttpReply reply = put("/fw.bin", "firmware image");
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ(page::kCompleted, reply.body);
	EXPECT_EQ("firmware image", bed.readFile("/mnt/zol/uploads/fw.bin"));
	struct stat st;
	ASSERT_EQ(0, stat(bed.host("/mnt/zol/uploads/fw.bin").c_str(), &st));
	// With umask 022 this holds when the writer creates the file with mode 0644 or 0666.
	EXPECT_EQ(0644u, st.st_mode & 0777);

	// The same name is refused and keeps its first content. The listing shows that the refused
	// attempt left no temporary file behind.
	reply = put("/fw.bin", "something else");
	EXPECT_EQ(403, reply.status);
	EXPECT_EQ(page::kFileExists, reply.body);
	EXPECT_EQ("firmware image", bed.readFile("/mnt/zol/uploads/fw.bin"));
	EXPECT_EQ(std::vector<std::string>{ "fw.bin" }, uploads());
}

TEST_F(WebPut, LargeAndChunkedBodiesArriveWhole)
{
	std::string big(3 * 1024 * 1024, '\0');
	for (size_t i = 0; i < big.size(); i++)
		big[i] = (char)(i * 7 + i / 4096);
	EXPECT_EQ(200, put("/big.bin", big).status);
	EXPECT_EQ(big, bed.readFile("/mnt/zol/uploads/big.bin"));

	HttpConnection c;
	ASSERT_TRUE(c.open(bed.port()));
	// Three chunks of 5, 1 and 5 bytes, then the zero-length chunk; the file must hold only the 11
	// data bytes.
	ASSERT_TRUE(c.send("PUT /chunked.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n"
			   "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
			   "5\r\nhello\r\n1\r\n \r\n5\r\nworld\r\n0\r\n\r\n"));
	EXPECT_EQ(200, c.receive().status);
	EXPECT_EQ("hello world", bed.readFile("/mnt/zol/uploads/chunked.txt"));
}

TEST_F(WebPut, EmptyBodyCreatesAnEmptyFile)
{
	HttpReply reply = put("/empty.bin", "");
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ(page::kCompleted, reply.body);
	EXPECT_EQ(std::vector<std::string>{ "empty.bin" }, uploads());
	EXPECT_EQ("", bed.readFile("/mnt/zol/uploads/empty.bin"));

	// An empty upload still claims its name.
	reply = put("/empty.bin", "");
	EXPECT_EQ(403, reply.status);
	EXPECT_EQ(page::kFileExists, reply.body);
}

TEST_F(WebPut, WritesOnlyBelowTheUploadDirectory)
{
	// A file above the upload directory and a dangling link inside it show whether any write
	// escaped.
	bed.writeFile("/mnt/zol/outside.bin", "kept");
	ASSERT_EQ(0, symlink(bed.host("/mnt/zol/target.bin").c_str(),
			     bed.host("/mnt/zol/uploads/link.bin").c_str()));

	// Traversals and a missing subdirectory get 500; the existing link and the upload directory
	// itself get 403.
	const struct {
		const char *target;
		int status;
		const std::string &page;
	} cases[] = {
		{ "/../outside.bin", 500, page::kServerError },
		{ "/a/../../outside.bin", 500, page::kServerError },
		{ "/missing/x.bin", 500, page::kServerError },
		/* A name that exists, even as a dangling link, is never followed. */
		{ "/link.bin", 403, page::kFileExists },
		{ "/", 403, page::kFileExists },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.target);
		HttpReply reply = put(c.target, "intruder");
		EXPECT_EQ(c.status, reply.status);
		EXPECT_EQ(c.page, reply.body);
	}
	// None of the attempts changed the outside file, created the link's target or added a name.
	EXPECT_EQ("kept", bed.readFile("/mnt/zol/outside.bin"));
	EXPECT_FALSE(bed.exists("/mnt/zol/target.bin"));
	EXPECT_EQ(std::vector<std::string>{ "link.bin" }, uploads());

	/* A missing directory is made; one that cannot be made fails the upload. */
	bed.remove(kUploads);
	// The removed upload directory is recreated by the next PUT.
	HttpReply reply = put("/fw.bin", "data");
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ("data", bed.readFile("/mnt/zol/uploads/fw.bin"));

	CNqProperty *props = CNqProperty::getInstance("/properties.txt");
	ASSERT_NE(nullptr, props);
	// The directory setting now lies below a regular file, so the directory can never be made.
	props->setProperty(kUploadDirKey, "/mnt/zol/outside.bin/uploads");
	reply = put("/fw2.bin", "data");
	// The setting is restored right after the request and before any check, so later tests see the
	// default directory.
	props->setProperty(kUploadDirKey, kUploadDirDefault);
	EXPECT_EQ(500, reply.status);
	EXPECT_EQ(page::kServerError, reply.body);
	EXPECT_EQ("kept", bed.readFile("/mnt/zol/outside.bin"));
}

TEST_F(WebPut, UploadDirectoryIsASetting)
{
	CNqProperty *props = CNqProperty::getInstance("/properties.txt");
	ASSERT_NE(nullptr, props);
	props->setProperty(kUploadDirKey, "/mnt/zol/incoming");
	mkdir(bed.host("/mnt/zol/incoming").c_str(), 0755);

	HttpReply reply = put("/fw.bin", "data");
	props->setProperty(kUploadDirKey, kUploadDirDefault);
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ("data", bed.readFile("/mnt/zol/incoming/fw.bin"));
	// Nothing landed in the default directory.
	EXPECT_TRUE(uploads().empty());
}

TEST_F(WebPut, PathsOfMoreThan31CharactersAreRefused)
{
	// 31 characters, slash included, are accepted; the 32-character target below gets 500.
	const std::string name31 = "/" + std::string(30, 'n');
	EXPECT_EQ(200, put(name31, "ok").status);

	HttpConnection c;
	ASSERT_TRUE(c.open(bed.port()));
	ASSERT_TRUE(c.send(HttpConnection::head("PUT", name31 + "x", 2) + "no"));
	HttpReply reply = c.receive(5000);
	EXPECT_EQ(500, reply.status);
	EXPECT_EQ(page::kServerError, reply.body);
	// Only the 31-character upload exists, and the server still answers afterwards.
	EXPECT_EQ(std::vector<std::string>{ name31.substr(1) }, uploads());
	EXPECT_EQ(200, bed.get("/snapit").status);
}

TEST_F(WebPut, OtherClientsAreBusyUntilTheUploadEnds)
{
	HttpConnection uploader;
	ASSERT_TRUE(uploader.open(bed.port()));
	// Content-Length is 10 but only 5 bytes are sent, so the upload stays open.
	ASSERT_TRUE(uploader.send(HttpConnection::head("PUT", "/slow.bin", 10) + "01234"));
	/* The server has taken the request once the second client sees it busy. */
	HttpReply busy;
	// Up to 50 tries 20 ms apart, about one second, for a second client to be refused as busy.
	for (int i = 0; i < 50 && busy.status != 503; i++) {
		busy = bed.get("/status");
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	EXPECT_EQ(503, busy.status);
	EXPECT_EQ(page::kBusy, busy.body);

	ASSERT_TRUE(uploader.send("56789"));
	HttpReply reply = uploader.receive();
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ("0123456789", bed.readFile("/mnt/zol/uploads/slow.bin"));
	EXPECT_EQ(200, bed.get("/snapit").status);
}

TEST_F(WebPut, AbortedUploadLeavesNothingThatBlocksARetry)
{
	{
		HttpConnection uploader;
		ASSERT_TRUE(uploader.open(bed.port()));
		// Announces 1000 bytes and sends 100; the connection closes when the block ends.
		ASSERT_TRUE(uploader.send(HttpConnection::head("PUT", "/fw.bin", 1000) +
					  std::string(100, 'p')));
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	ASSERT_TRUE(waitNotBusy(5000));
	EXPECT_TRUE(uploads().empty());

	HttpReply reply = put("/fw.bin", "whole");
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ("whole", bed.readFile("/mnt/zol/uploads/fw.bin"));
}

TEST_F(WebPut, FailedUploadLeavesNothingThatBlocksARetry)
{
	/* The file system refuses more than 64 KiB. */
	struct rlimit saved;
	// The file-size limit drops to 64 KiB. With SIGXFSZ ignored, a write past the limit fails with
	// EFBIG instead of ending the test process.
	getrlimit(RLIMIT_FSIZE, &saved);
	struct rlimit small = { 65536, saved.rlim_max };
	sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
	setrlimit(RLIMIT_FSIZE, &small);

	HttpReply reply = put("/fw.bin", std::string(256 * 1024, 'f'));

	// The limit and the handler come back before any check, so the retry at the end writes
	// normally.
	setrlimit(RLIMIT_FSIZE, &saved);
	signal(SIGXFSZ, oldHandler);

	EXPECT_EQ(500, reply.status);
	EXPECT_EQ(page::kServerError, reply.body);
	EXPECT_TRUE(uploads().empty());
	EXPECT_EQ(200, put("/fw.bin", "whole").status);
}

TEST_F(WebPut, StalledUploadIsDroppedAfterTheConnectionTimeOut)
{
	HttpConnection uploader;
	ASSERT_TRUE(uploader.open(bed.port()));
	ASSERT_TRUE(uploader.send(HttpConnection::head("PUT", "/stall.bin", 10) + "01234"));

	// The wait is the server's timeout plus 5 s of slack, in milliseconds.
	EXPECT_TRUE(uploader.closedByPeer((HttpdAppTask::kConnectionTimeout + 5) * 1000));
	EXPECT_TRUE(waitNotBusy(2000));
	EXPECT_TRUE(uploads().empty());
}

/* A stream whose first write fails and whose later writes succeed. */
ssize_t failFirstWrite(void *cookie, const char *, size_t size)
{
	// The cookie counts writes. The first call returns 0, which stdio takes as an error, and every
	// later call claims all its bytes.
	int &writes = *(int *)cookie;
	return writes++ == 0 ? 0 : (ssize_t)size;
}

TEST(WebUploadWriter, TheFirstFailedChunkDecidesTheAnswer)
{
	int writes = 0;
	cookie_io_functions_t io = { nullptr, failFirstWrite, nullptr, nullptr };
	request_state state;
	state.file = fopencookie(&writes, "w", io);
	ASSERT_NE(nullptr, state.file);
	// Unbuffered, so each iterate_put's write reaches failFirstWrite at once.
	setvbuf(state.file, nullptr, _IONBF, 0);

	// Both calls return 0. The second write succeeds, but the 500 set by the first stays.
	EXPECT_EQ(0, iterate_put(&state, "/x.bin", "abc", 3));
	EXPECT_EQ(0, iterate_put(&state, "/x.bin", "def", 3));
	EXPECT_EQ(500u, state.answerCode);
	EXPECT_EQ(page::kServerError, state.answerPage);

	// Finishing keeps the 500 and leaves state.file null.
	upload_finish(&state);
	EXPECT_EQ(500u, state.answerCode);
	EXPECT_EQ(nullptr, state.file);
}

} /* namespace */
