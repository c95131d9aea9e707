#include "FreshNamespaces.h"

#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{

constexpr size_t kIdSize = 64;

/* The namespace's identity ("net:[4026531840]"), or an empty text when it cannot be read. */
void identity(const char *proc, const char *kind, char *out)
{
	char link[64];

	snprintf(link, sizeof(link), "/proc/%s/ns/%s", proc, kind);
	ssize_t n = readlink(link, out, kIdSize - 1);
	out[n > 0 ? n : 0] = '\0';
}

/* The parent of @pid, 0 past the first process or when it cannot be read. */
pid_t parentOf(pid_t pid)
{
	char path[64];
	char stat[512];

	snprintf(path, sizeof(path), "/proc/%d/stat", static_cast<int>(pid));
	FILE *f = fopen(path, "re");
	if (!f)
		return 0;
	size_t n = fread(stat, 1, sizeof(stat) - 1, f);
	fclose(f);
	stat[n] = '\0';

	/* "pid (comm) state ppid ...": the name may hold blanks and parentheses. */
	const char *end = strrchr(stat, ')');
	int ppid = 0;
	if (!end || sscanf(end + 1, " %*c %d", &ppid) != 1)
		return 0;
	return ppid;
}

/*
 * Whether this process's namespace of @kind is one that some process it
 * descends from is not in.  The ancestors are asked rather than process 1
 * alone: in a container the first process's links may not be readable,
 * while the test runner that started nsrun is.
 */
bool fresh(const char *kind)
{
	char self[kIdSize];
	identity("self", kind, self);
	if (!self[0])
		return false;

	for (pid_t pid = parentOf(getpid()); pid > 0; pid = parentOf(pid)) {
		char proc[16], other[kIdSize];
		snprintf(proc, sizeof(proc), "%d", static_cast<int>(pid));
		identity(proc, kind, other);
		if (other[0] && strcmp(self, other) != 0)
			return true;
	}
	return false;
}

} /* namespace */

bool inFreshNamespaces()
{
	return fresh("net") && fresh("ipc") && fresh("mnt");
}
