/*
 * Wraps a PUT body stream. Create records the callback and the request's URL path, process
 * forwards each chunk straight to the callback, and destroy frees the record.
 */
#include "PutProcessor.h"

#include <stdlib.h>
#include <string.h>

struct ZOL_PutProcessor *ZOL_create_put_processor(struct MHD_Connection *connection,
						  const char *url, unsigned int bufferSize,
						  ZOL_PutIterator callback, void *callbackArg)
{
	size_t len = strlen(url);
	// A url of 32 characters or more would not fit with its NUL; calloc's zeroing supplies that
	// NUL after the memcpy of len bytes.
	if (len >= sizeof(((ZOL_PutProcessor *)nullptr)->path))
		return nullptr;

	ZOL_PutProcessor *processor = (ZOL_PutProcessor *)calloc(1, sizeof(*processor));
	if (!processor)
		return nullptr;

	processor->connection = connection;
	processor->bufferSize = bufferSize;
	processor->callback = callback;
	processor->callbackArg = callbackArg;
	memcpy(processor->path, url, len);
	return processor;
}

enum MHD_Result ZOL_put_process(struct ZOL_PutProcessor *processor, const char *data, size_t size)
{
	if (size == 0)
		return MHD_YES;
	if (!processor)
		return MHD_NO;

	processor->callback(processor->callbackArg, processor->path, data, size);
	return MHD_NO;
}

void ZOL_destroy_put_processor(struct ZOL_PutProcessor *processor)
{
	free(processor);
}
