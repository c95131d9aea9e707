/*
 * Tracks a port's definition record, the buffer headers created on it and a FIFO of the headers
 * the client has handed over. Buffers are heap nodes held by unique_ptr, so each header's address
 * stays fixed while the vector grows, and that address is how every lookup finds a buffer. `give`
 * queues a header and marks it held, and `take` pops it. `release` clears the held mark, so a
 * taken buffer stays held until it is released. Adding or removing a buffer recomputes bPopulated
 * in the definition.
 */
#include "Port.h"

#include <algorithm>
#include <new>
#include <string.h>

namespace zol::platform
{

Port::Port(OMX_U32 index, OMX_DIRTYPE dir, OMX_PORTDOMAINTYPE domain)
{
	memset(&def_, 0, sizeof(def_));
	def_.nSize = sizeof(def_);
	def_.nVersion.s.nVersionMajor = 1;
	def_.nVersion.s.nVersionMinor = 1;
	def_.nPortIndex = index;
	def_.eDir = dir;
	def_.nBufferCountActual = 1;
	def_.nBufferCountMin = 1;
	def_.bEnabled = OMX_TRUE;
	def_.bPopulated = OMX_FALSE;
	def_.eDomain = domain;
	def_.bBuffersContiguous = OMX_FALSE;
	def_.nBufferAlignment = 0;
}

Port::Buffer *Port::find(const OMX_BUFFERHEADERTYPE *header) const
{
	for (const auto &b : buffers_) {
		if (&b->header == header)
			return b.get();
	}
	return nullptr;
}

OMX_BUFFERHEADERTYPE *Port::addBuffer(OMX_U8 *memory, OMX_U32 size, OMX_PTR appPrivate)
{
	// Both allocations are nothrow: a null return tells the caller to report the failure, and the
	// port's state is left unchanged.
	auto b = std::unique_ptr<Buffer>(new (std::nothrow) Buffer());
	if (!b)
		return nullptr;
	if (!memory) {
		// The value-initialised array starts zero-filled and is freed together with its node when
		// the buffer is removed.
		b->owned.reset(new (std::nothrow) OMX_U8[size]());
		if (!b->owned)
			return nullptr;
		memory = b->owned.get();
	}

	OMX_BUFFERHEADERTYPE &h = b->header;
	memset(&h, 0, sizeof(h));
	h.nSize = sizeof(h);
	h.nVersion.s.nVersionMajor = 1;
	h.nVersion.s.nVersionMinor = 1;
	h.pBuffer = memory;
	h.nAllocLen = size;
	h.pAppPrivate = appPrivate;
	// The port's own index goes in the header's direction field, and OMX_NOPORT goes in the other
	// one.
	if (isInput()) {
		h.nInputPortIndex = def_.nPortIndex;
		h.nOutputPortIndex = OMX_NOPORT;
	} else {
		h.nOutputPortIndex = def_.nPortIndex;
		h.nInputPortIndex = OMX_NOPORT;
	}

	buffers_.push_back(std::move(b));
	updatePopulated();
	return &h;
}

bool Port::removeBuffer(OMX_BUFFERHEADERTYPE *header)
{
	auto it = std::find_if(buffers_.begin(), buffers_.end(),
			       [header](const auto &b) { return &b->header == header; });
	if (it == buffers_.end())
		return false;
	buffers_.erase(it);
	updatePopulated();
	return true;
}

bool Port::owns(const OMX_BUFFERHEADERTYPE *header) const
{
	return find(header) != nullptr;
}

bool Port::populated() const
{
	// Uses >= so that lowering nBufferCountActual after buffers were added still leaves the port
	// counted as populated.
	return buffers_.size() >= def_.nBufferCountActual;
}

void Port::updatePopulated()
{
	def_.bPopulated = populated() ? OMX_TRUE : OMX_FALSE;
}

bool Port::isHeld(const OMX_BUFFERHEADERTYPE *header) const
{
	Buffer *b = find(header);
	return b && b->held;
}

void Port::give(OMX_BUFFERHEADERTYPE *header)
{
	Buffer *b = find(header);
	// A header from another port is ignored, so it is never queued here.
	if (!b)
		return;
	b->held = true;
	given_.push_back(header);
}

OMX_BUFFERHEADERTYPE *Port::take()
{
	if (given_.empty())
		return nullptr;
	// FIFO: buffers are taken in the order they were given; the held flag stays set until release.
	OMX_BUFFERHEADERTYPE *h = given_.front();
	given_.pop_front();
	return h;
}

void Port::release(OMX_BUFFERHEADERTYPE *header)
{
	Buffer *b = find(header);
	if (b)
		b->held = false;
}

std::vector<OMX_BUFFERHEADERTYPE *> Port::takeAll()
{
	// Empties the queue in one step, in hand-over order, but leaves every held flag as it was.
	std::vector<OMX_BUFFERHEADERTYPE *> all(given_.begin(), given_.end());
	given_.clear();
	return all;
}

} // namespace zol::platform
