/*
 * The usage text of both daemons: the five options with their integer
 * arguments under the program's name; only what -a means is each daemon's
 * own.
 */
#ifndef MEDIA_COMMON_ARGS_USAGE_H
#define MEDIA_COMMON_ARGS_USAGE_H

/* Prints the text on standard output and ends the process with status 1. */
[[noreturn]] void ArgsUsage(const char *program, const char *audioMeaning);

#endif
