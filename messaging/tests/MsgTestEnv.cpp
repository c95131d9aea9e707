/*
 * Implements the test helpers. A TempRoot owns a temporary directory, exported as ZOL_ROOT for as
 * long as the object lives. The file also gives each process its own block of queue keys and
 * provides small readers for hex text, file lines and the stream log.
 */
#include "MsgTestEnv.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zollog.h"

TempRoot::TempRoot()
{
	char tmpl[] = "/tmp/zolmsg.XXXXXX";
	// If mkdtemp fails, path_ stays empty and the destructor deletes nothing.
	if (mkdtemp(tmpl))
		path_ = tmpl;
	mkdir((path_ + "/tmp").c_str(), 0755);
	setenv("ZOL_ROOT", path_.c_str(), 1);
}

TempRoot::~TempRoot()
{
	unsetenv("ZOL_ROOT");
	std::error_code ec;
	if (!path_.empty())
		std::filesystem::remove_all(path_, ec);
}

int testKeyBase()
{
	// Each process gets a block of 64 keys; pid 1000 gives 0x4d000000 + 64000 = 0x4d00fa00.
	return 0x4d000000 + (int)(getpid() & 0xfffff) * 64;
}

std::vector<uint8_t> hexBytes(const char *text)
{
	std::vector<uint8_t> bytes;
	std::istringstream in(text);
	std::string word;
	while (in >> word)
		bytes.push_back((uint8_t)strtoul(word.c_str(), nullptr, 16));
	return bytes;
}

std::vector<std::string> fileLines(const std::string &path)
{
	std::vector<std::string> lines;
	std::ifstream in(path);
	std::string line;
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}

void openTestLog(const char *devicePath)
{
	zol::initlog(devicePath);
	zol::log << zol::enable;
}
