/*
 * The OpenMAX IL core: the component names it knows, and the handles it
 * has given out.
 */
#include <OMX_Core.h>

#include "AudioEncoderComponent.h"
#include "CaptureComponent.h"
#include "ControlComponent.h"
#include "DisplayComponent.h"
#include "EncoderComponent.h"
#include "FaultPlan.h"
#include "OmxNames.h"
#include "ScalerComponent.h"
#include "Trace.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdio.h>
#include <string.h>

using zol::platform::AudioEncoderComponent;
using zol::platform::CaptureComponent;
using zol::platform::Component;
using zol::platform::ControlComponent;
using zol::platform::DisplayComponent;
using zol::platform::EncoderComponent;
using zol::platform::FaultPlan;
using zol::platform::OmxNames;
using zol::platform::ScalerComponent;
using zol::platform::Trace;

namespace
{

// This order is the order OMX_ComponentNameEnum reports, index 0 first.
const char *const kNames[] = {
	CaptureComponent::kName,      ControlComponent::kDecoderControlName,
	ScalerComponent::kName,	      EncoderComponent::kName,
	DisplayComponent::kName,      ControlComponent::kDisplayControllerName,
	AudioEncoderComponent::kName,
};

// An unknown name yields nullptr, which GetHandle turns into OMX_ErrorComponentNotFound.
std::unique_ptr<Component> make(const char *name, const FaultPlan &faults)
{
	if (strcmp(name, CaptureComponent::kName) == 0)
		return std::make_unique<CaptureComponent>(faults);
	if (strcmp(name, ScalerComponent::kName) == 0)
		return std::make_unique<ScalerComponent>(faults);
	if (strcmp(name, EncoderComponent::kName) == 0)
		return std::make_unique<EncoderComponent>(faults);
	if (strcmp(name, DisplayComponent::kName) == 0)
		return std::make_unique<DisplayComponent>(faults);
	if (strcmp(name, AudioEncoderComponent::kName) == 0)
		return std::make_unique<AudioEncoderComponent>(faults);
	if (strcmp(name, ControlComponent::kDecoderControlName) == 0 ||
	    strcmp(name, ControlComponent::kDisplayControllerName) == 0)
		return std::make_unique<ControlComponent>(name, faults);
	return nullptr;
}

// inits counts OMX_Init calls not yet matched by OMX_Deinit.
struct Core {
	std::mutex lock;
	unsigned inits = 0;
	/* By handle, so that a stale handle is never followed. */
	std::map<OMX_HANDLETYPE, Component *> live;
};

Core &core()
{
	/* Never destroyed: a handle may be freed while the process exits. */
	static Core *c = new Core();
	return *c;
}

// The worker is stopped before the component's members are destroyed.
void destroy(Component *c)
{
	c->stop();
	delete c;
}

} // namespace

extern "C" {

OMX_ERRORTYPE OMX_Init(void)
{
	std::lock_guard<std::mutex> guard(core().lock);
	core().inits++;
	return OMX_ErrorNone;
}

// A Deinit without a matching Init is ignored, and only the last one takes the handles. For
// example, after two Inits the first Deinit returns with every handle still live.
OMX_ERRORTYPE OMX_Deinit(void)
{
	std::map<OMX_HANDLETYPE, Component *> left;
	{
		std::lock_guard<std::mutex> guard(core().lock);
		if (core().inits == 0)
			return OMX_ErrorNone;
		if (--core().inits > 0)
			return OMX_ErrorNone;
		left.swap(core().live);
	}
	/*
	 * Handles the client did not free go with the core.  Every worker stops
	 * before any component goes, as one may use buffers borrowed from another.
	 */
	for (auto &entry : left)
		entry.second->stop();
	for (auto &entry : left)
		delete entry.second;
	return OMX_ErrorNone;
}

// The name must fit with its terminator; for example, the 21-character "OMX.TI.VPSSM3.CTRL.DC"
// needs nNameLength of at least 22.
OMX_ERRORTYPE OMX_ComponentNameEnum(OMX_STRING cComponentName, OMX_U32 nNameLength, OMX_U32 nIndex)
{
	if (!cComponentName || nNameLength == 0)
		return OMX_ErrorBadParameter;
	if (nIndex >= sizeof(kNames) / sizeof(kNames[0]))
		return OMX_ErrorNoMore;
	if (strlen(kNames[nIndex]) >= nNameLength)
		return OMX_ErrorBadParameter;
	snprintf(cComponentName, nNameLength, "%s", kNames[nIndex]);
	return OMX_ErrorNone;
}

// The fault plan is read from the environment on every call. Handles are refused before OMX_Init.
// On any failure *pHandle stays null, and a component already made is destroyed by the unique_ptr
// without ever being started.
OMX_ERRORTYPE OMX_GetHandle(OMX_HANDLETYPE *pHandle, const OMX_CHAR *cComponentName,
			    OMX_PTR pAppData, OMX_CALLBACKTYPE *pCallBacks)
{
	if (!pHandle || !cComponentName || !pCallBacks)
		return OMX_ErrorBadParameter;
	*pHandle = nullptr;

	OMX_ERRORTYPE err = OMX_ErrorNone;
	FaultPlan faults = FaultPlan::fromEnvironment();
	std::unique_ptr<Component> c;
	{
		std::lock_guard<std::mutex> guard(core().lock);
		if (core().inits == 0)
			err = OMX_ErrorInsufficientResources;
	}
	if (err == OMX_ErrorNone) {
		c = make(cComponentName, faults);
		if (!c)
			err = OMX_ErrorComponentNotFound;
		else if (faults.noHandle(cComponentName))
			err = OMX_ErrorInsufficientResources;
	}
	if (err == OMX_ErrorNone) {
		// The worker starts before the handle is registered; the map then owns the component.
		c->start(pCallBacks, pAppData);
		*pHandle = c->handle();
		std::lock_guard<std::mutex> guard(core().lock);
		core().live[*pHandle] = c.release();
	}
	Trace::line("%s GetHandle -> %s", cComponentName, OmxNames::error(err));
	return err;
}

// An unknown or already freed handle is refused. The entry is erased under the lock, so two calls
// cannot both destroy one component. A call from the component's own worker, for example inside a
// callback, is refused. Destruction happens after the lock is released.
OMX_ERRORTYPE OMX_FreeHandle(OMX_HANDLETYPE hComponent)
{
	Component *c = nullptr;
	{
		std::lock_guard<std::mutex> guard(core().lock);
		auto it = core().live.find(hComponent);
		if (it == core().live.end())
			return OMX_ErrorBadParameter;
		c = it->second;
		/* A callback cannot wait for its own thread to end. */
		if (c->onWorkerThread())
			return OMX_ErrorIncorrectStateOperation;
		core().live.erase(it);
	}
	// The name is copied because destroy deletes the component.
	std::string name = c->name();
	destroy(c);
	Trace::line("%s FreeHandle -> OMX_ErrorNone", name.c_str());
	return OMX_ErrorNone;
}

} // extern "C"
