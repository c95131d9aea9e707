/*
 * A set-up step of the video pipeline that the daemon cannot do without:
 * "ERROR: <file>: <line>: " and the text on standard error, then the
 * process ends with status 1.
 */
#ifndef MEDIA_VIDEO_ILCLIENT_FATAL_H
#define MEDIA_VIDEO_ILCLIENT_FATAL_H

[[noreturn]] void IL_ClientFatal(const char *file, int line, const char *text);

#define IL_CLIENT_FATAL(text) IL_ClientFatal(__FILE__, __LINE__, text)

#endif
