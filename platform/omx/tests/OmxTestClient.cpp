/*
 * Wraps one OpenMAX IL component handle for tests. The constructor registers three static
 * callbacks with the client as app data. Each callback turns what it reports into a Record,
 * appends it under lock_ and wakes changed_. Buffer callbacks then run the optional user hook.
 * waitFor, waitCommand and count read that same list under the same mutex, so a wait also sees
 * events that were recorded before it began.
 */
#include "OmxTestClient.h"

OmxTestClient::OmxTestClient(const char *name)
{
	callbacks_.EventHandler = eventHandler;
	callbacks_.EmptyBufferDone = emptyDone;
	callbacks_.FillBufferDone = fillDone;
	// The client itself is the app data, which is how the static callbacks get back to this
	// object; result_ keeps OMX_GetHandle's error for result().
	result_ = OMX_GetHandle(&handle_, name, this, &callbacks_);
}

OmxTestClient::~OmxTestClient()
{
	// Skipped when freeHandle() already ran, so the handle is never freed twice by this object.
	if (handle_ && !freed_)
		freeHandle();
}

OMX_ERRORTYPE OmxTestClient::freeHandle()
{
	OMX_ERRORTYPE err = OMX_FreeHandle(handle_);
	// freed_ is set only after OMX_FreeHandle returns, so callbacks that run during the call are
	// not counted as late.
	freed_ = true;
	return err;
}

void OmxTestClient::add(const Record &r)
{
	if (freed_)
		late_++;
	{
		std::lock_guard<std::mutex> guard(lock_);
		records_.push_back(r);
	}
	// Notified after the guard is released, so woken waiters can take lock_ at once.
	changed_.notify_all();
}

OMX_ERRORTYPE OmxTestClient::eventHandler(OMX_HANDLETYPE h, OMX_PTR app, OMX_EVENTTYPE event,
					  OMX_U32 d1, OMX_U32 d2, OMX_PTR data)
{
	(void)h;
	(void)data;
	// d1 and d2 are stored unchanged; for a command completion they are the command and its datum,
	// which waitCommand matches on.
	Kind kind = event == OMX_EventCmdComplete  ? Kind::CmdComplete
		    : event == OMX_EventError	   ? Kind::Error
		    : event == OMX_EventBufferFlag ? Kind::BufferFlag
						   : Kind::OtherEvent;
	static_cast<OmxTestClient *>(app)->add({ kind, d1, d2, nullptr, 0, 0 });
	return OMX_ErrorNone;
}

OMX_ERRORTYPE OmxTestClient::emptyDone(OMX_HANDLETYPE h, OMX_PTR app, OMX_BUFFERHEADERTYPE *b)
{
	(void)h;
	auto *self = static_cast<OmxTestClient *>(app);
	// For empty-done the port is the header's input port and data2 is its filled length; the
	// record is added before the hook runs.
	self->add({ Kind::EmptyDone, b->nInputPortIndex, b->nFilledLen, b, b->nFlags,
		    b->nTimeStamp });
	if (self->onEmptyDone)
		self->onEmptyDone(b);
	return OMX_ErrorNone;
}

OMX_ERRORTYPE OmxTestClient::fillDone(OMX_HANDLETYPE h, OMX_PTR app, OMX_BUFFERHEADERTYPE *b)
{
	(void)h;
	auto *self = static_cast<OmxTestClient *>(app);
	self->add({ Kind::FillDone, b->nOutputPortIndex, b->nFilledLen, b, b->nFlags,
		    b->nTimeStamp });
	if (self->onFillDone)
		self->onFillDone(b);
	return OMX_ErrorNone;
}

std::vector<OmxTestClient::Record> OmxTestClient::records()
{
	std::lock_guard<std::mutex> guard(lock_);
	return records_;
}

size_t OmxTestClient::count(Kind kind)
{
	std::lock_guard<std::mutex> guard(lock_);
	size_t n = 0;
	for (const Record &r : records_)
		n += r.kind == kind;
	return n;
}

bool OmxTestClient::waitFor(const std::function<bool(const std::vector<Record> &)> &done,
			    std::chrono::milliseconds timeout)
{
	std::unique_lock<std::mutex> lk(lock_);
	// The predicate is also checked before any wait, so events that are already recorded satisfy
	// it at once; false means the timeout passed with the predicate still false.
	return changed_.wait_for(lk, timeout, [&] { return done(records_); });
}

bool OmxTestClient::waitCommand(OMX_COMMANDTYPE cmd, OMX_U32 data2, size_t nth,
				std::chrono::milliseconds timeout)
{
	// Every matching completion in the whole history is counted, so nth = 2 waits for the second
	// time the same command and datum complete.
	return waitFor(
		[&](const std::vector<Record> &rs) {
			size_t seen = 0;
			for (const Record &r : rs) {
				if (r.kind == Kind::CmdComplete &&
				    r.data1 == static_cast<OMX_U32>(cmd) && r.data2 == data2)
					seen++;
			}
			return seen >= nth;
		},
		timeout);
}

OMX_PARAM_PORTDEFINITIONTYPE OmxTestClient::port(OMX_U32 index)
{
	auto def = blank<OMX_PARAM_PORTDEFINITIONTYPE>(index);
	OMX_GetParameter(handle_, OMX_IndexParamPortDefinition, &def);
	return def;
}

OMX_STATETYPE OmxTestClient::state()
{
	// Starts as OMX_StateInvalid, which is what is returned if OMX_GetState leaves it unwritten.
	OMX_STATETYPE s = OMX_StateInvalid;
	OMX_GetState(handle_, &s);
	return s;
}
