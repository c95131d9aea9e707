/*
 * Builds a self-contained web server environment, in this order: a temporary board directory,
 * environment variables, the board tree from the mkboard script, logging, message setup, a
 * per-process queue key, running stub tasks, and finally HttpdAppTask. If any step fails early,
 * port_ stays 0 and ready() reports false. The destructor stops the server before the stubs,
 * clears the dispatch table, restores the environment and deletes the tree. The file helpers map
 * device paths onto that tree through host().
 */
#include "WebTestBed.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MsgDispatch.h"
#include "MsgObj.h"
#include "nqPath.h"
#include "zollog.h"

const std::vector<const char *> WebTestBed::kAllTasks = {
	"tAdminAppTask",
	"tVideoPhalTask",
	"tLedPhalTask",
	"tStreamAppTask",
};

namespace
{

/* Queue keys of this process, apart from the programs' and other tests'. */
int testKeyBase()
{
	// Gives each process its own block of 16 keys from the low 20 bits of its pid; for example,
	// pid 0x1234 gives 0x57000000 + 0x12340.
	return 0x57000000 + (int)(getpid() & 0xfffff) * 16;
}

} /* namespace */

WebTestBed::WebTestBed(const std::vector<const char *> &taskNames, const char *parent) : port_(0)
{
	std::string tmpl = std::string(parent) + "/zolweb.XXXXXX";
	// mkdtemp fills in XXXXXX in place; on failure root_ stays empty, so the destructor removes
	// nothing.
	if (!mkdtemp(&tmpl[0]))
		return;
	root_ = tmpl;
	setenv("ZOL_ROOT", root_.c_str(), 1);
	setenv("ZOL_HTTP_PORT", "0", 1);
	/* The board's stand-ins, never the host's mount or reboot. */
	const char *path = getenv("PATH");
	// PATH is saved before nqPathSetupEnv runs, so the destructor can put it back.
	savedPath_ = path ? path : "";
	nqPathSetupEnv();

	std::string mkboard = std::string("sh ") + ZOL_SOURCE_DIR + "/platform/board/mkboard " +
			      root_ + " " + ZOL_BINARY_DIR + " >/dev/null";
	if (system(mkboard.c_str()) != 0)
		return;

	zol::initlog("/tmp/tib.log");
	zol::log << zol::enable;

	// Runs once per process, although one test binary builds many beds.
	static bool exemplars = false;
	if (!exemplars) {
		MsgObj::Init();
		exemplars = true;
	}
	StubTask::InstallDispatch();
	CommObj::SetKey(testKeyBase());

	for (const char *name : taskNames) {
		stubs_.push_back(std::make_unique<StubTask>(name));
		stubs_.back()->go(50, 64000);
	}

	httpd_ = std::make_unique<HttpdAppTask>();
	// The port is read back from the server only after Setup succeeds.
	if (httpd_->Setup())
		port_ = httpd_->Port();
}

WebTestBed::~WebTestBed()
{
	// The server goes first, so no handler is still running when the stubs are destroyed.
	httpd_.reset();
	stubs_.clear();
	MsgDispatch::Clear();
	unsetenv("ZOL_HTTP_PORT");
	setenv("PATH", savedPath_.c_str(), 1);
	unsetenv("ZOL_ROOT");
	std::error_code ec;
	if (!root_.empty())
		std::filesystem::remove_all(root_, ec);
}

StubTask *WebTestBed::task(const char *name)
{
	for (auto &stub : stubs_)
		if (strcmp(stub->GetTaskName(), name) == 0)
			return stub.get();
	return nullptr;
}

void WebTestBed::writeFile(const std::string &devicePath, const std::string &content)
{
	// Creates missing parent directories, so a test can write anywhere in the tree.
	std::filesystem::create_directories(std::filesystem::path(host(devicePath)).parent_path());
	// Binary mode with truncation stores the bytes exactly, embedded NULs included, in place of
	// any old content.
	std::ofstream out(host(devicePath), std::ios::binary | std::ios::trunc);
	out << content;
}

std::string WebTestBed::readFile(const std::string &devicePath) const
{
	// A missing file reads as an empty string.
	std::ifstream in(host(devicePath), std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

bool WebTestBed::exists(const std::string &devicePath) const
{
	struct stat st;
	// lstat counts a dangling symlink as existing.
	return lstat(host(devicePath).c_str(), &st) == 0;
}

void WebTestBed::remove(const std::string &devicePath)
{
	std::error_code ec;
	// Removes directories together with their contents; errors are dropped, and a missing path is
	// no failure.
	std::filesystem::remove_all(host(devicePath), ec);
}

std::vector<std::string> WebTestBed::standinCalls() const
{
	std::vector<std::string> lines;
	// One entry per recorded line; a missing log gives an empty list.
	std::istringstream in(readFile("/var/log/standin.log"));
	std::string line;
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}
