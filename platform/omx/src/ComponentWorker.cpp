/* The worker thread: commands, deferred events and the subclass's work. */
#include "Component.h"

#include "Trace.h"

#include <pthread.h>

namespace zol::platform
{

// Every caller shown holds lock_. The flag keeps a wake that arrives while the worker is busy from
// being lost, since run() checks it before sleeping.
void Component::wake()
{
	wake_ = true;
	wakeup_.notify_one();
}

// The thread name is "omx" plus the text from the last dot, so "OMX.TI.VPSSM3.CTRL.DC" becomes
// "omx.DC". It is cut to the 15 characters a pthread name allows. Each pass advances commands,
// delivers queued events outside the lock, and calls work while Executing. The worker sleeps only
// when nothing progressed and no wake arrived.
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

		// Only Executing honours wakeAt_; in any other state the worker sleeps until woken.
		auto until = state_ == OMX_StateExecuting ? wakeAt_ : Clock::time_point::max();
		auto ready = [this] { return wake_ || stopping_; };
		if (until == Clock::time_point::max())
			wakeup_.wait(lk, ready);
		else
			wakeup_.wait_until(lk, until, ready);
		wake_ = false;
	}
}

// This takes lock_, so it must be called without it. The callbacks are copied under the lock and
// called after it is released.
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

// Counts finished frames. At frame errorAfter_, errorDue_ is set; run() reports it after work
// returns. On frame eosAfter_ this returns true, so with eosAfter_ 3 the third frame ends the
// stream. A zero disables either fault here.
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

} // namespace zol::platform
