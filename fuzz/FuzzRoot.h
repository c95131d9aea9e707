// A private board root for one fuzz process: a fresh directory named by
// ZOL_ROOT, removed when the process ends.
#pragma once

#include <string>

class FuzzRoot
{
public:
	// The process's root, made on first use.
	static FuzzRoot &get();

	// Host path of a device path.
	std::string host(const std::string &devicePath) const { return dir_ + devicePath; }
	// Writes `size` bytes to a device path, making its directories.
	bool write(const std::string &devicePath, const void *data, size_t size) const;
	// The content of a device path; empty when it cannot be read.
	std::string read(const std::string &devicePath) const;

private:
	FuzzRoot();
	~FuzzRoot();

	std::string dir_;
};
