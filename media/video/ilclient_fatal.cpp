#include "video/ilclient_fatal.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

void IL_ClientFatal(const char *file, int line, const char *text)
{
	const char *slash = strrchr(file, '/');
	fprintf(stderr, "ERROR: %s: %d: %s\n", slash ? slash + 1 : file, line, text);
	fflush(stdout);
	fflush(stderr);
	/*
	 * Other threads of the pipeline and the platform's component workers are
	 * still running: the process ends here without running exit handlers or
	 * static destructors under them.
	 */
	_exit(1);
}
