/* Buffers: the client's calls, and the worker's taking and handing back. */
#include "Component.h"

namespace zol::platform
{

// Client memory must be present here; allocateBuffer shares the same path but passes nullptr,
// which is the only thing that separates the two calls when they reach the port's addBuffer.
OMX_ERRORTYPE Component::useBuffer(OMX_BUFFERHEADERTYPE **header, OMX_U32 port, OMX_PTR appPrivate,
				   OMX_U32 size, OMX_U8 *memory)
{
	if (!memory)
		return OMX_ErrorBadParameter;
	return addBuffer(header, port, appPrivate, size, memory);
}

OMX_ERRORTYPE Component::allocateBuffer(OMX_BUFFERHEADERTYPE **header, OMX_U32 port,
					OMX_PTR appPrivate, OMX_U32 size)
{
	return addBuffer(header, port, appPrivate, size, nullptr);
}

// Buffers are accepted only in two phases: the component sits in Loaded or WaitForResources with
// Idle pending and the port is enabled, or the port has an enable pending outside those states.
// The checks run in order, so a null header is refused before the lock is taken and a bad port
// before the phase is judged. Size must be nonzero and at least nBufferSize, and the count is
// capped by nBufferCountActual. For example, with nBufferCountActual 4, the fifth call returns
// OMX_ErrorInsufficientResources.
OMX_ERRORTYPE Component::addBuffer(OMX_BUFFERHEADERTYPE **header, OMX_U32 port, OMX_PTR appPrivate,
				   OMX_U32 size, OMX_U8 *memory)
{
	if (!header)
		return OMX_ErrorBadParameter;
	std::lock_guard<std::mutex> guard(lock_);
	if (state_ == OMX_StateInvalid)
		return OMX_ErrorInvalidState;
	Port *p = findPort(port);
	if (!p)
		return OMX_ErrorBadPortIndex;

	/* Buffers come with the change to Idle, or with a port being enabled. */
	bool toIdle = (state_ == OMX_StateLoaded || state_ == OMX_StateWaitForResources) &&
		      pendingState_ == OMX_StateIdle && p->enabled();
	// In Loaded or WaitForResources an enable completes without buffers (see commandReady), so
	// only the Idle path may add buffers there.
	bool enabling = p->enablePending && state_ != OMX_StateLoaded &&
			state_ != OMX_StateWaitForResources;
	if (!toIdle && !enabling)
		return OMX_ErrorIncorrectStateOperation;
	if (size == 0 || size < p->definition().nBufferSize)
		return OMX_ErrorBadParameter;
	if (p->bufferCount() >= p->definition().nBufferCountActual)
		return OMX_ErrorInsufficientResources;

	OMX_BUFFERHEADERTYPE *h = p->addBuffer(memory, size, appPrivate);
	if (!h)
		return OMX_ErrorInsufficientResources;
	*header = h;
	// The last buffer populates the port; waking the worker lets commandReady finish a pending
	// Idle or port enable.
	if (p->populated())
		wake();
	return OMX_ErrorNone;
}

// A header the port reports as held is refused until it is handed back. The buffer is removed in
// every other case. An unexpected free also queues an OMX_ErrorPortUnpopulated error event, which
// the worker sends outside the lock. A free is expected in Loaded, in WaitForResources, in Idle
// heading for Loaded, or on a port that is disabling or disabled.
OMX_ERRORTYPE Component::freeBuffer(OMX_U32 port, OMX_BUFFERHEADERTYPE *header)
{
	if (!header)
		return OMX_ErrorBadParameter;
	std::lock_guard<std::mutex> guard(lock_);
	Port *p = findPort(port);
	if (!p)
		return OMX_ErrorBadPortIndex;
	if (!p->owns(header))
		return OMX_ErrorBadParameter;
	if (p->isHeld(header))
		return OMX_ErrorIncorrectStateOperation;

	bool expected = state_ == OMX_StateLoaded || state_ == OMX_StateWaitForResources ||
			(state_ == OMX_StateIdle && pendingState_ == OMX_StateLoaded) ||
			p->disablePending || !p->enabled();
	p->removeBuffer(header);
	if (!expected)
		pendingEvents_.push_back(
			{ OMX_EventError, static_cast<OMX_U32>(OMX_ErrorPortUnpopulated), 0 });
	// The worker is woken so that a pending Loaded or port disable can see the buffer count reach
	// zero.
	wake();
	return OMX_ErrorNone;
}

OMX_ERRORTYPE Component::emptyThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
	return giveBuffer(header, true);
}

