/*
 * Defines the fixed XML answer pages and the helpers that send a body on a libmicrohttpd
 * connection. Every page is the XML declaration followed by one root element and a line feed.
 * send_page measures its text and passes it to send_pagebuffer, which has the library copy the
 * bytes. send_ownedbuffer instead hands its buffer to the library together with a free callback.
 * Each helper returns MHD_NO when no response could be built, and otherwise whatever queuing the
 * response returned.
 */
#include "WebPages.h"

#include <string.h>

// Adjacent string literals join at compile time, so each page is one NUL-terminated array.
#define XML_DECL "<?xml version=\"1.0\"?>"

const char servererrorpage[] = XML_DECL "<root><error>internal server error</error></root>\n";
const char fileexistspage[] = XML_DECL "<root><error>file already exists</error></root>\n";
const char completedpage[] = XML_DECL "<root><status>webapi completed</status></root>\n";
const char busypage[] = XML_DECL "<root><error>download currently in progress</error></root>\n";
const char webapierrorpage[] = XML_DECL "<root><error>webapi error</error></root>\n";
const char fileerrorpage[] = XML_DECL "<root><error>file error</error></root>\n";
const char filenotfoundpage[] = XML_DECL "<root><error>file not found</error></root>\n";

enum MHD_Result send_page(struct MHD_Connection *connection, const char *page, unsigned int status)
{
	// strlen stops at the first NUL, so a body that can hold NUL bytes has to go through
	// send_pagebuffer with an explicit size.
	return send_pagebuffer(connection, page, strlen(page), status);
}

enum MHD_Result send_pagebuffer(struct MHD_Connection *connection, const void *buffer, size_t size,
				unsigned int status)
{
	/* The library copies the bytes, so the caller may free its buffer at once. */
	struct MHD_Response *response = MHD_create_response_from_buffer(
		size, const_cast<void *>(buffer), MHD_RESPMEM_MUST_COPY);
	if (!response)
		return MHD_NO;

	enum MHD_Result ret = MHD_queue_response(connection, status, response);
	// The queued response keeps its own reference, so destroying it here drops only this
	// function's reference.
	MHD_destroy_response(response);
	return ret;
}

namespace
{

void freeOwnedBuffer(void *buffer)
{
	// Pairs with the delete[] that the unique_ptr's default deleter would have used.
	delete[](unsigned char *) buffer;
}

} /* namespace */

enum MHD_Result send_ownedbuffer(struct MHD_Connection *connection,
				 std::unique_ptr<unsigned char[]> body, size_t size,
				 unsigned int status)
{
	struct MHD_Response *response = MHD_create_response_from_buffer_with_free_callback(
		size, body.get(), freeOwnedBuffer);
	// If creation fails, `body` still owns the bytes and frees them on return.
	if (!response)
		return MHD_NO;
	/* From here the response frees the buffer when the library is done with it. */
	body.release();

	enum MHD_Result ret = MHD_queue_response(connection, status, response);
	MHD_destroy_response(response);
	return ret;
}
