/* What the messaging tests share: a private board root, own keys, files. */
#ifndef MSG_TEST_ENV_H
#define MSG_TEST_ENV_H

#include <stdint.h>
#include <string>
#include <vector>

/*
 * A private ZOL_ROOT with a tmp/ directory for the FIFOs and the stream
 * log, removed with everything in it at the end.
 */
class TempRoot
{
public:
	TempRoot();
	~TempRoot();

	TempRoot(const TempRoot &) = delete;
	TempRoot &operator=(const TempRoot &) = delete;

	const std::string &path() const { return path_; }
	/* The host path of a device path under this root. */
	std::string host(const std::string &devicePath) const { return path_ + devicePath; }

private:
	std::string path_;
};

/*
 * A queue key base of this process, far from the keys of the programs
 * (87654, 153190) and from other test processes running at the same time.
 */
int testKeyBase();

/* Bytes of a text like "00 68 0a 01". */
std::vector<uint8_t> hexBytes(const char *text);

/* The lines of a file, without their newlines. */
std::vector<std::string> fileLines(const std::string &path);

/* Points the stream log at `devicePath` (emptied) and switches it on. */
void openTestLog(const char *devicePath);

#endif
