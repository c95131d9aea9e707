/*
 * Keeps each settings file's key/value pairs in memory, with one instance per path in a
 * process-wide registry that getInstance fills under its own lock. Every read and change of an
 * instance holds lock_. setProperty only edits the map and sets dirty_, and store() alone hands
 * the map to the store function. By default that function writes the sorted entries to a temporary
 * file and renames it over the old one. load() stores pending changes before the load function
 * replaces the map.
 */
#include "CNqProperty.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <memory>
#include <mutex>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NqMutexLocker.h"
#include "nqPath.h"

NqLogger_s *CNqProperty::_sLogger = nullptr;

namespace
{

// Entries are never removed, so the pointers getInstance hands out stay valid for the life of the
// process.
std::map<std::string, std::unique_ptr<CNqProperty>> registry;
NqMutex_s *registryLock = nullptr;
// call_once creates the registry lock exactly once, even when the first calls race.
std::once_flag registryLockOnce;

/* The file format has no escaping: these would read back as other entries. */
bool validKey(const char *key)
{
	return !strpbrk(key, "=\r\n");
}

bool validValue(const char *value)
{
	return !strpbrk(value, "\r\n");
}

// Loops over partial writes and EINTR. A write of zero bytes is reported as ENOSPC, so the
// caller's errno is never stale.
bool writeAll(int fd, const std::string &text)
{
	size_t done = 0;
	while (done < text.size()) {
		ssize_t n = write(fd, text.data() + done, text.size() - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n == 0)
			errno = ENOSPC;
		if (n <= 0)
			return false;
		done += static_cast<size_t>(n);
	}
	return true;
}

std::string directoryOf(const std::string &path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	if (slash == 0)
		return "/";
	return path.substr(0, slash);
}

// Makes the rename itself durable. Failures are ignored, since the file has already been replaced
// by then.
void syncDirectory(const std::string &dir)
{
	int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return;
	fsync(fd);
	close(fd);
}

} /* namespace */

CNqProperty *CNqProperty::getInstance(const char *path, LoadFunction load, StoreFunction store)
{
	std::call_once(registryLockOnce, [] { registryLock = nqMutexCreate(); });
	NQ_MUTEX_LOCKER(hold, registryLock);

	std::string key(path ? path : "properties.txt");
	auto it = registry.find(key);
	if (it != registry.end())
		return it->second.get();

	// The constructor loads the file while the registry lock is held, so a racing caller for the
	// same path waits and then finds the loaded instance.
	CNqProperty *instance = new CNqProperty(key.c_str(), load, store);
	registry[key].reset(instance);
	return instance;
}

CNqProperty::CNqProperty(const char *path, LoadFunction loadFunction, StoreFunction storeFunction)
    : lock_(nqMutexCreate()), dirty_(false), load_(loadFunction ? loadFunction : loadFile),
      store_(storeFunction ? storeFunction : storeFile)
{
	if (!_sLogger)
		_sLogger = nqLogGetLogger("comps.nq");
	snprintf(path_, sizeof(path_), "%s", path ? path : "");
	nqInfo(_sLogger, "Loading property file '%s'", path_);
	load(nullptr);
}

CNqProperty::~CNqProperty()
{
	nqMutexDestroy(lock_);
}

bool CNqProperty::load(const char *path)
{
	NQ_MUTEX_LOCKER(hold, lock_);
	const char *file = path ? path : path_;
	/* Pending changes that cannot be written are kept, not overwritten. */
	if (dirty_ && !store(file))
		return false;
	return load_(file, values_);
}

bool CNqProperty::store(const char *path)
{
	NQ_MUTEX_LOCKER(hold, lock_);
	if (!dirty_)
		return true;
	// On failure dirty_ stays set, so the next store() or load() tries again.
	bool ok = store_(path ? path : path_, values_);
	if (ok)
		dirty_ = false;
	return ok;
}

char *CNqProperty::getProperty(const char *key, char *dst, const char *defaultValue, int len)
{
	if (!key || !dst) {
		nqError(_sLogger, "CNqProperty::getProperty: error, null parameter");
		return dst;
	}

	NQ_MUTEX_LOCKER(hold, lock_);
	auto it = values_.find(key);
	const char *value =
		it != values_.end() ? it->second.c_str() : (defaultValue ? defaultValue : "");
	if (len == 0) {
		// len 0 copies the whole value, so dst needs getLength() + 1 bytes.
		strcpy(dst, value);
	} else if (len > 0) {
		// E.g. value "hello" with len 4 copies "hel". A negative len leaves dst untouched.
		size_t n = strnlen(value, static_cast<size_t>(len) - 1);
		memcpy(dst, value, n);
		dst[n] = '\0';
	}
	return dst;
}

