/* What the router keeps about one request between libmicrohttpd's calls. */
#ifndef REQUEST_STATE_H
#define REQUEST_STATE_H

#include <stdint.h>
#include <stdio.h>
#include <string>

#include <microhttpd.h>

struct ZOL_PutProcessor;

enum RequestKind {
	kRequestPlain = 0,
	kRequestPost = 1,
	kRequestPut = 2,
};

struct request_state {
	int kind = kRequestPlain;
	struct MHD_PostProcessor *postProcessor = nullptr;
	ZOL_PutProcessor *putProcessor = nullptr;
	/* The upload being written, under tempPath until the body is complete. */
	FILE *file = nullptr;
	/* Sent with answerCode when an upload's body has ended. */
	const char *answerPage = nullptr;
	unsigned int answerCode = 0;

	/* Once a chunk has failed the upload stays failed, whatever follows. */
	bool failed = false;
	/* The router has seen the request's first call. */
	bool started = false;
	/* The URL as sent held an encoded NUL, which cut the decoded one. */
	bool urlHasNul = false;
	/* When an upload is aborted, however steadily its body trickles in. */
	int64_t deadlineMs = 0;
	std::string tempPath;
	std::string finalPath;
};

#endif
