/* The routes of the HTTP API that handler objects serve, by "METHOD-/path". */
#ifndef WEB_API_CATALOG_H
#define WEB_API_CATALOG_H

#include <map>
#include <memory>
#include <string>

class WebApiHandler;

/*
 * Filled once before the HTTP daemon starts and only read afterwards, on
 * the daemon's thread.  The catalogue owns its handlers.
 */
class WebApiCatalog
{
public:
	WebApiCatalog();
	~WebApiCatalog();

	WebApiCatalog(const WebApiCatalog &) = delete;
	WebApiCatalog &operator=(const WebApiCatalog &) = delete;

	/* False when either is null; otherwise whether method + "-" + url is a route. */
	bool isMember(const char *method, const char *url) const;
	/* The handler of a catalogue key, or null. */
	WebApiHandler *handler(const std::string &key) const;

	void add(const std::string &key, std::unique_ptr<WebApiHandler> handler);
	void clear();

private:
	std::map<std::string, std::unique_ptr<WebApiHandler>> handlers_;
};

#endif
