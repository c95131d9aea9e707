/* Hands the body chunks of a PUT request to a writer, with the URL path. */
#ifndef PUT_PROCESSOR_H
#define PUT_PROCESSOR_H

#include <stddef.h>

#include <microhttpd.h>

/* Called once per body chunk: 1 to go on, 0 to stop. */
typedef int (*ZOL_PutIterator)(void *cls, const char *path, const char *data, size_t size);

struct ZOL_PutProcessor {
	struct MHD_Connection *connection;
	/* Kept for the caller; chunks are passed on unbuffered. */
	unsigned int bufferSize;
	ZOL_PutIterator callback;
	void *callbackArg;
	/* The URL path of the request, at most 31 characters. */
	char path[32];
};

/* Null when out of memory or when `url` has more than 31 characters. */
struct ZOL_PutProcessor *ZOL_create_put_processor(struct MHD_Connection *connection,
						  const char *url, unsigned int bufferSize,
						  ZOL_PutIterator callback, void *callbackArg);

/*
 * Passes one chunk to the callback.  MHD_YES at once for an empty chunk,
 * MHD_NO for a null processor; after a call, MHD_NO (the caller keeps the
 * writer's own verdict in its request record).
 */
enum MHD_Result ZOL_put_process(struct ZOL_PutProcessor *processor, const char *data, size_t size);

/* Frees the processor; null is ignored. */
void ZOL_destroy_put_processor(struct ZOL_PutProcessor *processor);

#endif
