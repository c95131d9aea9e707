/*
 * Test-side HTTP/1.1 client. open connects a TCP socket to loopback, send writes the request bytes
 * whole, and receive parses one answer out of pending_, which fill tops up from the socket.
 * pending_ keeps any bytes read past the current answer, so several answers on one kept-alive
 * connection are split correctly. close discards those bytes. httpRequest chains all of this for a
 * single request sent with "Connection: close".
 */
#include "HttpClient.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

HttpConnection::HttpConnection() : fd_(-1) {}

HttpConnection::~HttpConnection()
{
	close();
}

bool HttpConnection::open(unsigned short port)
{
	// Reopening drops any earlier socket together with its buffered bytes.
	close();
	fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd_ < 0)
		return false;

	int one = 1;
	// Small request heads go out at once instead of waiting to be coalesced.
	setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));

	sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_port = htons(port);
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (connect(fd_, (sockaddr *)&addr, sizeof(addr)) < 0) {
		close();
		return false;
	}
	return true;
}

void HttpConnection::close()
{
	if (fd_ >= 0)
		::close(fd_);
	fd_ = -1;
	pending_.clear();
}

bool HttpConnection::send(const std::string &bytes)
{
	size_t done = 0;
	while (done < bytes.size()) {
		// MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
		// that would end the test process.
		ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
		if (n < 0 && errno == EINTR)
			continue;
		// A zero-byte write also counts as failure, so the loop cannot spin.
		if (n <= 0)
			return false;
		done += n;
	}
	return true;
}

bool HttpConnection::fill(int timeoutMs)
{
	pollfd p = { fd_, POLLIN, 0 };
	int r;
	do {
		r = poll(&p, 1, timeoutMs);
	} while (r < 0 && errno == EINTR);
	// A timeout (0) or a poll error both end the read; callers treat false as "no more data".
	if (r <= 0)
		return false;

	char buf[65536];
	ssize_t n;
	do {
		n = recv(fd_, buf, sizeof(buf), 0);
	} while (n < 0 && errno == EINTR);
	if (n <= 0)
		return false;
	pending_.append(buf, n);
	return true;
}

HttpReply HttpConnection::receive(int timeoutMs)
{
	HttpReply reply;
	size_t end;
	// Bytes after the blank line stay in pending_ as the start of the body.
	while ((end = pending_.find("\r\n\r\n")) == std::string::npos) {
		if (!fill(timeoutMs))
			return reply;
	}

	std::string head = pending_.substr(0, end);
	pending_.erase(0, end + 4);

	size_t lineEnd = head.find("\r\n");
	std::string statusLine = head.substr(0, lineEnd);
	size_t sp = statusLine.find(' ');
	if (sp == std::string::npos)
		return reply;
	// For "HTTP/1.1 200 OK", atoi on the text after the first space gives 200 and stops at the
	// next space.
	reply.status = atoi(statusLine.c_str() + sp + 1);

	// The head excludes the final CRLF, so its last line has none; that is why the length may be
	// npos.
	while (lineEnd != std::string::npos) {
		size_t start = lineEnd + 2;
		lineEnd = head.find("\r\n", start);
		std::string line = head.substr(
			start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
		size_t colon = line.find(':');
		if (colon == std::string::npos)
			continue;
		std::string name = line.substr(0, colon);
		// Lowercasing lets lookups such as "content-length" match any case the server used; a
		// repeated header keeps its last value.
		std::transform(name.begin(), name.end(), name.begin(), ::tolower);
		size_t v = line.find_first_not_of(' ', colon + 1);
		reply.headers[name] = v == std::string::npos ? "" : line.substr(v);
	}

	auto length = reply.headers.find("content-length");
	if (length != reply.headers.end()) {
		// Takes exactly Content-Length bytes and leaves the rest for the next answer.
		size_t want = strtoul(length->second.c_str(), nullptr, 10);
		while (pending_.size() < want) {
			if (!fill(timeoutMs))
				return reply;
		}
		reply.body = pending_.substr(0, want);
		pending_.erase(0, want);
	} else {
		// Without a length, the body runs until the peer closes or no data arrives for timeoutMs.
		while (fill(timeoutMs))
			;
		reply.body.swap(pending_);
	}
	reply.answered = true;
	return reply;
}

bool HttpConnection::closedByPeer(int timeoutMs)
{
	for (;;) {
		pollfd p = { fd_, POLLIN, 0 };
		int r = poll(&p, 1, timeoutMs);
		if (r < 0 && errno == EINTR)
			continue;
		if (r <= 0)
			return false;

		char buf[4096];
		ssize_t n = recv(fd_, buf, sizeof(buf), 0);
		if (n < 0 && errno == EINTR)
			continue;
		// An orderly close (0) or an error counts as closed; bytes read before that are kept in
		// pending_.
		if (n <= 0)
			return true;
		pending_.append(buf, n);
	}
}

std::string HttpConnection::head(const std::string &method, const std::string &target,
				 long bodyLength, bool keepAlive, const std::string &extraHeaders)
{
	std::string h = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders;
	if (bodyLength >= 0)
		h += "Content-Length: " + std::to_string(bodyLength) + "\r\n";
	if (!keepAlive)
		h += "Connection: close\r\n";
	return h + "\r\n";
}

HttpReply httpRequest(unsigned short port, const std::string &method, const std::string &target,
		      const std::string &body, const std::string &extraHeaders)
{
	HttpConnection c;
	if (!c.open(port))
		return HttpReply();
	// A GET without a body sends no Content-Length; PUT and POST always send one, even when it is
	// 0.
	long length = body.empty() && method != "PUT" && method != "POST" ? -1 : (long)body.size();
	if (!c.send(HttpConnection::head(method, target, length, false, extraHeaders) + body))
		return HttpReply();
	return c.receive();
}
