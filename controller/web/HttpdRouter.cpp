/*
 * The router of HttpdAppTask.  libmicrohttpd calls it first with no record
 * for the request, then with the record and each chunk of the body, and
 * last with no more data; everything runs on its single internal thread,
 * so nothing here needs a lock.
 */
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "CNqProperty.h"
#include "HttpdAppTask.h"
#include "PutProcessor.h"
#include "RequestState.h"
#include "UploadWriter.h"
#include "WebApiHandler.h"
#include "WebArgs.h"
#include "WebFile.h"
#include "WebPages.h"
#include "nqTime.h"
#include "zollog.h"

namespace
{

/* PUT uploads between their first call and their completion. */
int nr_of_uploading_clients = 0;

constexpr unsigned int kPostBufferSize = 512;
constexpr unsigned int kPutBufferSize = 512;

/* Property key of an upload's total time in seconds, and its default. */
const char kUploadSecondsKey[] = "httpd.upload.seconds";
constexpr int kUploadSecondsDefault = 120;

const char kSnapshotsPrefix[] = "/snapshots/slot";
const char kSnapitPrefix[] = "/snapit/slot";

void logHandlerError(const std::string &key)
{
	zol::log << "WebApi: " << key.c_str() << " reported an error in processing request."
		 << zol::endl;
}

enum MHD_Result runCatalogHandler(struct MHD_Connection *connection, const std::string &key)
{
	WebApiHandler *handler = HttpdAppTask::_apiCatalog.handler(key);
	unsigned char *out = nullptr;
	unsigned int outLength = 0;

	if (!handler->invoke(connection, out, outLength)) {
		delete[] out;
		logHandlerError(key);
		return send_page(connection, webapierrorpage, 200);
	}

	enum MHD_Result ret = outLength != 0 ? send_pagebuffer(connection, out, outLength, 200)
					     : send_page(connection, completedpage, 200);
	delete[] out;
	return ret;
}

/* GET /snapshots/slot<N>.jpg, read below "/mnt/zol/" as the device does. */
enum MHD_Result sendSnapshotFile(struct MHD_Connection *connection, const char *url)
{
	char path[64];
	int n = snprintf(path, sizeof(path), "/mnt/zol/%s", url);
	if (n < 0 || n >= (int)sizeof(path) || webPathHasParentRef(url))
		return send_page(connection, filenotfoundpage, 200);

	std::unique_ptr<unsigned char[]> body;
	long got = webReadFile(path, body);
	if (got < 0)
		return send_page(connection, filenotfoundpage, 200);
	if (got < 1)
		return send_page(connection, fileerrorpage, 200);
	return send_ownedbuffer(connection, std::move(body), (size_t)got, 200);
}

/*
 * GET /snapit/slot<N>.jpg: false when the slot could not be served, and
 * the router goes on to its error answer.
 */
bool fetchSnapshot(struct MHD_Connection *connection, const char *method, const char *url,
		   enum MHD_Result &ret)
{
	std::string key = std::string(method) + "-/snapit";
	WebApiHandler *handler = HttpdAppTask::_apiCatalog.handler(key);

	long long slot;
	if (handler && webReadDecimal(url + strlen(kSnapitPrefix), INT_MIN, INT_MAX, slot, true)) {
		std::vector<std::string> args = { std::to_string(slot), "4" };
		unsigned char *out = nullptr;
		unsigned int outLength = 0;
		if (handler->invoke(args, out, outLength)) {
			/* The handler's buffer is the body: it goes out as it is. */
			ret = send_ownedbuffer(connection, std::unique_ptr<unsigned char[]>(out),
					       outLength, 200);
			return true;
		}
		delete[] out;
	}
	logHandlerError(key);
	return false;
}

/*
 * Every other client is busy while an upload runs, so an upload gets a
 * total time however steadily its body trickles in.
 */
int64_t uploadDeadline()
{
	int seconds = kUploadSecondsDefault;
	CNqProperty *props = CNqProperty::getInstance("/properties.txt");
	if (props)
		seconds = props->getProperty(kUploadSecondsKey, kUploadSecondsDefault);
	if (seconds <= 0)
		seconds = kUploadSecondsDefault;
	return nqNowMs() + (int64_t)seconds * 1000;
}

/*
 * False once the upload's time is up.  Until then the connection time-out
 * is cut to the time that remains, so a client that falls silent near the
 * end is dropped on time too.
 */
bool uploadInTime(struct MHD_Connection *connection, const request_state *state)
{
	int64_t left = state->deadlineMs - nqNowMs();
	if (left <= 0) {
		zol::log << "HttpdAppTask: upload aborted, over its time" << zol::endl;
		return false;
	}
	unsigned int seconds = (unsigned int)((left + 999) / 1000);
	if (seconds < HttpdAppTask::kConnectionTimeout)
		MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, seconds);
	return true;
}