OMX_ERRORTYPE Component::fillThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
	return giveBuffer(header, false);
}

// The port index comes from nInputPortIndex or nOutputPortIndex according to direction, and the
// port found must face that way. Buffers are taken only in Executing, not while a stop to Idle is
// under way, and only on an enabled port. For input, the bound is written as a subtraction so it
// cannot overflow. For example, with nAllocLen 100 and nOffset 90, an nFilledLen of 20 exceeds the
// 10 left and is refused.
OMX_ERRORTYPE Component::giveBuffer(OMX_BUFFERHEADERTYPE *header, bool input)
{
	if (!header)
		return OMX_ErrorBadParameter;
	std::lock_guard<std::mutex> guard(lock_);
	if (state_ == OMX_StateInvalid)
		return OMX_ErrorInvalidState;
	Port *p = findPort(input ? header->nInputPortIndex : header->nOutputPortIndex);
	if (!p || p->isInput() != input)
		return OMX_ErrorBadPortIndex;
	if (!p->owns(header))
		return OMX_ErrorBadParameter;
	if (state_ != OMX_StateExecuting || leavingExecuting_ || !p->enabled())
		return OMX_ErrorIncorrectStateOperation;
	if (p->isHeld(header))
		return OMX_ErrorBadParameter;
	if (input && (header->nOffset > header->nAllocLen ||
		      header->nFilledLen > header->nAllocLen - header->nOffset))
		return OMX_ErrorBadParameter;
	p->give(header);
	wake();
	return OMX_ErrorNone;
}

// Unlike take, this leaves the buffer with the port; a disabled port reports none even if buffers
// are queued.
bool Component::hasBuffer(OMX_U32 port)
{
	std::lock_guard<std::mutex> guard(lock_);
	Port *p = findPort(port);
	return p && p->enabled() && p->hasGiven();
}

// Returns nullptr for an unknown or disabled port; otherwise whatever the port's take yields.
OMX_BUFFERHEADERTYPE *Component::takeBuffer(OMX_U32 port)
{
	std::lock_guard<std::mutex> guard(lock_);
	Port *p = findPort(port);
	if (!p || !p->enabled())
		return nullptr;
	return p->take();
}

// The callbacks are copied under the lock and called after it is released, so a client that calls
// back into the component from the callback does not block on lock_.
void Component::returnBuffer(OMX_U32 port, OMX_BUFFERHEADERTYPE *header)
{
	OMX_CALLBACKTYPE cb;
	OMX_PTR app;
	bool input;
	{
		std::lock_guard<std::mutex> guard(lock_);
		Port *p = findPort(port);
		if (!p)
			return;
		p->release(header);
		input = p->isInput();
		cb = callbacks_;
		app = appData_;
	}
	bufferDone(cb, app, input, header);
}

// The caller holds lk; a null only means every port. Output buffers go back with nFilledLen 0 so
// nothing stale is read as data. The lock is dropped for the callbacks and retaken before return,
// so state the caller read before the call may have changed.
void Component::returnHeld(std::unique_lock<std::mutex> &lk, Port *only)
{
	struct Held {
		bool input;
		OMX_BUFFERHEADERTYPE *header;
	};
	std::vector<Held> held;
	for (auto &p : ports_) {
		if (only && p.get() != only)
			continue;
		for (OMX_BUFFERHEADERTYPE *h : p->takeAll()) {
			if (!p->isInput())
				h->nFilledLen = 0;
			p->release(h);
			held.push_back({ p->isInput(), h });
		}
	}
	// With nothing held, the lock is never dropped.
	if (held.empty())
		return;

	OMX_CALLBACKTYPE cb = callbacks_;
	OMX_PTR app = appData_;
	lk.unlock();
	for (const Held &h : held)
		bufferDone(cb, app, h.input, h.header);
	lk.lock();
}

/* Called without the lock, with the callbacks as they were under it. */
void Component::bufferDone(const OMX_CALLBACKTYPE &cb, OMX_PTR app, bool input,
			   OMX_BUFFERHEADERTYPE *header)
{
	if (input && cb.EmptyBufferDone)
		cb.EmptyBufferDone(&handle_, app, header);
	else if (!input && cb.FillBufferDone)
		cb.FillBufferDone(&handle_, app, header);
}

} // namespace zol::platform
