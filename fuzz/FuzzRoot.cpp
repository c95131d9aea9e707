/*
 * Makes one temporary directory per process, in /dev/shm when writable or else /tmp, and exports
 * it as ZOL_ROOT. Device paths are mapped beneath it for reading and writing, and the static
 * instance removes the whole tree when it is destroyed.
 */
#include "FuzzRoot.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

FuzzRoot &FuzzRoot::get()
{
	static FuzzRoot root;
	return root;
}

FuzzRoot::FuzzRoot()
{
	// Memory first: every run writes files.
	const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
	std::string pattern = std::string(base) + "/zol-fuzz-XXXXXX";
	// mkdtemp fills in the Xs in place, so pattern becomes the real directory name; with no
	// directory nothing can run, hence abort.
	if (!mkdtemp(&pattern[0]))
		abort();
	dir_ = pattern;
	setenv("ZOL_ROOT", dir_.c_str(), 1);
}

FuzzRoot::~FuzzRoot()
{
	std::error_code ec;
	std::filesystem::remove_all(dir_, ec);
}

bool FuzzRoot::write(const std::string &devicePath, const void *data, size_t size) const
{
	std::string path = host(devicePath);
	std::error_code ec;
	std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	if (fd < 0)
		return false;
	// A short write counts as failure, and the descriptor is closed either way.
	bool ok = ::write(fd, data, size) == static_cast<ssize_t>(size);
	close(fd);
	return ok;
}

std::string FuzzRoot::read(const std::string &devicePath) const
{
	std::ifstream in(host(devicePath), std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}
