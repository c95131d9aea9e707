/*
 * Hands the tasks file objects that record instead of touching the board. open refuses paths
 * marked missing, notes opens for writing, and returns a RecordedFile that passes each write to
 * record and serves reads from content. Every board member takes the one mutex, so task threads
 * and the test can interleave.
 */
#include "RecordingBoard.h"

#include <string.h>

namespace
{

class RecordedFile : public BoardFile
{
public:
	RecordedFile(RecordingBoard &board, const std::string &path)
	    : board_(board), path_(path), offset_(0)
	{
	}

	int write(const void *data, size_t length) override
	{
		board_.record(path_, data, length);
		return (int)length;
	}

	// Fetches the content afresh on each call and keeps only its own offset: with "hdmi" and
	// length 3 the first read gives "hdm", the next "i", then 0; a setContent between reads shows
	// through from the same offset.
	int read(void *buffer, size_t length) override
	{
		std::string text = board_.content(path_);
		if (offset_ >= text.size())
			return 0;
		size_t n = std::min(length, text.size() - offset_);
		memcpy(buffer, text.data() + offset_, n);
		offset_ += n;
		return (int)n;
	}

private:
	RecordingBoard &board_;
	std::string path_;
	size_t offset_;
};

} /* namespace */

std::unique_ptr<BoardFile> RecordingBoard::open(const char *devicePath, BoardFile::Access access)
{
	std::lock_guard<std::mutex> guard(lock_);
	// A missing path fails before anything is recorded, so writeOpens never lists it.
	if (missing_.count(devicePath))
		return nullptr;
	if (access == BoardFile::Write)
		writeOpens_.push_back(devicePath);
	return std::make_unique<RecordedFile>(*this, devicePath);
}

void RecordingBoard::setContent(const std::string &path, const std::string &text)
{
	std::lock_guard<std::mutex> guard(lock_);
	contents_[path] = text;
}

void RecordingBoard::setMissing(const std::string &path)
{
	std::lock_guard<std::mutex> guard(lock_);
	missing_.insert(path);
}

std::vector<RecordingBoard::Write> RecordingBoard::writes() const
{
	std::lock_guard<std::mutex> guard(lock_);
	return writes_;
}

std::vector<std::string> RecordingBoard::writesTo(const std::string &path) const
{
	std::lock_guard<std::mutex> guard(lock_);
	std::vector<std::string> texts;
	for (const Write &w : writes_) {
		if (w.path == path)
			texts.push_back(w.bytes);
	}
	return texts;
}

std::vector<std::string> RecordingBoard::writeOpens() const
{
	std::lock_guard<std::mutex> guard(lock_);
	return writeOpens_;
}

void RecordingBoard::clear()
{
	// Only the records are dropped; contents and missing marks stay for the next case.
	std::lock_guard<std::mutex> guard(lock_);
	writes_.clear();
	writeOpens_.clear();
}

void RecordingBoard::record(const std::string &path, const void *data, size_t length)
{
	std::lock_guard<std::mutex> guard(lock_);
	// The length, not a terminating zero, bounds the copy, so a written zero byte is kept and
	// later shown by visible.
	writes_.push_back(Write{ path, std::string((const char *)data, length) });
}

std::string RecordingBoard::content(const std::string &path) const
{
	std::lock_guard<std::mutex> guard(lock_);
	auto it = contents_.find(path);
	return it == contents_.end() ? std::string() : it->second;
}

std::string visible(const std::string &bytes)
{
	std::string text;
	for (char c : bytes) {
		if (c == '\0')
			text += "\\0";
		else if (c == '\n')
			text += "\\n";
		else
			text += c;
	}
	return text;
}
