/* Key=value settings of one file, shared per path within the process. */
#ifndef CNQ_PROPERTY_H
#define CNQ_PROPERTY_H

#include <map>
#include <string>

#include "nqLog.h"
#include "nqMutex.h"

/* Keys in byte order. */
typedef std::map<std::string, std::string> NqPropMap;

/*
 * Reads come from memory; setProperty changes memory and marks the store
 * dirty; only store() writes the file, sorted by key, by replacing it
 * atomically.  Paths are device paths: "/properties.txt" is opened under
 * $ZOL_ROOT.  Keys containing "=", CR or LF and values containing CR or LF
 * are refused, since the file format has no escaping.
 */
class CNqProperty
{
public:
	typedef bool (*LoadFunction)(const char *path, NqPropMap &values);
	typedef bool (*StoreFunction)(const char *path, NqPropMap &values);

	/*
	 * The instance of `path` (null: "properties.txt"), constructed and
	 * loaded on first use; the functions only count then.  Instances
	 * live as long as the process.
	 */
	static CNqProperty *getInstance(const char *path, LoadFunction load = nullptr,
					StoreFunction store = nullptr);

	CNqProperty(const char *path, LoadFunction load, StoreFunction store);
	~CNqProperty();

	CNqProperty(const CNqProperty &) = delete;
	CNqProperty &operator=(const CNqProperty &) = delete;

	/* Stores pending changes first, then reloads; the load's result. */
	bool load(const char *path = nullptr);
	/* Writes when dirty; false with errno set when the write failed (still dirty). */
	bool store(const char *path = nullptr);

	/* Copies at most len - 1 characters (len 0: all) and a zero; returns dst. */
	char *getProperty(const char *key, char *dst, const char *defaultValue, int len);
	int getProperty(const char *key, int defaultValue);
	unsigned getLength(const char *key, const char *defaultValue);
	void setProperty(const char *key, const char *value);
	void setProperty(const char *key, int value);

	/* The default file functions. */
	static bool loadFile(const char *path, NqPropMap &values);
	static bool storeFile(const char *path, NqPropMap &values);

private:
	NqMutex_s *lock_;
	char path_[256];
	NqPropMap values_;
	bool dirty_;
	LoadFunction load_;
	StoreFunction store_;

	static NqLogger_s *_sLogger;
};

#endif
