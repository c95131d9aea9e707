/*
 * An environment variable set for the rest of a scope, and restored as it
 * was (or removed) on every way out of it, a failed assertion's included:
 * the tests after it in the same process see the environment they started
 * with.
 */
#ifndef ZOL_TESTING_SCOPED_ENV_H
#define ZOL_TESTING_SCOPED_ENV_H

#include <stdlib.h>
#include <string>

class ScopedEnv
{
public:
	ScopedEnv(const char *name, const std::string &value) : name_(name)
	{
		const char *now = getenv(name);
		had_ = now != nullptr;
		if (had_)
			old_ = now;
		setenv(name, value.c_str(), 1);
	}
	~ScopedEnv()
	{
		if (had_)
			setenv(name_.c_str(), old_.c_str(), 1);
		else
			unsetenv(name_.c_str());
	}

	ScopedEnv(const ScopedEnv &) = delete;
	ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
	std::string name_;
	std::string old_;
	bool had_;
};

#endif /* ZOL_TESTING_SCOPED_ENV_H */