int CNqProperty::getProperty(const char *key, int defaultValue)
{
	if (!key) {
		nqError(_sLogger, "CNqProperty::getProperty: error, null parameter");
		return 0;
	}

	NQ_MUTEX_LOCKER(hold, lock_);
	auto it = values_.find(key);
	if (it == values_.end())
		return defaultValue;
	/*
	 * Read at a width that every build has and clamp, so a number past
	 * the range of int reads the same on 32 and 64 bits.
	 */
	long long value = strtoll(it->second.c_str(), nullptr, 10);
	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return static_cast<int>(value);
}

unsigned CNqProperty::getLength(const char *key, const char *defaultValue)
{
	if (!key) {
		nqError(_sLogger, "CNqProperty::getLength: error, null parameter");
		return 0;
	}

	NQ_MUTEX_LOCKER(hold, lock_);
	auto it = values_.find(key);
	if (it != values_.end())
		return static_cast<unsigned>(it->second.size());
	return defaultValue ? static_cast<unsigned>(strlen(defaultValue)) : 0;
}

void CNqProperty::setProperty(const char *key, const char *value)
{
	if (!key || !value) {
		nqError(_sLogger, "CNqProperty::setProperty: error, null parameter");
		return;
	}
	if (!validKey(key) || !validValue(value)) {
		nqError(_sLogger,
			"CNqProperty::setProperty: error, '=' in key or line break refused");
		return;
	}

	NQ_MUTEX_LOCKER(hold, lock_);
	auto it = values_.find(key);
	// Setting the value already held keeps the store clean, so it causes no write.
	if (it != values_.end() && it->second == value)
		return;
	values_[key] = value;
	dirty_ = true;
}

void CNqProperty::setProperty(const char *key, int value)
{
	char text[16];
	snprintf(text, sizeof(text), "%d", value);
	setProperty(key, text);
}

bool CNqProperty::loadFile(const char *path, NqPropMap &values)
{
	// Cleared first, so a file that cannot be opened leaves no entries.
	values.clear();

	std::string file = nqPathResolve(path);
	FILE *f = fopen(file.c_str(), "re");
	if (!f) {
		nqWarn(_sLogger, "CNqProperty::loadFile Unable to open '%s'", path ? path : "");
		return false;
	}

	for (;;) {
		std::string line;
		int c;
		while ((c = getc(f)) != EOF && c != '\r' && c != '\n')
			line += static_cast<char>(c);
		/* The first empty line ends the entries. */
		if (line.empty())
			break;

		size_t eq = line.find('=');
		if (eq != std::string::npos)
			values[line.substr(0, eq)] = line.substr(eq + 1);
		if (c == EOF)
			break;

		/* CR LF and LF CR are one break. */
		int next = getc(f);
		if (next == EOF)
			break;
		// E.g. "a=1\r\nb=2" reads as two entries. "a=1\n\nb=2" pushes the second break back, reads
		// an empty line and stops before b.
		if (!((c == '\r' && next == '\n') || (c == '\n' && next == '\r')))
			ungetc(next, f);
	}

	fclose(f);
	return true;
}

bool CNqProperty::storeFile(const char *path, NqPropMap &values)
{
	std::string text;
	for (const auto &entry : values) {
		if (!validKey(entry.first.c_str()) || !validValue(entry.second.c_str())) {
			nqError(_sLogger, "CNqProperty::storeFile: error, entry with '=' in key or "
					  "line break skipped");
			continue;
		}
		text += entry.first;
		text += '=';
		text += entry.second;
		text += '\n';
	}

	/* Replace the file whole: a failed write leaves the old file as it was. */
	std::string file = nqPathResolve(path);
	std::string temp = file + ".XXXXXX";
	// The temporary name lies beside the target, so the rename stays on one file system. fchmod
	// follows because mkostemp creates the file readable by its owner only.
	int fd = mkostemp(&temp[0], O_CLOEXEC);
	if (fd < 0) {
		int err = errno;
		nqError(_sLogger, "CNqProperty::storeFile Unable to write '%s'", path ? path : "");
		errno = err;
		return false;
	}

	/* errno of the first step that failed is what the caller reports. */
	int err = 0;
	bool ok = fchmod(fd, 0644) == 0 && writeAll(fd, text) && fsync(fd) == 0;
	if (!ok)
		err = errno;
	// A close error counts only when nothing failed before it, so err keeps the first failure.
	if (close(fd) != 0 && ok) {
		ok = false;
		err = errno;
	}
	if (ok && rename(temp.c_str(), file.c_str()) != 0) {
		ok = false;
		err = errno;
	}
	if (!ok) {
		unlink(temp.c_str());
		nqError(_sLogger, "CNqProperty::storeFile Unable to write '%s'", path ? path : "");
		errno = err;
		return false;
	}
	syncDirectory(directoryOf(file));
	return true;
}
