/*
 * Each zollog opens its resolved path itself, creating or truncating it with O_NOFOLLOW, and wraps
 * the descriptor in a LogFile. Every insertion checks enabled_ without the lock, then writes one
 * piece whole under lock_; endl adds a newline and flushes. initlog builds a fresh zollog and
 * moves its stream into the global log through operator=, which leaves the temporary without a
 * file, so deleting it closes nothing.
 */
#include "zollog.h"

#include <fcntl.h>
#include <new>
#include <stdint.h>
#include <string.h>

#include "nqPath.h"
#include "zolLogFile.h"

namespace zol
{

/* Constructed before the statics of other files, which may log. */
zollog log __attribute__((init_priority(200))) ("/tmp/transient.log");

namespace
{

// Copies at most 32 bytes and zero-fills the rest; a 40-byte path keeps its first 32 bytes with no
// terminator.
void copyName(char (&field)[32], const char *name, size_t len)
{
	memset(field, 0, sizeof(field));
	memcpy(field, name, len < sizeof(field) ? len : sizeof(field));
}

} /* namespace */

zollog::zollog(const char *path) : enabled_(false)
{
	if (!path)
		path = "";
	copyName(fileName_, path, strlen(path));
	// The file is opened at hostPath_, while fileName_ keeps only the device path.
	hostPath_ = nqPathResolve(path);

	/* Never write through a link planted in a shared directory such as /tmp. */
	int fd = open(hostPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
		      0644);
	// On failure fd is -1, which gives a LogFile that drops every write.
	stream_ = std::make_unique<LogFile>(fd);
}

zollog::~zollog()
{
	// Taking the lock makes a writer inside ZOL_WRITE finish before the stream is destroyed.
	std::lock_guard<std::mutex> hold(lock_);
	stream_.reset();
}

zollog &zollog::operator=(zollog &other)
{
	if (&other == this)
		return *this;

	// scoped_lock takes both locks without deadlocking against a reversed assignment.
	std::scoped_lock hold(lock_, other.lock_);
	// Destroying the old LogFile flushes it before the other's stream is taken.
	stream_.reset();
	copyName(fileName_, other.fileName_, strnlen(other.fileName_, sizeof(other.fileName_)));
	hostPath_ = other.hostPath_;
	stream_ = std::move(other.stream_);
	// Atomics cannot be copy-assigned, hence the load; after initlog the new log's false is copied
	// in, so the global log ends up disabled.
	enabled_ = other.enabled_.load();
	return *this;
}

bool zollog::IsEnabled() const
{
	return enabled_;
}

void initlog(const char *path)
{
	try {
		zollog *next = new zollog(path);
		// Assignment takes the stream out of next, so the delete closes nothing.
		log = *next;
		delete next;
	} catch (const std::bad_alloc &) {
		/* The log stays on its previous file. */
	}
}

void closelog()
{
	std::lock_guard<std::mutex> hold(log.lock_);
	log.stream_.reset();
}

zollog &enable(zollog &log)
{
	log.enabled_ = true;
	return log;
}

zollog &disable(zollog &log)
{
	log.enabled_ = false;
	return log;
}

/*
 * Each insertion is written whole under the log's lock; a disabled log
 * costs one test.
 */
#define ZOL_WRITE(log, expression)                                                                 \
	do {                                                                                       \
		if (!(log).enabled_)                                                               \
			break;                                                                     \
		std::lock_guard<std::mutex> hold((log).lock_);                                     \
		if ((log).stream_)                                                                 \
			*(log).stream_ << expression;                                              \
	} while (0)

zollog &endl(zollog &log)
{
	// Checked without the lock, so a disabled log costs one atomic read.
	if (!log.enabled_)
		return log;
	std::lock_guard<std::mutex> hold(log.lock_);
	if (log.stream_) {
		log.stream_->put('\n');
		log.stream_->flush();
	}
	return log;
}

zollog &hex(zollog &log)
{
	ZOL_WRITE(log, std::hex);
	return log;
}

zollog &dec(zollog &log)
{
	ZOL_WRITE(log, std::dec);
	return log;
}

zollog &operator<<(zollog &log, zollog &(*manipulator)(zollog &))
{
	return manipulator(log);
}

zollog &operator<<(zollog &log, char c)
{
	ZOL_WRITE(log, c);
	return log;
}

zollog &operator<<(zollog &log, const char *text)
{
	/* A null text would put the stream in its failed state for good. */
	if (text)
		ZOL_WRITE(log, text);
	return log;
}

zollog &operator<<(zollog &log, int value)
{
	ZOL_WRITE(log, value);
	return log;
}

zollog &operator<<(zollog &log, unsigned int value)
{
	ZOL_WRITE(log, value);
	return log;
}

zollog &operator<<(zollog &log, long value)
{
	ZOL_WRITE(log, value);
	return log;
}

zollog &operator<<(zollog &log, void *pointer)
{
	ZOL_WRITE(log, reinterpret_cast<uintptr_t>(pointer));
	return log;
}

} /* namespace zol */
