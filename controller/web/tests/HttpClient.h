/* A small HTTP/1.1 client over a real TCP socket, for tests and benchmarks. */
#ifndef HTTP_CLIENT_H
#define HTTP_CLIENT_H

#include <map>
#include <string>

struct HttpReply {
	/* False when the server closed or timed out before a whole answer. */
	bool answered = false;
	int status = 0;
	/* Header names in lower case. */
	std::map<std::string, std::string> headers;
	std::string body;
};

/* One connection to 127.0.0.1; the descriptor is closed with the object. */
class HttpConnection
{
public:
	HttpConnection();
	~HttpConnection();

	HttpConnection(const HttpConnection &) = delete;
	HttpConnection &operator=(const HttpConnection &) = delete;

	bool open(unsigned short port);
	void close();
	bool isOpen() const { return fd_ >= 0; }

	/* Writes all of `bytes`. */
	bool send(const std::string &bytes);
	/* Reads one answer; gives up after `timeoutMs` without data. */
	HttpReply receive(int timeoutMs = 10000);
	/* True when the server has closed the connection (within `timeoutMs`). */
	bool closedByPeer(int timeoutMs);

	/* The request head, with Content-Length when `bodyLength` >= 0. */
	static std::string head(const std::string &method, const std::string &target,
				long bodyLength, bool keepAlive = false,
				const std::string &extraHeaders = std::string());

private:
	bool fill(int timeoutMs);

	int fd_;
	std::string pending_;
};

/* A whole request on a new connection: head, body, answer. */
HttpReply httpRequest(unsigned short port, const std::string &method, const std::string &target,
		      const std::string &body = std::string(),
		      const std::string &extraHeaders = std::string());

#endif
