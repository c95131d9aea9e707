/* The process's stream log, written with << and ended with zol::endl. */
#ifndef ZOLLOG_H
#define ZOLLOG_H

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace zol
{

class LogFile;

/*
 * Holds one output file and an on/off switch; off after construction.
 * Every insertion is written whole under the log's lock, so lines of
 * concurrent writers never tear an insertion.
 */
class zollog
{
public:
	/* Opens (creates or empties) the device path `path`. */
	explicit zollog(const char *path);
	virtual ~zollog();

	/* Takes over other's file, name and switch; other holds no file after. */
	zollog &operator=(zollog &other);
	zollog(const zollog &) = delete;

	bool IsEnabled() const;

private:
	friend void closelog();
	friend zollog &enable(zollog &log);
	friend zollog &disable(zollog &log);
	friend zollog &endl(zollog &log);
	friend zollog &hex(zollog &log);
	friend zollog &dec(zollog &log);
	friend zollog &operator<<(zollog &log, char c);
	friend zollog &operator<<(zollog &log, const char *text);
	friend zollog &operator<<(zollog &log, int value);
	friend zollog &operator<<(zollog &log, unsigned int value);
	friend zollog &operator<<(zollog &log, long value);
	friend zollog &operator<<(zollog &log, void *pointer);

	/* The device path, not terminated when it has 32 characters or more. */
	char fileName_[32];
	std::unique_ptr<LogFile> stream_;
	std::atomic<bool> enabled_;
	/* Where the file really is ($ZOL_ROOT prefixed), which may be longer. */
	std::string hostPath_;
	mutable std::mutex lock_;
};

/* The log of this process; "/tmp/transient.log" until initlog(). */
extern zollog log;

/* Switches the log to `path` (emptied); the log is then disabled. */
void initlog(const char *path);

/*
 * Closes the log's file; writes are dropped until the next initlog().  A
 * daemon calls it before it closes every descriptor, so the log never
 * closes a number that has been handed out again meanwhile.
 */
void closelog();

zollog &enable(zollog &log);
zollog &disable(zollog &log);
/* Newline and flush. */
zollog &endl(zollog &log);
/* Integers and pointers in hexadecimal until dec. */
zollog &hex(zollog &log);
zollog &dec(zollog &log);

zollog &operator<<(zollog &log, zollog &(*manipulator)(zollog &));
zollog &operator<<(zollog &log, char c);
zollog &operator<<(zollog &log, const char *text);
zollog &operator<<(zollog &log, int value);
zollog &operator<<(zollog &log, unsigned int value);
zollog &operator<<(zollog &log, long value);
/* The address in the current base, full width, without "0x". */
zollog &operator<<(zollog &log, void *pointer);

} /* namespace zol */

#endif
