/* A component's identity, lifetime, ports and the calls that need no worker. */
#include "Component.h"

#include <pthread.h>
#include <string.h>
#include <time.h>

namespace zol::platform
{

Component::Component(const char *name, const FaultPlan &faults)
    : name_(name), faults_(faults), errorAfter_(faults.errorAfter(name)),
      eosAfter_(faults.eosAfter(name))
{
	// The handle is zeroed and stamped as version 1.1. pComponentPrivate lets fromHandle map each
	// C entry point back to this object.
	memset(&handle_, 0, sizeof(handle_));
	handle_.nSize = sizeof(handle_);
	handle_.nVersion.s.nVersionMajor = 1;
	handle_.nVersion.s.nVersionMinor = 1;
	handle_.pComponentPrivate = this;
	installEntries(handle_);
}

Component::~Component()
{
	/* Owners stop the worker first; this only covers a start that never ran. */
	if (worker_.joinable())
		stop();
}

// A null handle yields null; any other handle is read as one this class built.
Component *Component::fromHandle(OMX_HANDLETYPE handle)
{
	if (!handle)
		return nullptr;
	return static_cast<Component *>(
		static_cast<OMX_COMPONENTTYPE *>(handle)->pComponentPrivate);
}

bool Component::start(const OMX_CALLBACKTYPE *callbacks, OMX_PTR appData)
{
	// A null callbacks pointer keeps the current ones, either set earlier by setCallbacks or still
	// zeroed.
	if (callbacks)
		callbacks_ = *callbacks;
	appData_ = appData;
	handle_.pApplicationPrivate = appData;
	// The worker starts last, once the callbacks and app data are in place, because every callback
	// runs on it.
	worker_ = std::thread(&Component::run, this);
	return true;
}

void Component::stop()
{
	{
		std::lock_guard<std::mutex> guard(lock_);
		// stopping_ is set under the lock, so the worker waiting on wakeup_ sees it when notified.
		stopping_ = true;
	}
	wakeup_.notify_all();
	if (worker_.joinable())
		worker_.join();
}

bool Component::onWorkerThread() const
{
	// With no worker running, worker_ holds the id of no thread, so this is false.
	return std::this_thread::get_id() == worker_.get_id();
}

int64_t Component::workerCpuNs() const
{
	clockid_t clock;
	struct timespec ts;
	// Any failure to obtain or read the worker's CPU clock gives 0.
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
	// Callbacks can only be replaced while Loaded; in any other state the call is refused and
	// nothing changes.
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
	// The UUID is built from the name and this object's address, cut to fit the array, with the
	// remainder left zero by the memset above.
	snprintf(reinterpret_cast<char *>(*uuid), sizeof(*uuid), "%s@%p", name_.c_str(),
		 static_cast<void *>(this));
	return OMX_ErrorNone;
}

} // namespace zol::platform
