/*
 * Test support: TestRoot makes a temporary tree, sets ZOL_ROOT to it, and reads and writes files
 * by device path. DatagramSink binds a loopback UDP port, which the capture control is pointed at,
 * so its datagrams can be read back as six-word commands. ControllerTest::SetUp builds the root,
 * log, board, runner, sink, message keys, dispatch and client task in that order, and TearDown
 * stops the tasks before undoing the rest. The ask and post methods send a request synchronously
 * or not, and the log methods read the log from under the root.
 */
#include "ControllerTestEnv.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BoardFiles.h"
#include "CommandRunner.h"
#include "MsgDispatch.h"
#include "MsgObj.h"
#include "OpenMaxApiControl.h"
#include "ServerDispatch.h"
#include "zollog.h"

TestRoot::TestRoot()
{
	char tmpl[] = "/tmp/zolctrl.XXXXXX";
	// If mkdtemp fails, path_ stays empty and the destructor removes nothing.
	if (mkdtemp(tmpl))
		path_ = tmpl;
	std::error_code ec;
	// The error_code overload keeps failures from throwing. "/mnt/zol/snapshots" is the snapshot
	// handler's directory.
	for (const char *dir : { "/tmp", "/var/log", "/mnt/zol/snapshots" })
		std::filesystem::create_directories(path_ + dir, ec);
	setenv("ZOL_ROOT", path_.c_str(), 1);
}

TestRoot::~TestRoot()
{
	// The variable is cleared before the tree is removed.
	unsetenv("ZOL_ROOT");
	std::error_code ec;
	if (!path_.empty())
		std::filesystem::remove_all(path_, ec);
}

void TestRoot::writeFile(const std::string &devicePath, const std::string &text) const
{
	std::error_code ec;
	// Parent directories are made first, so any device path can be written. trunc replaces any
	// earlier text.
	std::filesystem::create_directories(std::filesystem::path(host(devicePath)).parent_path(),
					    ec);
	std::ofstream out(host(devicePath), std::ios::binary | std::ios::trunc);
	out << text;
}

std::string TestRoot::readFile(const std::string &devicePath) const
{
	// A file that cannot be opened gives an empty string.
	std::ifstream in(host(devicePath), std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

DatagramSink::DatagramSink() : fd_(-1), port_(0)
{
	fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
	sockaddr_in addr;
	memset(&addr, 0, sizeof(addr));
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t length = sizeof(addr);
	// Binding port 0 lets the kernel choose a free port, which getsockname reads back. On failure
	// port_ stays 0.
	if (bind(fd_, (sockaddr *)&addr, sizeof(addr)) == 0 &&
	    getsockname(fd_, (sockaddr *)&addr, &length) == 0)
		port_ = ntohs(addr.sin_port);
}

DatagramSink::~DatagramSink()
{
	if (fd_ >= 0)
		close(fd_);
}

std::vector<uint8_t> DatagramSink::takeRaw()
{
	uint8_t buffer[64];
	// MSG_DONTWAIT returns at once when nothing is queued, which gives an empty vector. Datagrams
	// longer than 64 bytes are cut.
	ssize_t n = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
	if (n <= 0)
		return {};
	return std::vector<uint8_t>(buffer, buffer + n);
}

std::vector<std::vector<int>> DatagramSink::take()
{
	std::vector<std::vector<int>> all;
	// Drains every queued datagram, in arrival order, into rows of code and five parameters.
	for (;;) {
		std::vector<uint8_t> bytes = takeRaw();
		if (bytes.empty())
			return all;
		ZolCmd cmd = ZolCmd::decode(bytes.data(), bytes.size());
		all.push_back({ cmd.code, cmd.p1, cmd.p2, cmd.p3, cmd.p4, cmd.p5 });
	}
}

// Builds a row in the same six-int shape that take returns, for direct comparison.
std::vector<int> words(int code, int p1, int p2, int p3, int p4, int p5)
{
	return { code, p1, p2, p3, p4, p5 };
}

void ControllerTest::SetUp()
{
	root = std::make_unique<TestRoot>();
	zol::initlog("/tmp/tib.log");
	zol::log << zol::enable;

	// Device file access and shell commands go to the fixture's board and runner until TearDown
	// detaches them.
	BoardFiles::setBoard(&board);
	CommandRunner::setRunner(&runner);

	sink = std::make_unique<DatagramSink>();
	// The sink is made first so its port is set before Init.
	OpenMaxApiControl::SetPort(sink->port());
	OpenMaxApiControl::Init();

	/* Keys of this process only, far from the programs' and other tests'. */
	CommObj::SetKey(0x5c000000 + (int)(getpid() & 0xfffff) * 64);
	static bool registered = false;
	// Message types are registered once per process, while the dispatch is installed in every test
	// because TearDown clears it.
	if (!registered) {
		MsgObj::Init();
		registered = true;
	}
	installServerDispatch();

	client = new ClientTask();
}

void ControllerTest::TearDown()
{
	// Tasks stop before the dispatch, board and runner they may use are removed. The sink and root
	// go last.
	CommObj::StopAll();
	client = nullptr;
	MsgDispatch::Clear();
	BoardFiles::setBoard(nullptr);
	CommandRunner::setRunner(nullptr);
	zol::log << zol::disable;
	sink.reset();
	root.reset();
}

std::unique_ptr<MsgObj> ControllerTest::ask(MsgObj *request)
{
	// Synchronous: the caller owns the reply, which is null when none came.
	request->SetSync();
	return std::unique_ptr<MsgObj>(request->Send());
}

void ControllerTest::post(MsgObj *request)
{
	/* A source id with bit 15 set would make it read as synchronous. */
	request->ClearSync();
	request->Send();
}

std::vector<std::string> ControllerTest::logLines() const
{
	std::vector<std::string> lines;
	std::istringstream in(root->readFile("/tmp/tib.log"));
	std::string line;
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}

bool ControllerTest::logHas(const std::string &line) const
{
	// Only a whole, equal line counts.
	for (const std::string &l : logLines()) {
		if (l == line)
			return true;
	}
	return false;
}
