/*
 * Runs zolsh as a process on a private board tree, with its standard input
 * on a pipe and its output in files, in an IPC namespace of its own.
 */
#ifndef ZOLSH_HARNESS_H
#define ZOLSH_HARNESS_H

#include <string>
#include <sys/types.h>

/* A board tree laid out by mkboard in a fresh temporary directory. */
class BoardRoot
{
public:
	BoardRoot();
	~BoardRoot();

	BoardRoot(const BoardRoot &) = delete;
	BoardRoot &operator=(const BoardRoot &) = delete;

	bool ok() const { return ok_; }
	/* The test's directory; the tree is its "root" below it. */
	const std::string &dir() const { return dir_; }
	const std::string &root() const { return root_; }
	/* The host path of a device path. */
	std::string path(const std::string &devicePath) const;

	std::string read(const std::string &devicePath) const;
	void write(const std::string &devicePath, const std::string &content) const;
	bool exists(const std::string &devicePath) const;
	void remove(const std::string &devicePath) const;

private:
	std::string dir_;
	std::string root_;
	bool ok_;
};

/* Gives the calling process (and the programs it starts) fresh System V IPC. */
bool enterFreshIpcNamespace();

/* True when the whole file at `path` holds `needle` within `timeoutMs`. */
bool waitForText(const std::string &path, const std::string &needle, int timeoutMs);

std::string readFile(const std::string &path);

/* Starts a program in new namespaces; --mount-proc gives it its own /proc. */
constexpr char kUnshare[] = "/usr/bin/unshare";

class ZolshProcess
{
public:
	/* `name` tells the output files of several consoles apart. */
	explicit ZolshProcess(const BoardRoot &board, const char *name = "zolsh");
	~ZolshProcess();

	ZolshProcess(const ZolshProcess &) = delete;
	ZolshProcess &operator=(const ZolshProcess &) = delete;

	/*
	 * Starts zolsh and, with `waitReady`, waits until its task thread
	 * runs, so that the runtime's start-up lines are out before the
	 * first command.
	 */
	bool start(bool waitReady = true);
	/*
	 * For a console started into a PID namespace of its own: it mounts a
	 * /proc of that namespace first, in a mount namespace of its own.
	 */
	void withOwnProc() { ownProc_ = true; }
	/* Writes `text` to the console's standard input. */
	void send(const std::string &text);
	void closeInput();
	/* Waits until the prompt has been shown `count` times. */
	bool waitPrompts(int count, int timeoutMs = 10000);
	/* Waits for the end of the process: its exit status, or -1. */
	int finish(int timeoutMs = 20000);

	/* Standard output from the first prompt on. */
	std::string out() const;
	/* Standard error written after start() returned. */
	std::string err() const;

	pid_t pid() const { return pid_; }

private:
	const BoardRoot &board_;
	std::string outPath_;
	std::string errPath_;
	pid_t pid_;
	int input_;
	size_t errStart_;
	bool ownProc_ = false;
};

#endif
