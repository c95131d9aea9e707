/*
 * Turns the fault text into a list of kind, target and argument entries, and answers each query by
 * scanning that list. fromEnvironment parses the variable again on every call, so each caller sees
 * its value at that moment.
 */
#include "FaultPlan.h"

#include <stdlib.h>

namespace zol::platform
{

FaultPlan FaultPlan::fromEnvironment()
{
	return parse(getenv("ZOL_OMX_FAULTS"));
}

FaultPlan FaultPlan::parse(const char *text)
{
	FaultPlan plan;
	if (!text)
		return plan;

	std::string all(text);
	size_t start = 0;
	// Empty items, such as those between two commas, have no colon and are skipped, as is any item
	// without one.
	while (start <= all.size()) {
		size_t end = all.find(',', start);
		if (end == std::string::npos)
			end = all.size();
		std::string item = all.substr(start, end - start);
		start = end + 1;

		size_t c1 = item.find(':');
		if (c1 == std::string::npos)
			continue;
		Entry e;
		e.kind = item.substr(0, c1);
		// For "late:Q:50" the kind is "late", the target "Q" and the argument "50". With no second
		// colon the argument is empty, and any further colons stay in the argument:
		// "setfail:C:a:b" gives "a:b".
		size_t c2 = item.find(':', c1 + 1);
		if (c2 == std::string::npos) {
			e.target = item.substr(c1 + 1);
		} else {
			e.target = item.substr(c1 + 1, c2 - c1 - 1);
			e.arg = item.substr(c2 + 1);
		}
		plan.entries_.push_back(e);
	}
	return plan;
}

const FaultPlan::Entry *FaultPlan::find(const char *kind, const std::string &target) const
{
	// Only the first entry with the same kind and target is returned; later duplicates are
	// ignored.
	for (const Entry &e : entries_) {
		if (e.kind == kind && e.target == target)
			return &e;
	}
	return nullptr;
}

int64_t FaultPlan::number(const char *kind, const std::string &target) const
{
	const Entry *e = find(kind, target);
	if (!e || e->arg.empty())
		return -1;
	char *end = nullptr;
	long long n = strtoll(e->arg.c_str(), &end, 10);
	// A missing or empty argument, trailing characters, or a negative value all give -1;
	// "late:Q:12ms" is -1.
	if (*end != '\0' || n < 0)
		return -1;
	return n;
}

bool FaultPlan::noHandle(const std::string &component) const
{
	return find("nohandle", component) != nullptr;
}

bool FaultPlan::setFails(const std::string &component, const char *indexName) const
{
	// Scans every entry because one component may carry several setfail entries with different
	// index names.
	for (const Entry &e : entries_) {
		if (e.kind == "setfail" && e.target == component && e.arg == indexName)
			return true;
	}
	return false;
}

int64_t FaultPlan::errorAfter(const std::string &component) const
{
	return number("error", component);
}

int64_t FaultPlan::eosAfter(const std::string &component) const
{
	return number("eos", component);
}

bool FaultPlan::serverMute(const std::string &queue) const
{
	return find("mute", queue) != nullptr;
}

bool FaultPlan::serverBadAck(const std::string &queue) const
{
	return find("badack", queue) != nullptr;
}

int64_t FaultPlan::serverLateMs(const std::string &queue) const
{
	return number("late", queue);
}

} // namespace zol::platform
