/*
 * Maps "METHOD-/path" keys to the handlers it owns; isMember builds that key from a method and
 * URL, and add replaces and destroys any handler already under its key.
 */
#include "WebApiCatalog.h"

#include "WebApiHandler.h"

WebApiCatalog::WebApiCatalog() = default;

WebApiCatalog::~WebApiCatalog() = default;

bool WebApiCatalog::isMember(const char *method, const char *url) const
{
	if (!method || !url)
		return false;
	return handlers_.count(std::string(method) + "-" + url) != 0;
}

WebApiHandler *WebApiCatalog::handler(const std::string &key) const
{
	auto it = handlers_.find(key);
	return it == handlers_.end() ? nullptr : it->second.get();
}

void WebApiCatalog::add(const std::string &key, std::unique_ptr<WebApiHandler> handler)
{
	handlers_[key] = std::move(handler);
}

void WebApiCatalog::clear()
{
	handlers_.clear();
}
