/* What the router keeps about one request between libmicrohttpd's calls. */
#ifndef REQUEST_STATE_H
#define REQUEST_STATE_H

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
	std::string tempPath;
	std::string finalPath;
};

#endif
