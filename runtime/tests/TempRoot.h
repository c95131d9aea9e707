/* A private board root per test case: ZOL_ROOT points at a fresh directory. */
#ifndef RUNTIME_TESTS_TEMP_ROOT_H
#define RUNTIME_TESTS_TEMP_ROOT_H

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>

/* Each instance makes a fresh directory under /tmp, points ZOL_ROOT at it and removes it with all
   its contents when destroyed; path joins a device path such as "/opt/x" onto that directory. */
class TempRoot
{
public:
	TempRoot()
	{
		char name[] = "/tmp/zol-runtime-XXXXXX";
		dir_ = mkdtemp(name);
		std::filesystem::create_directories(dir_ + "/var/log");
		std::filesystem::create_directories(dir_ + "/tmp");
		setenv("ZOL_ROOT", dir_.c_str(), 1);
	}
	~TempRoot()
	{
		unsetenv("ZOL_ROOT");
		std::error_code ec;
		/* The error_code overload keeps a failed removal from throwing out of the destructor. */
		std::filesystem::remove_all(dir_, ec);
	}

	const std::string &dir() const { return dir_; }
	std::string path(const std::string &devicePath) const { return dir_ + devicePath; }

	std::string read(const std::string &devicePath) const
	{
		std::ifstream in(path(devicePath), std::ios::binary);
		std::ostringstream text;
		text << in.rdbuf();
		return text.str();
	}

	void write(const std::string &devicePath, const std::string &text) const
	{
		std::ofstream out(path(devicePath), std::ios::binary | std::ios::trunc);
		out << text;
	}

private:
	std::string dir_;
};

#endif
