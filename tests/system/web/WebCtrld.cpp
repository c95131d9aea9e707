#include "WebCtrld.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

WebCtrld::WebCtrld() : pid_(-1)
{
	char tmpl[] = "/tmp/zolwebsys.XXXXXX";
	if (!mkdtemp(tmpl))
		return;
	root_ = tmpl;
	std::string mkboard = std::string("sh ") + ZOL_SOURCE_DIR + "/platform/board/mkboard " +
			      root_ + " " + ZOL_BINARY_DIR + " >/dev/null";
	if (system(mkboard.c_str()) != 0)
		root_.clear();
}

WebCtrld::~WebCtrld()
{
	if (pid_ > 0) {
		kill(pid_, SIGTERM);
		bool ended =
			waitFor([this] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 10000);
		if (!ended) {
			kill(pid_, SIGKILL);
			waitpid(pid_, nullptr, 0);
		}
	}
	stopMediaDaemon();
	std::error_code ec;
	if (!root_.empty())
		std::filesystem::remove_all(root_, ec);
}

bool WebCtrld::isolated()
{
	/* A fresh network namespace has the loopback interface only. */
	std::ifstream dev("/proc/self/net/dev");
	std::string line;
	int interfaces = 0;
	bool loopback = false;
	while (std::getline(dev, line)) {
		size_t colon = line.find(':');
		if (colon == std::string::npos)
			continue;
		std::string name = line.substr(0, colon);
		name.erase(0, name.find_first_not_of(' '));
		interfaces++;
		loopback = loopback || name == "lo";
	}
	return interfaces == 1 && loopback;
}

bool WebCtrld::start()
{
	if (root_.empty() || !isolated())
		return false;

	pid_ = fork();
	if (pid_ < 0)
		return false;
	if (pid_ == 0) {
		setenv("ZOL_ROOT", root_.c_str(), 1);
		unsetenv("ZOL_HTTP_PORT");
		int out = open((root_ + "/ctrld.out").c_str(),
			       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		if (out >= 0) {
			dup2(out, 1);
			dup2(out, 2);
		}
		std::string ctrld = std::string(ZOL_BINARY_DIR) + "/controller/ctrld";
		execl(ctrld.c_str(), "ctrld", "--nodaemon", (char *)nullptr);
		_exit(127);
	}

	/* The HTTP task waits 2 s before it starts the daemon. */
	return waitFor([] { return httpRequest(kPort, "GET", "/snapit").status == 200; }, 15000);
}

/* The stand-in ends on the daemon's stop datagram. */
void WebCtrld::stopMediaDaemon()
{
	int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return;
	uint8_t cmd[24] = { 9 };
	sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_port = htons(31415);
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	sendto(fd, cmd, sizeof(cmd), 0, (sockaddr *)&addr, sizeof(addr));
	close(fd);
}

void WebCtrld::writeFile(const std::string &devicePath, const std::string &content)
{
	std::filesystem::create_directories(std::filesystem::path(host(devicePath)).parent_path());
	std::ofstream out(host(devicePath), std::ios::binary | std::ios::trunc);
	out << content;
}

std::string WebCtrld::readFile(const std::string &devicePath) const
{
	std::ifstream in(host(devicePath), std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

void WebCtrld::remove(const std::string &devicePath)
{
	std::error_code ec;
	std::filesystem::remove_all(host(devicePath), ec);
}

std::vector<std::string> WebCtrld::lines(const std::string &devicePath) const
{
	std::vector<std::string> result;
	std::istringstream in(readFile(devicePath));
	std::string line;
	while (std::getline(in, line))
		result.push_back(line);
	return result;
}

bool WebCtrld::waitFor(const std::function<bool()> &done, int timeoutMs)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	for (;;) {
		if (done())
			return true;
		if (std::chrono::steady_clock::now() >= end)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
}
