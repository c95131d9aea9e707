/* The router over a real socket: every route, method and odd URL to its answer. */
#include <gtest/gtest.h>

#include "WebPagesText.h"
#include "WebTestBed.h"

namespace
{

// Lets the POST case be refused for its route rather than for lacking a form, as the last test
// shows.
const std::string kForm = "Content-Type: application/x-www-form-urlencoded\r\n";

// One request and its expected answer; headers holds extra header lines.
struct RouteCase {
	const char *method;
	const char *target;
	std::string body;
	std::string headers;
	int status;
	std::string page;
};

class WebRouter : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(bed.ready()); }

	WebTestBed bed;
};

TEST_F(WebRouter, AnswersEveryRouteWithItsPageAndStatus)
{
	// Known content where a traversal would land if it escaped the snapshot directory; each
	// traversal answers kFileNotFound instead.
	bed.writeFile("/properties.txt", "secret=1\n");

	// Routes match exactly, case included. 4294967299 is 2^32 + 3, so a slot cut to 32 bits would
	// pass as 3, and the 20-digit slot overflows 64 bits.
	const RouteCase cases[] = {
		{ "GET", "/status/", "", "", 400, page::kServerError },
		{ "GET", "/STATUS", "", "", 400, page::kServerError },
		{ "GET", "/nothing", "", "", 400, page::kServerError },
		{ "DELETE", "/status", "", "", 400, page::kServerError },
		{ "OPTIONS", "/status", "", "", 400, page::kServerError },
		{ "POST", "/status", "file=abc", kForm, 400, page::kServerError },
		{ "GET", "/snapit", "", "", 200, page::kCompleted },
		{ "GET", "/stream", "", "", 200, page::kWebApiError },
		/* An argument without "=" is no argument. */
		{ "GET", "/stream?start", "", "", 200, page::kWebApiError },
		{ "GET", "/util?input=maybe&date", "", "", 200, page::kCompleted },
		/* Slots of the snapshot route: 1 to 16, numbers that fit. */
		{ "GET", "/snapit/slot17.jpg", "", "", 400, page::kServerError },
		{ "GET", "/snapit/slot0.jpg", "", "", 400, page::kServerError },
		{ "GET", "/snapit/slot-1.jpg", "", "", 400, page::kServerError },
		{ "GET", "/snapit/slot4294967299.jpg", "", "", 400, page::kServerError },
		{ "GET", "/snapit/slot99999999999999999999.jpg", "", "", 400, page::kServerError },
		{ "GET", "/snapit/slot.jpg", "", "", 400, page::kServerError },
		{ "GET", "/snapshots/slot3.jpg", "", "", 200, page::kFileNotFound },
		{ "GET", "/snapshots/slot/../../../properties.txt", "", "", 200,
		  page::kFileNotFound },
		{ "GET", "/snapshots/slot/%2e%2e/%2e%2e/%2e%2e/properties.txt", "", "", 200,
		  page::kFileNotFound },
		{ "GET", "/snapshots/slot/12345678901234567890123456789012345678901234567890.jpg",
		  "", "", 200, page::kFileNotFound },
	};

	for (const RouteCase &c : cases) {
		SCOPED_TRACE(std::string(c.method) + " " + c.target);
		HttpReply reply = httpRequest(bed.port(), c.method, c.target, c.body, c.headers);
		// Every reply must arrive, carry the expected status and page, and have no Content-Type
		// header.
		ASSERT_TRUE(reply.answered);
		EXPECT_EQ(c.status, reply.status);
		EXPECT_EQ(c.page, reply.body);
		EXPECT_EQ(0u, reply.headers.count("content-type"));
	}

	/* Nothing reached the video task for the refused slots. */
	EXPECT_TRUE(bed.task("tVideoPhalTask")->Requests().empty());
}

TEST_F(WebRouter, ServesSnapshotFilesAsTheyAre)
{
	// The literal holds NUL bytes, so its length of 17 is given explicitly; the body must come
	// back byte for byte.
	const std::string jpeg("\xff\xd8\xff\xe0\0\0JFIF\0body\xff\xd9", 17);
	bed.writeFile("/mnt/zol/snapshots/slot4.jpg", jpeg);
	bed.writeFile("/mnt/zol/snapshots/slot5.jpg", "");
	// Ten bytes over 1024000; the reply holds only the first 1024000. The empty file answers
	// kFileError with status 200.
	bed.writeFile("/mnt/zol/snapshots/slot6.jpg", std::string(1024000 + 10, 'x'));

	HttpReply reply = bed.get("/snapshots/slot4.jpg");
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ(jpeg, reply.body);

	reply = bed.get("/snapshots/slot5.jpg");
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ(page::kFileError, reply.body);

	reply = bed.get("/snapshots/slot6.jpg");
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ(std::string(1024000, 'x'), reply.body);
}

TEST_F(WebRouter, ReadsTheBodyOfAGetBeforeAnswering)
{
	// A 70000-byte body on a GET is read in full before the answer is sent.
	HttpReply reply = httpRequest(bed.port(), "GET", "/snapit", std::string(70000, 'b'));
	ASSERT_TRUE(reply.answered);
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ(page::kCompleted, reply.body);

	/* The connection stays usable: the body was not taken for a request. */
	HttpConnection c;
	ASSERT_TRUE(c.open(bed.port()));
	// Two requests share one connection, so the 5-byte body must be consumed, or it would start
	// the second request.
	ASSERT_TRUE(c.send(HttpConnection::head("GET", "/nothing", 5, true) + "hello"));
	reply = c.receive();
	EXPECT_EQ(400, reply.status);
	ASSERT_TRUE(c.send(HttpConnection::head("GET", "/snapit", -1)));
	reply = c.receive();
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ(page::kCompleted, reply.body);
}

TEST_F(WebRouter, PostWithoutAFormIsRefusedWithoutAnswer)
{
	HttpConnection c;
	ASSERT_TRUE(c.open(bed.port()));
	ASSERT_TRUE(c.send(HttpConnection::head("POST", "/status", 3) + "abc"));
	// No reply arrives within 5 s.
	EXPECT_FALSE(c.receive(5000).answered);

	/* The server goes on serving. */
	EXPECT_EQ(200, bed.get("/snapit").status);
}

} /* namespace */
