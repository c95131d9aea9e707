/*
 * Writes PUT bodies into the upload directory.
 *
 * A body is written under a temporary name beside its target and takes the
 * target's name only once it is complete, so an aborted or failed upload
 * leaves nothing that blocks a retry, and an existing file is never
 * overwritten or appended to.
 */
#ifndef UPLOAD_WRITER_H
#define UPLOAD_WRITER_H

#include <stddef.h>
#include <stdint.h>

#include <microhttpd.h>

struct request_state;

/* Property key of the upload directory, and its default. */
extern const char kUploadDirKey[];
extern const char kUploadDirDefault[];

/*
 * The PUT writer, once per chunk, with the request's record: 1 to go on, 0
 * after a failure.  Leaves in the record the page and code to answer when
 * the body ends; the first failure's answer sticks.
 */
int iterate_put(void *cls, const char *path, const char *data, size_t size);

/* The form iterator of a POST: writes the field "file" as iterate_put does. */
enum MHD_Result iterate_post(void *cls, enum MHD_ValueKind kind, const char *key,
			     const char *filename, const char *contentType,
			     const char *transferEncoding, const char *data, uint64_t off,
			     size_t size);

/* The body has ended: closes the file and gives it its name, or answers why not. */
void upload_finish(struct request_state *state);

/* Drops an upload that did not finish: closes and removes its temporary file. */
void upload_discard(struct request_state *state);

#endif
