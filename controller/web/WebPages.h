/* The fixed answer pages of the HTTP API and the two ways of sending a body. */
#ifndef WEB_PAGES_H
#define WEB_PAGES_H

#include <stddef.h>

#include <memory>

#include <microhttpd.h>

/*
 * One-line XML pages, each ending in a line feed.  They are sent without a
 * content type: clients of the device compare the text.
 */
extern const char servererrorpage[];
extern const char fileexistspage[];
extern const char completedpage[];
extern const char busypage[];
extern const char webapierrorpage[];
extern const char fileerrorpage[];
extern const char filenotfoundpage[];

/* Queues a copy of `page` (its strlen) with `status`; MHD_NO when it could not. */
enum MHD_Result send_page(struct MHD_Connection *connection, const char *page, unsigned int status);

/* The same for `size` bytes of `buffer`. */
enum MHD_Result send_pagebuffer(struct MHD_Connection *connection, const void *buffer, size_t size,
				unsigned int status);

/* The same for the first `size` bytes of `body`, handed to the library without a copy. */
enum MHD_Result send_ownedbuffer(struct MHD_Connection *connection,
				 std::unique_ptr<unsigned char[]> body, size_t size,
				 unsigned int status);

#endif
