/*
 * The parameter and configuration records of a component: for each index
 * it knows, the record's size, whether it is a parameter or a
 * configuration, and one stored record per key (a port, or one record for
 * the whole component).  Every record starts with nSize, nVersion and
 * nPortIndex.
 */
#ifndef ZOL_PLATFORM_PARAMSTORE_H
#define ZOL_PLATFORM_PARAMSTORE_H

#include <OMX_Core.h>

#include <map>
#include <stdint.h>
#include <vector>

namespace zol::platform
{

class ParamStore
{
public:
	enum class Kind { Param, Config };
	/* Component-wide records live under this key. */
	static constexpr OMX_U32 kComponentKey = OMX_ALL;

	struct Entry {
		OMX_INDEXTYPE index;
		Kind kind;
		uint32_t size;
		bool perPort;
		std::map<OMX_U32, std::vector<uint8_t>> records;
	};

	/* Registers an index with its defaults; the record's nPortIndex is set per key. */
	void add(OMX_INDEXTYPE index, Kind kind, const void *defaults, uint32_t size,
		 const std::vector<OMX_U32> &keys);

	const Entry *find(OMX_INDEXTYPE index) const;
	uint8_t *record(OMX_INDEXTYPE index, OMX_U32 key);
	const uint8_t *record(OMX_INDEXTYPE index, OMX_U32 key) const;

	/* Copy of a stored record into a typed variable; false when absent. */
	template <typename T>
	bool get(OMX_INDEXTYPE index, OMX_U32 key, T *out) const
	{
		const Entry *e = find(index);
		const uint8_t *r = record(index, key);
		if (!e || !r || e->size != sizeof(T))
			return false;
		copyOut(r, out, sizeof(T));
		return true;
	}

private:
	static void copyOut(const uint8_t *from, void *to, uint32_t size);

	std::vector<Entry> entries_;
};

} // namespace zol::platform

#endif
