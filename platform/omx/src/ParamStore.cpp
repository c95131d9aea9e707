/*
 * Stores each registered index's records as raw byte copies of its defaults, one per key, in a
 * list that is searched by index. `add` builds the copies, `record` hands out a pointer into the
 * stored bytes, and the header's `get` copies a record out only when its size matches.
 */
#include "ParamStore.h"

#include <string.h>

namespace zol::platform
{

namespace
{

/* nPortIndex follows nSize and nVersion in every record. */
constexpr uint32_t kPortIndexOffset = 8;

} // namespace

void ParamStore::add(OMX_INDEXTYPE index, Kind kind, const void *defaults, uint32_t size,
		     const std::vector<OMX_U32> &keys)
{
	Entry e;
	e.index = index;
	e.kind = kind;
	e.size = size;
	// An entry is component-wide only when its single key is kComponentKey; any other key list,
	// even one containing it, makes the entry per-port.
	e.perPort = !(keys.size() == 1 && keys[0] == kComponentKey);
	for (OMX_U32 key : keys) {
		std::vector<uint8_t> r(size);
		memcpy(r.data(), defaults, size);
		// Each per-port copy has its key written over nPortIndex; a record shorter than 12 bytes
		// keeps the defaults unchanged.
		if (e.perPort && size >= kPortIndexOffset + 4)
			memcpy(r.data() + kPortIndexOffset, &key, 4);
		e.records[key] = std::move(r);
	}
	entries_.push_back(std::move(e));
}

const ParamStore::Entry *ParamStore::find(OMX_INDEXTYPE index) const
{
	for (const Entry &e : entries_) {
		if (e.index == index)
			return &e;
	}
	return nullptr;
}

uint8_t *ParamStore::record(OMX_INDEXTYPE index, OMX_U32 key)
{
	for (Entry &e : entries_) {
		if (e.index != index)
			continue;
		auto it = e.records.find(key);
		return it == e.records.end() ? nullptr : it->second.data();
	}
	return nullptr;
}

const uint8_t *ParamStore::record(OMX_INDEXTYPE index, OMX_U32 key) const
{
	// Shares the lookup with the non-const overload; the pointer is only handed back as const.
	return const_cast<ParamStore *>(this)->record(index, key);
}

void ParamStore::copyOut(const uint8_t *from, void *to, uint32_t size)
{
	memcpy(to, from, size);
}

} // namespace zol::platform