enum MHD_Result firstCall(struct MHD_Connection *connection, const char *url, const char *method,
			  const std::string &key, void **conCls)
{
	/* Normally the record was made with the raw URL (requestLogged). */
	request_state *state = (request_state *)*conCls;
	if (state)
		state->started = true;

	if (nr_of_uploading_clients != 0)
		return send_page(connection, busypage, 503);

	if (!state) {
		state = new (std::nothrow) request_state();
		if (!state)
			return MHD_NO;
		state->started = true;
		*conCls = state;
	}

	if (strcmp(method, "POST") == 0) {
		state->postProcessor =
			MHD_create_post_processor(connection, kPostBufferSize, iterate_post, state);
		/* The record is the request's now: request_completed frees it. */
		if (!state->postProcessor)
			return MHD_NO;
		state->kind = kRequestPost;
		state->answerPage = completedpage;
		state->answerCode = 200;

		enum MHD_Result ret;
		if (HttpdAppTask::_apiCatalog.isMember(method, url)) {
			ret = runCatalogHandler(connection, key);
		} else {
			zol::log << "*** Unsupported(n) WebAPI: method: " << method
				 << ", url: " << url << zol::endl;
			ret = send_page(connection, servererrorpage, 400);
		}
		MHD_destroy_post_processor(state->postProcessor);
		state->postProcessor = nullptr;
		state->kind = kRequestPlain;
		return ret;
	}

	if (strcmp(method, "PUT") == 0) {
		state->putProcessor = ZOL_create_put_processor(connection, url, kPutBufferSize,
							       iterate_put, state);
		/* Only a name over the limit is answered; no memory drops the request. */
		if (!state->putProcessor && strlen(url) < sizeof(state->putProcessor->path))
			return MHD_NO;
		nr_of_uploading_clients++;
		state->kind = kRequestPut;
		state->answerPage = completedpage;
		state->answerCode = 200;
		state->deadlineMs = uploadDeadline();
		if (!state->putProcessor) {
			state->answerPage = servererrorpage;
			state->answerCode = 500;
			state->failed = true;
		}
		uploadInTime(connection, state);
		return MHD_YES;
	}

	state->kind = kRequestPlain;
	return MHD_YES;
}

/* True when the path of a raw request target decodes to a NUL byte. */
bool rawPathHasNul(const char *uri)
{
	for (const char *p = uri; *p && *p != '?'; p++) {
		if (p[0] == '%' && p[1] == '0' && p[2] == '0')
			return true;
	}
	return false;
}

} /* namespace */

enum MHD_Result HttpdAppTask::AccessCallback(void *, struct MHD_Connection *connection,
					     const char *url, const char *method, const char *,
					     const char *uploadData, size_t *uploadDataSize,
					     void **conCls)
{
	std::string key = std::string(method) + "-" + url;
	request_state *state = (request_state *)*conCls;
	if (!state || !state->started)
		return firstCall(connection, url, method, key, conCls);

	bool put = state->kind == kRequestPut;
	if (!put && *uploadDataSize != 0) {
		/* Only a PUT has a use for a body: take the rest, answer at its end. */
		*uploadDataSize = 0;
		return MHD_YES;
	}

	if (strcmp(method, "GET") == 0) {
		if (_apiCatalog.isMember(method, url))
			return runCatalogHandler(connection, key);
		if (strncmp(url, kSnapshotsPrefix, strlen(kSnapshotsPrefix)) == 0)
			return sendSnapshotFile(connection, url);
		if (strncmp(url, kSnapitPrefix, strlen(kSnapitPrefix)) == 0) {
			enum MHD_Result ret;
			if (fetchSnapshot(connection, method, url, ret))
				return ret;
		}
	}

	if (put) {
		puts("method == PUT");
		if (!uploadInTime(connection, state))
			return MHD_NO;
		if (*uploadDataSize != 0) {
			ZOL_put_process(state->putProcessor, uploadData, *uploadDataSize);
			*uploadDataSize = 0;
			return MHD_YES;
		}
		upload_finish(state);
		return send_page(connection, state->answerPage, state->answerCode);
	}

	puts("method == ???");
	return send_page(connection, servererrorpage, 400);
}

void *requestLogged(void *, const char *uri, struct MHD_Connection *)
{
	request_state *state = new (std::nothrow) request_state();
	if (state && uri)
		state->urlHasNul = rawPathHasNul(uri);
	return state;
}

void request_completed(void *, struct MHD_Connection *, void **conCls,
		       enum MHD_RequestTerminationCode)
{
	request_state *state = (request_state *)*conCls;
	if (!state)
		return;

	if (state->postProcessor)
		MHD_destroy_post_processor(state->postProcessor);
	if (state->kind == kRequestPut) {
		ZOL_destroy_put_processor(state->putProcessor);
		nr_of_uploading_clients--;
	}
	/* An upload that did not reach its end leaves no file behind. */
	upload_discard(state);

	delete state;
	*conCls = nullptr;
}
