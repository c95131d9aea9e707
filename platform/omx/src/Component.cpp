#include "Component.h"

#include "OmxNames.h"
#include "Trace.h"

#include <pthread.h>
#include <string.h>
#include <time.h>

namespace zol::platform
{

namespace
{

/* nSize, nVersion and nPortIndex open every record. */
constexpr uint32_t kRecordHeader = 12;

Component *self(OMX_HANDLETYPE h)
{
	return Component::fromHandle(h);
}

OMX_ERRORTYPE thunkGetComponentVersion(OMX_HANDLETYPE h, OMX_STRING name, OMX_VERSIONTYPE *version,
				       OMX_VERSIONTYPE *spec, OMX_UUIDTYPE *uuid)
{
	Component *c = self(h);
	return c ? c->getComponentVersion(name, version, spec, uuid) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE thunkSendCommand(OMX_HANDLETYPE h, OMX_COMMANDTYPE cmd, OMX_U32 param, OMX_PTR data)
{
	(void)data;
	Component *c = self(h);
	return c ? c->sendCommand(cmd, param) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE thunkGetParameter(OMX_HANDLETYPE h, OMX_INDEXTYPE index, OMX_PTR record)
{
	Component *c = self(h);
	return c ? c->getParameter(index, record) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE thunkSetParameter(OMX_HANDLETYPE h, OMX_INDEXTYPE index, OMX_PTR record)
{
	Component *c = self(h);
	return c ? c->setParameter(index, record) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE thunkGetConfig(OMX_HANDLETYPE h, OMX_INDEXTYPE index, OMX_PTR record)
{
	Component *c = self(h);
	return c ? c->getConfig(index, record) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE thunkSetConfig(OMX_HANDLETYPE h, OMX_INDEXTYPE index, OMX_PTR record)
{
	Component *c = self(h);
	return c ? c->setConfig(index, record) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE thunkGetExtensionIndex(OMX_HANDLETYPE h, OMX_STRING name, OMX_INDEXTYPE *index)
{
	(void)h;
	(void)name;
	(void)index;
	return OMX_ErrorUnsupportedIndex;
}

OMX_ERRORTYPE thunkGetState(OMX_HANDLETYPE h, OMX_STATETYPE *state)
{
	Component *c = self(h);
	return c ? c->getState(state) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE thunkTunnelRequest(OMX_HANDLETYPE h, OMX_U32 port, OMX_HANDLETYPE peer,
				 OMX_U32 peerPort, void *setup)
{
	(void)h;
	(void)port;
	(void)peer;
	(void)peerPort;
	(void)setup;
	return OMX_ErrorTunnelingUnsupported;
}

OMX_ERRORTYPE thunkUseBuffer(OMX_HANDLETYPE h, OMX_BUFFERHEADERTYPE **header, OMX_U32 port,
			     OMX_PTR appPrivate, OMX_U32 size, OMX_U8 *memory)
{
	Component *c = self(h);
	return c ? c->useBuffer(header, port, appPrivate, size, memory) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE thunkAllocateBuffer(OMX_HANDLETYPE h, OMX_BUFFERHEADERTYPE **header, OMX_U32 port,
				  OMX_PTR appPrivate, OMX_U32 size)
{
	Component *c = self(h);
	return c ? c->allocateBuffer(header, port, appPrivate, size) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE thunkFreeBuffer(OMX_HANDLETYPE h, OMX_U32 port, OMX_BUFFERHEADERTYPE *header)
{
	Component *c = self(h);
	return c ? c->freeBuffer(port, header) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE thunkEmptyThisBuffer(OMX_HANDLETYPE h, OMX_BUFFERHEADERTYPE *header)
{
	Component *c = self(h);
	return c ? c->emptyThisBuffer(header) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE thunkFillThisBuffer(OMX_HANDLETYPE h, OMX_BUFFERHEADERTYPE *header)
{
	Component *c = self(h);
	return c ? c->fillThisBuffer(header) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE thunkSetCallbacks(OMX_HANDLETYPE h, OMX_CALLBACKTYPE *callbacks, OMX_PTR appData)
{
	Component *c = self(h);
	return c ? c->setCallbacks(callbacks, appData) : OMX_ErrorInvalidComponent;
}

/* Components are taken down by OMX_FreeHandle only. */
OMX_ERRORTYPE thunkComponentDeInit(OMX_HANDLETYPE h)
{
	(void)h;
	return OMX_ErrorNotImplemented;
}

OMX_ERRORTYPE thunkUseEGLImage(OMX_HANDLETYPE h, OMX_BUFFERHEADERTYPE **header, OMX_U32 port,
			       OMX_PTR appPrivate, void *image)
{
	(void)h;
	(void)header;
	(void)port;
	(void)appPrivate;
	(void)image;
	return OMX_ErrorNotImplemented;
}

OMX_ERRORTYPE thunkComponentRoleEnum(OMX_HANDLETYPE h, OMX_U8 *role, OMX_U32 index)
{
	(void)h;
	(void)role;
	(void)index;
	return OMX_ErrorNoMore;
}

bool validVersion(const void *record)
{
	OMX_VERSIONTYPE v;
	memcpy(&v, static_cast<const uint8_t *>(record) + 4, sizeof(v));
	return v.s.nVersionMajor == 1;
}

OMX_U32 recordSize(const void *record)
{
	OMX_U32 size;
	memcpy(&size, record, sizeof(size));
	return size;
}

} // namespace

Component::Component(const char *name, const FaultPlan &faults)
    : name_(name), faults_(faults), errorAfter_(faults.errorAfter(name)),
      eosAfter_(faults.eosAfter(name))
{
	memset(&handle_, 0, sizeof(handle_));
	handle_.nSize = sizeof(handle_);
	handle_.nVersion.s.nVersionMajor = 1;
	handle_.nVersion.s.nVersionMinor = 1;
	handle_.pComponentPrivate = this;
	handle_.GetComponentVersion = thunkGetComponentVersion;
	handle_.SendCommand = thunkSendCommand;
	handle_.GetParameter = thunkGetParameter;
	handle_.SetParameter = thunkSetParameter;
	handle_.GetConfig = thunkGetConfig;
	handle_.SetConfig = thunkSetConfig;
	handle_.GetExtensionIndex = thunkGetExtensionIndex;
	handle_.GetState = thunkGetState;
	handle_.ComponentTunnelRequest = thunkTunnelRequest;
	handle_.UseBuffer = thunkUseBuffer;
	handle_.AllocateBuffer = thunkAllocateBuffer;
	handle_.FreeBuffer = thunkFreeBuffer;
	handle_.EmptyThisBuffer = thunkEmptyThisBuffer;
	handle_.FillThisBuffer = thunkFillThisBuffer;
	handle_.SetCallbacks = thunkSetCallbacks;
	handle_.ComponentDeInit = thunkComponentDeInit;
	handle_.UseEGLImage = thunkUseEGLImage;
	handle_.ComponentRoleEnum = thunkComponentRoleEnum;
}

Component::~Component()
{
	/* Owners stop the worker first; this only covers a start that never ran. */
	if (worker_.joinable())
		stop();
}

Component *Component::fromHandle(OMX_HANDLETYPE handle)
{
	if (!handle)
		return nullptr;
	return static_cast<Component *>(
		static_cast<OMX_COMPONENTTYPE *>(handle)->pComponentPrivate);
}

bool Component::start(const OMX_CALLBACKTYPE *callbacks, OMX_PTR appData)
{
	if (callbacks)
		callbacks_ = *callbacks;
	appData_ = appData;
	handle_.pApplicationPrivate = appData;
	worker_ = std::thread(&Component::run, this);
	return true;
}

void Component::stop()
{
	{
		std::lock_guard<std::mutex> guard(lock_);
		stopping_ = true;
	}
	wakeup_.notify_all();
	if (worker_.joinable())
		worker_.join();
}

bool Component::onWorkerThread() const
{
	return std::this_thread::get_id() == worker_.get_id();
}

int64_t Component::workerCpuNs() const
{
	clockid_t clock;
	struct timespec ts;
	if (pthread_getcpuclockid(const_cast<std::thread &>(worker_).native_handle(), &clock) ||
	    clock_gettime(clock, &ts))
		return 0;
	return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

Port &Component::addPort(OMX_U32 index, OMX_DIRTYPE dir, OMX_PORTDOMAINTYPE domain)
{
	ports_.push_back(std::make_unique<Port>(index, dir, domain));
	return *ports_.back();
}

Port *Component::findPort(OMX_U32 index)
{
	for (auto &p : ports_) {
		if (p->index() == index)
			return p.get();
	}
	return nullptr;
}

void Component::wake()
{
	wake_ = true;
	wakeup_.notify_one();
}

/* ---- commands ------------------------------------------------------------ */

bool Component::transitionAllowed(OMX_STATETYPE from, OMX_STATETYPE to)
{
	if (to == OMX_StateInvalid)
		return true;
	switch (from) {
	case OMX_StateLoaded:
		return to == OMX_StateIdle || to == OMX_StateWaitForResources;
	case OMX_StateIdle:
		return to == OMX_StateLoaded || to == OMX_StateExecuting || to == OMX_StatePause;
	case OMX_StateExecuting:
		return to == OMX_StateIdle || to == OMX_StatePause;
	case OMX_StatePause:
		return to == OMX_StateIdle || to == OMX_StateExecuting;
	case OMX_StateWaitForResources:
		return to == OMX_StateLoaded || to == OMX_StateIdle;
	default:
		return false;
	}
}

OMX_ERRORTYPE Component::sendCommand(OMX_COMMANDTYPE cmd, OMX_U32 param)
{
	OMX_ERRORTYPE err = OMX_ErrorNone;
	{
		std::lock_guard<std::mutex> guard(lock_);
		if (state_ == OMX_StateInvalid) {
			err = OMX_ErrorInvalidState;
		} else if (cmd == OMX_CommandStateSet) {
			OMX_STATETYPE to = static_cast<OMX_STATETYPE>(param);
			if (to == pendingState_)
				err = OMX_ErrorSameState;
			else if (!transitionAllowed(pendingState_, to))
				err = OMX_ErrorIncorrectStateTransition;
			else {
				pendingState_ = to;
				commands_.push_back({ cmd, param, false });
			}
		} else if (cmd == OMX_CommandPortEnable || cmd == OMX_CommandPortDisable ||
			   cmd == OMX_CommandFlush) {
			std::vector<Port *> targets;
			if (param == OMX_ALL) {
				for (auto &p : ports_)
					targets.push_back(p.get());
			} else if (Port *p = findPort(param)) {
				targets.push_back(p);
			}
			if (targets.empty())
				err = OMX_ErrorBadPortIndex;
			for (Port *p : targets) {
				if (cmd == OMX_CommandPortEnable)
					p->enablePending = true;
				else if (cmd == OMX_CommandPortDisable)
					p->disablePending = true;
				commands_.push_back({ cmd, p->index(), false });
			}
		} else if (cmd == OMX_CommandMarkBuffer) {
			err = OMX_ErrorNotImplemented;
		} else {
			err = OMX_ErrorBadParameter;
		}
		if (err == OMX_ErrorNone)
			wake();
	}

	if (cmd == OMX_CommandStateSet)
		Trace::line("%s SendCommand %s %s -> %s", name_.c_str(), OmxNames::command(cmd),
			    OmxNames::state(param), OmxNames::error(err));
	else
		Trace::line("%s SendCommand %s port=%u -> %s", name_.c_str(),
			    OmxNames::command(cmd), param, OmxNames::error(err));
	return err;
}

bool Component::advanceCommands(std::unique_lock<std::mutex> &lk)
{
	bool progressed = false;
	while (!commands_.empty() && !stopping_) {
		if (!commands_.front().begun) {
			commands_.front().begun = true;
			Command c = commands_.front();
			beginCommand(lk, c);
			progressed = true;
		}
		if (!commandReady(commands_.front()))
			break;

		Command c = commands_.front();
		commands_.pop_front();
		bool complete = true;
		finishCommand(lk, c, &complete);
		progressed = true;
		if (!complete)
			continue;

		/* The second datum is the new state or the port. */
		lk.unlock();
		event(OMX_EventCmdComplete, c.cmd, c.param);
		lk.lock();
	}
	return progressed;
}

void Component::beginCommand(std::unique_lock<std::mutex> &lk, const Command &c)
{
	switch (c.cmd) {
	case OMX_CommandStateSet: {
		OMX_STATETYPE to = static_cast<OMX_STATETYPE>(c.param);
		bool leavingWork = state_ == OMX_StateExecuting || state_ == OMX_StatePause;
		if (to == OMX_StateIdle && leavingWork) {
			leavingExecuting_ = true;
			lk.unlock();
			onStop();
			lk.lock();
			returnHeld(lk, nullptr);
		}
		break;
	}
	case OMX_CommandPortDisable:
		if (Port *p = findPort(c.param)) {
			p->definition().bEnabled = OMX_FALSE;
			returnHeld(lk, p);
		}
		break;
	case OMX_CommandPortEnable:
		if (Port *p = findPort(c.param))
			p->definition().bEnabled = OMX_TRUE;
		break;
	case OMX_CommandFlush:
		if (Port *p = findPort(c.param))
			returnHeld(lk, p);
		break;
	default:
		break;
	}
}

bool Component::commandReady(const Command &c)
{
	switch (c.cmd) {
	case OMX_CommandStateSet: {
		OMX_STATETYPE to = static_cast<OMX_STATETYPE>(c.param);
		if (to == OMX_StateIdle &&
		    (state_ == OMX_StateLoaded || state_ == OMX_StateWaitForResources)) {
			for (auto &p : ports_) {
				if (p->enabled() && !p->populated())
					return false;
			}
		} else if (to == OMX_StateLoaded && state_ == OMX_StateIdle) {
			for (auto &p : ports_) {
				if (p->bufferCount())
					return false;
			}
		}
		return true;
	}
	case OMX_CommandPortDisable: {
		Port *p = findPort(c.param);
		return !p || p->bufferCount() == 0;
	}
	case OMX_CommandPortEnable: {
		Port *p = findPort(c.param);
		if (!p || state_ == OMX_StateLoaded || state_ == OMX_StateWaitForResources)
			return true;
		return p->populated();
	}
	default:
		return true;
	}
}

void Component::finishCommand(std::unique_lock<std::mutex> &lk, const Command &c, bool *complete)
{
	switch (c.cmd) {
	case OMX_CommandStateSet: {
		OMX_STATETYPE from = state_;
		OMX_STATETYPE to = static_cast<OMX_STATETYPE>(c.param);
		if (to == OMX_StateExecuting) {
			lk.unlock();
			OMX_ERRORTYPE err = onExecute();
			lk.lock();
			if (err != OMX_ErrorNone) {
				/* The component stays where it was and says why. */
				pendingState_ = from;
				*complete = false;
				lk.unlock();
				event(OMX_EventError, static_cast<OMX_U32>(err), 0);
				lk.lock();
				return;
			}
			wakeAt_ = Clock::time_point::max();
		}
		state_ = to;
		leavingExecuting_ = false;
		if (to == OMX_StateIdle &&
		    (from == OMX_StateLoaded || from == OMX_StateWaitForResources) &&
		    errorAfter_ == 0) {
			Trace::line("%s fault: error event", name_.c_str());
			lk.unlock();
			event(OMX_EventError, static_cast<OMX_U32>(OMX_ErrorHardware), 0);
			lk.lock();
		}
		break;
	}
	case OMX_CommandPortDisable:
		if (Port *p = findPort(c.param))
			p->disablePending = false;
		break;
	case OMX_CommandPortEnable:
		if (Port *p = findPort(c.param))
			p->enablePending = false;
		break;
	default:
		break;
	}
}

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
	if (held.empty())
		return;

	OMX_CALLBACKTYPE cb = callbacks_;
	OMX_PTR app = appData_;
	lk.unlock();
	for (const Held &h : held) {
		if (h.input && cb.EmptyBufferDone)
			cb.EmptyBufferDone(&handle_, app, h.header);
		else if (!h.input && cb.FillBufferDone)
			cb.FillBufferDone(&handle_, app, h.header);
	}
	lk.lock();
}

/* ---- worker -------------------------------------------------------------- */

void Component::run()
{
	std::string shortName = "omx" + name_.substr(name_.rfind('.'));
	pthread_setname_np(pthread_self(), shortName.substr(0, 15).c_str());

	std::unique_lock<std::mutex> lk(lock_);
	while (!stopping_) {
		bool progressed = advanceCommands(lk);

		if (!pendingEvents_.empty()) {
			std::vector<PendingEvent> events;
			events.swap(pendingEvents_);
			lk.unlock();
			for (const PendingEvent &e : events)
				event(e.event, e.data1, e.data2);
			lk.lock();
			progressed = true;
		}

		if (!stopping_ && state_ == OMX_StateExecuting) {
			lk.unlock();
			bool worked = work(Clock::now());
			if (errorDue_) {
				errorDue_ = false;
				Trace::line("%s fault: error event after %lld frames",
					    name_.c_str(), static_cast<long long>(frames_));
				event(OMX_EventError, static_cast<OMX_U32>(OMX_ErrorHardware), 0);
			}
			lk.lock();
			progressed = progressed || worked;
		}
		if (progressed || stopping_)
			continue;
		if (wake_) {
			wake_ = false;
			continue;
		}

		auto until = state_ == OMX_StateExecuting ? wakeAt_ : Clock::time_point::max();
		auto ready = [this] { return wake_ || stopping_; };
		if (until == Clock::time_point::max())
			wakeup_.wait(lk, ready);
		else
			wakeup_.wait_until(lk, until, ready);
		wake_ = false;
	}
}

bool Component::hasBuffer(OMX_U32 port)
{
	std::lock_guard<std::mutex> guard(lock_);
	Port *p = findPort(port);
	return p && p->enabled() && p->hasGiven();
}

OMX_BUFFERHEADERTYPE *Component::takeBuffer(OMX_U32 port)
{
	std::lock_guard<std::mutex> guard(lock_);
	Port *p = findPort(port);
	if (!p || !p->enabled())
		return nullptr;
	return p->take();
}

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
	if (input && cb.EmptyBufferDone)
		cb.EmptyBufferDone(&handle_, app, header);
	else if (!input && cb.FillBufferDone)
		cb.FillBufferDone(&handle_, app, header);
}

void Component::event(OMX_EVENTTYPE event, OMX_U32 data1, OMX_U32 data2)
{
	OMX_CALLBACKTYPE cb;
	OMX_PTR app;
	{
		std::lock_guard<std::mutex> guard(lock_);
		cb = callbacks_;
		app = appData_;
	}
	if (cb.EventHandler)
		cb.EventHandler(&handle_, app, event, data1, data2, nullptr);
}

bool Component::finishFrame()
{
	frames_++;
	if (errorAfter_ > 0 && frames_ == errorAfter_)
		errorDue_ = true;
	if (eosAfter_ > 0 && frames_ == eosAfter_) {
		Trace::line("%s fault: end of stream on frame %lld", name_.c_str(),
			    static_cast<long long>(frames_));
		return true;
	}
	return false;
}

OMX_PARAM_PORTDEFINITIONTYPE Component::portDefinition(OMX_U32 port)
{
	std::lock_guard<std::mutex> guard(lock_);
	Port *p = findPort(port);
	OMX_PARAM_PORTDEFINITIONTYPE def{};
	if (p)
		def = p->definition();
	return def;
}

/* ---- parameters and configurations -------------------------------------- */

OMX_ERRORTYPE Component::checkPortDefinition(const Port &port, OMX_PARAM_PORTDEFINITIONTYPE &def)
{
	(void)port;
	(void)def;
	return OMX_ErrorNone;
}

OMX_ERRORTYPE Component::checkRecord(OMX_INDEXTYPE index, void *record)
{
	(void)index;
	(void)record;
	return OMX_ErrorNone;
}

void Component::recordChanged(OMX_INDEXTYPE index, const void *record)
{
	(void)index;
	(void)record;
}

OMX_U32 Component::recordKey(const ParamStore::Entry &entry, const void *record) const
{
	if (!entry.perPort)
		return ParamStore::kComponentKey;
	OMX_U32 port;
	memcpy(&port, static_cast<const uint8_t *>(record) + 8, sizeof(port));
	return port;
}

OMX_ERRORTYPE Component::getParameter(OMX_INDEXTYPE index, OMX_PTR record)
{
	if (index != OMX_IndexParamPortDefinition)
		return getRecord(index, record, ParamStore::Kind::Param);

	if (!record)
		return OMX_ErrorBadParameter;
	auto *def = static_cast<OMX_PARAM_PORTDEFINITIONTYPE *>(record);
	if (def->nSize < sizeof(*def))
		return OMX_ErrorBadParameter;
	if (!validVersion(def))
		return OMX_ErrorVersionMismatch;
	std::lock_guard<std::mutex> guard(lock_);
	if (state_ == OMX_StateInvalid)
		return OMX_ErrorInvalidState;
	Port *p = findPort(def->nPortIndex);
	if (!p)
		return OMX_ErrorBadPortIndex;
	OMX_U32 size = def->nSize;
	OMX_VERSIONTYPE version = def->nVersion;
	*def = p->definition();
	def->nSize = size;
	def->nVersion = version;
	return OMX_ErrorNone;
}

OMX_ERRORTYPE Component::getConfig(OMX_INDEXTYPE index, OMX_PTR record)
{
	return getRecord(index, record, ParamStore::Kind::Config);
}

OMX_ERRORTYPE Component::getRecord(OMX_INDEXTYPE index, OMX_PTR record, ParamStore::Kind kind)
{
	if (!record)
		return OMX_ErrorBadParameter;
	std::lock_guard<std::mutex> guard(lock_);
	if (state_ == OMX_StateInvalid)
		return OMX_ErrorInvalidState;
	const ParamStore::Entry *e = params_.find(index);
	if (!e || e->kind != kind)
		return OMX_ErrorUnsupportedIndex;
	if (recordSize(record) < e->size)
		return OMX_ErrorBadParameter;
	if (!validVersion(record))
		return OMX_ErrorVersionMismatch;
	const uint8_t *stored = params_.record(index, recordKey(*e, record));
	if (!stored)
		return OMX_ErrorBadPortIndex;
	/* The caller's nSize and nVersion stay as they are. */
	memcpy(static_cast<uint8_t *>(record) + 8, stored + 8, e->size - 8);
	return OMX_ErrorNone;
}

OMX_ERRORTYPE Component::setParameter(OMX_INDEXTYPE index, OMX_PTR record)
{
	OMX_ERRORTYPE err;
	if (index == OMX_IndexParamPortDefinition) {
		if (!record)
			return OMX_ErrorBadParameter;
		err = setPortDefinition(static_cast<const OMX_PARAM_PORTDEFINITIONTYPE *>(record));
	} else {
		err = setRecord(index, record, ParamStore::Kind::Param);
	}
	if (record)
		Trace::line("%s SetParameter %s %s -> %s", name_.c_str(), OmxNames::index(index),
			    OmxNames::describe(index, record).c_str(), OmxNames::error(err));
	return err;
}

OMX_ERRORTYPE Component::setConfig(OMX_INDEXTYPE index, OMX_PTR record)
{
	OMX_ERRORTYPE err = setRecord(index, record, ParamStore::Kind::Config);
	if (record)
		Trace::line("%s SetConfig %s %s -> %s", name_.c_str(), OmxNames::index(index),
			    OmxNames::describe(index, record).c_str(), OmxNames::error(err));
	return err;
}

OMX_ERRORTYPE Component::setRecord(OMX_INDEXTYPE index, OMX_PTR record, ParamStore::Kind kind)
{
	if (!record)
		return OMX_ErrorBadParameter;
	std::lock_guard<std::mutex> guard(lock_);
	if (state_ == OMX_StateInvalid)
		return OMX_ErrorInvalidState;
	const ParamStore::Entry *e = params_.find(index);
	if (!e || e->kind != kind)
		return OMX_ErrorUnsupportedIndex;
	if (recordSize(record) < e->size || e->size < kRecordHeader)
		return OMX_ErrorBadParameter;
	if (!validVersion(record))
		return OMX_ErrorVersionMismatch;
	OMX_U32 key = recordKey(*e, record);
	uint8_t *stored = params_.record(index, key);
	if (!stored)
		return OMX_ErrorBadPortIndex;

	if (kind == ParamStore::Kind::Param && state_ != OMX_StateLoaded &&
	    state_ != OMX_StateWaitForResources) {
		Port *p = e->perPort ? findPort(key) : nullptr;
		if (!p || p->enabled())
			return OMX_ErrorIncorrectStateOperation;
	}
	if (faults_.setFails(name_, OmxNames::index(index)))
		return OMX_ErrorUnsupportedSetting;

	std::vector<uint8_t> candidate(static_cast<uint8_t *>(record),
				       static_cast<uint8_t *>(record) + e->size);
	/* The stored record keeps its own size and version. */
	memcpy(candidate.data(), stored, 8);
	OMX_ERRORTYPE err = checkRecord(index, candidate.data());
	if (err != OMX_ErrorNone)
		return err;
	memcpy(stored, candidate.data(), e->size);
	recordChanged(index, stored);
	return OMX_ErrorNone;
}

OMX_ERRORTYPE Component::setPortDefinition(const OMX_PARAM_PORTDEFINITIONTYPE *in)
{
	if (in->nSize < sizeof(*in))
		return OMX_ErrorBadParameter;
	if (!validVersion(in))
		return OMX_ErrorVersionMismatch;
	std::lock_guard<std::mutex> guard(lock_);
	if (state_ == OMX_StateInvalid)
		return OMX_ErrorInvalidState;
	Port *p = findPort(in->nPortIndex);
	if (!p)
		return OMX_ErrorBadPortIndex;
	if (state_ != OMX_StateLoaded && state_ != OMX_StateWaitForResources && p->enabled())
		return OMX_ErrorIncorrectStateOperation;
	if (faults_.setFails(name_, OmxNames::index(OMX_IndexParamPortDefinition)))
		return OMX_ErrorUnsupportedSetting;

	const OMX_PARAM_PORTDEFINITIONTYPE &cur = p->definition();
	if (in->nBufferCountActual < cur.nBufferCountMin ||
	    in->nBufferCountActual > Port::kMaxBuffers)
		return OMX_ErrorBadParameter;

	/* Only what a client may change is taken over. */
	OMX_PARAM_PORTDEFINITIONTYPE def = cur;
	def.nBufferCountActual = in->nBufferCountActual;
	def.bBuffersContiguous = in->bBuffersContiguous;
	def.nBufferAlignment = in->nBufferAlignment;
	/* A size left as read is worked out again from the new format. */
	def.nBufferSize = in->nBufferSize == cur.nBufferSize ? 0 : in->nBufferSize;
	if (cur.eDomain == OMX_PortDomainVideo) {
		OMX_VIDEO_PORTDEFINITIONTYPE &v = def.format.video;
		const OMX_VIDEO_PORTDEFINITIONTYPE &n = in->format.video;
		v.nFrameWidth = n.nFrameWidth;
		v.nFrameHeight = n.nFrameHeight;
		v.nStride = n.nStride;
		v.nSliceHeight = n.nSliceHeight;
		v.nBitrate = n.nBitrate;
		v.xFramerate = n.xFramerate;
		v.bFlagErrorConcealment = n.bFlagErrorConcealment;
		v.eCompressionFormat = n.eCompressionFormat;
		v.eColorFormat = n.eColorFormat;
	} else if (cur.eDomain == OMX_PortDomainAudio) {
		def.format.audio.bFlagErrorConcealment = in->format.audio.bFlagErrorConcealment;
		def.format.audio.eEncoding = in->format.audio.eEncoding;
	}

	OMX_ERRORTYPE err = checkPortDefinition(*p, def);
	if (err != OMX_ErrorNone)
		return err;
	p->definition() = def;
	p->definition().bPopulated = p->populated() ? OMX_TRUE : OMX_FALSE;
	recordChanged(OMX_IndexParamPortDefinition, &p->definition());
	return OMX_ErrorNone;
}

/* ---- buffers ------------------------------------------------------------- */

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
	if (p->populated())
		wake();
	return OMX_ErrorNone;
}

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

/* ---- the rest -------------------------------------------------------------- */

OMX_ERRORTYPE Component::getState(OMX_STATETYPE *state)
{
	if (!state)
		return OMX_ErrorBadParameter;
	std::lock_guard<std::mutex> guard(lock_);
	*state = state_;
	return OMX_ErrorNone;
}

OMX_ERRORTYPE Component::setCallbacks(const OMX_CALLBACKTYPE *callbacks, OMX_PTR appData)
{
	if (!callbacks)
		return OMX_ErrorBadParameter;
	std::lock_guard<std::mutex> guard(lock_);
	if (state_ != OMX_StateLoaded)
		return OMX_ErrorIncorrectStateOperation;
	callbacks_ = *callbacks;
	appData_ = appData;
	handle_.pApplicationPrivate = appData;
	return OMX_ErrorNone;
}

OMX_ERRORTYPE Component::getComponentVersion(OMX_STRING name, OMX_VERSIONTYPE *version,
					     OMX_VERSIONTYPE *spec, OMX_UUIDTYPE *uuid)
{
	if (!name || !version || !spec || !uuid)
		return OMX_ErrorBadParameter;
	snprintf(name, OMX_MAX_STRINGNAME_SIZE, "%s", name_.c_str());
	version->nVersion = 0;
	version->s.nVersionMajor = 1;
	version->s.nVersionMinor = 1;
	*spec = *version;
	memset(*uuid, 0, sizeof(*uuid));
	snprintf(reinterpret_cast<char *>(*uuid), sizeof(*uuid), "%s@%p", name_.c_str(),
		 static_cast<void *>(this));
	return OMX_ErrorNone;
}

} // namespace zol::platform
