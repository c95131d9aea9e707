/*
 * One port of a component: its definition record, the buffer headers made
 * on it, and the buffers the client has given to the component.
 */
#ifndef ZOL_PLATFORM_PORT_H
#define ZOL_PLATFORM_PORT_H

#include <OMX_Component.h>

#include <deque>
#include <memory>
#include <vector>

namespace zol::platform
{

class Port
{
public:
	/* The most buffers a port takes, whatever its definition asks. */
	static constexpr OMX_U32 kMaxBuffers = 16;

	Port(OMX_U32 index, OMX_DIRTYPE dir, OMX_PORTDOMAINTYPE domain);

	OMX_U32 index() const { return def_.nPortIndex; }
	bool isInput() const { return def_.eDir == OMX_DirInput; }
	bool enabled() const { return def_.bEnabled == OMX_TRUE; }

	OMX_PARAM_PORTDEFINITIONTYPE &definition() { return def_; }
	const OMX_PARAM_PORTDEFINITIONTYPE &definition() const { return def_; }

	/* A null memory pointer makes the port allocate and own the buffer. */
	OMX_BUFFERHEADERTYPE *addBuffer(OMX_U8 *memory, OMX_U32 size, OMX_PTR appPrivate);
	bool removeBuffer(OMX_BUFFERHEADERTYPE *header);
	bool owns(const OMX_BUFFERHEADERTYPE *header) const;
	size_t bufferCount() const { return buffers_.size(); }
	bool populated() const;

	/* Buffers the client has handed over, in hand-over order. */
	bool isHeld(const OMX_BUFFERHEADERTYPE *header) const;
	void give(OMX_BUFFERHEADERTYPE *header);
	OMX_BUFFERHEADERTYPE *take();
	bool hasGiven() const { return !given_.empty(); }
	/* Marks a taken buffer as the client's again. */
	void release(OMX_BUFFERHEADERTYPE *header);
	std::vector<OMX_BUFFERHEADERTYPE *> takeAll();

	bool enablePending = false;
	bool disablePending = false;

private:
	struct Buffer {
		OMX_BUFFERHEADERTYPE header;
		std::unique_ptr<OMX_U8[]> owned;
		bool held = false;
	};

	Buffer *find(const OMX_BUFFERHEADERTYPE *header) const;
	void updatePopulated();

	OMX_PARAM_PORTDEFINITIONTYPE def_;
	std::vector<std::unique_ptr<Buffer>> buffers_;
	std::deque<OMX_BUFFERHEADERTYPE *> given_;
};

} // namespace zol::platform

#endif
