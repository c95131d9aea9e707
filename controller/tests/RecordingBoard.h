/* A board whose attribute files are records, for the tasks' tests. */
#ifndef RECORDING_BOARD_H
#define RECORDING_BOARD_H

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "BoardFiles.h"

/*
 * Every attribute opens unless it is marked missing; reads return the
 * content set for the path (empty when none).  Each open and each write is
 * recorded in order, a write with its exact bytes (a terminating zero
 * shows as "\0").  Thread-safe: task threads write while a test reads.
 */
class RecordingBoard : public BoardFiles
{
public:
	struct Write {
		std::string path;
		std::string bytes;
	};

	std::unique_ptr<BoardFile> open(const char *devicePath, BoardFile::Access access) override;

	void setContent(const std::string &path, const std::string &text);
	void setMissing(const std::string &path);

	/* Every write, in order. */
	std::vector<Write> writes() const;
	/* The writes to one path, in order. */
	std::vector<std::string> writesTo(const std::string &path) const;
	/* The opens for writing, in order. */
	std::vector<std::string> writeOpens() const;
	void clear();

	void record(const std::string &path, const void *data, size_t length);
	std::string content(const std::string &path) const;

private:
	mutable std::mutex lock_;
	std::map<std::string, std::string> contents_;
	std::set<std::string> missing_;
	std::vector<Write> writes_;
	std::vector<std::string> writeOpens_;
};

/* Shows the bytes of a write readably: a zero byte as "\0", a newline as "\n". */
std::string visible(const std::string &bytes);

#endif
