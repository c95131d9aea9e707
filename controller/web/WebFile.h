/* Files that the HTTP API reads or writes on behalf of a client. */
#ifndef WEB_FILE_H
#define WEB_FILE_H

#include <stddef.h>

#include <memory>

/* Largest file body sent; longer files are cut. */
constexpr size_t kWebFileMax = 1024000;

/* True when a component of `path` is "..": such a path may leave its directory. */
bool webPathHasParentRef(const char *path);

/*
 * Opens the device path `devicePath` for reading and reads it once, up to
 * kWebFileMax bytes, into a new buffer of the file's own size that `body`
 * takes.  -1 when it does not open; otherwise the number of bytes read, 0
 * for an empty or unreadable file (and then `body` may hold nothing).
 */
long webReadFile(const char *devicePath, std::unique_ptr<unsigned char[]> &body);

#endif
