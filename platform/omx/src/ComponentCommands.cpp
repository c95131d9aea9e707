/* The command queue: state changes, port enable and disable, flush. */
#include "Component.h"

#include "OmxNames.h"
#include "Trace.h"

namespace zol::platform
{

// Any state may move to Invalid. Otherwise each state has a fixed set of successors; for example,
// Loaded to Executing is refused and must pass through Idle. A from of Invalid falls to the
// default and reaches nothing else.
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

// State changes are judged against pendingState_, not state_, so queued changes count. After
// Loaded to Idle is queued, a second Idle gets OMX_ErrorSameState, while Executing is accepted
// before Idle has completed. Accepted commands are only queued here; the worker carries them out.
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
			// OMX_ALL becomes one queued command per port, each carrying that port's own index, so
			// each completes with its own event. A component without ports refuses OMX_ALL as a
			// bad port index.
			if (param == OMX_ALL) {
				for (auto &p : ports_)
					targets.push_back(p.get());
			} else if (Port *p = findPort(param)) {
				targets.push_back(p);
			}
			if (targets.empty())
				err = OMX_ErrorBadPortIndex;
			// The pending flags are set at once so addBuffer and freeBuffer see the enable or
			// disable before the worker begins it.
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
		// The worker is woken only when something was queued.
		if (err == OMX_ErrorNone)
			wake();
	}

	// Tracing happens after the lock is released.
	if (cmd == OMX_CommandStateSet)
		Trace::line("%s SendCommand %s %s -> %s", name_.c_str(), OmxNames::command(cmd),
			    OmxNames::state(param), OmxNames::error(err));
	else
		Trace::line("%s SendCommand %s port=%u -> %s", name_.c_str(),
			    OmxNames::command(cmd), param, OmxNames::error(err));
	return err;
}

// Only the front command runs; later ones wait behind it until it is ready. The begun flag makes
// beginCommand run once per command even though readiness may be checked over many passes. A copy
// is passed because the begin and finish steps may drop the lock. The return value tells run() to
// loop again rather than sleep.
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
		// An incomplete command, such as a failed move to Executing, sends no CmdComplete;
		// finishCommand has already sent an error event instead.
		if (!complete)
			continue;

		/* The second datum is the new state or the port. */
		lk.unlock();
		event(OMX_EventCmdComplete, c.cmd, c.param);
		lk.lock();
	}
	return progressed;
}

// Leaving Executing or Pause for Idle sets leavingExecuting_ first, so giveBuffer refuses new
// buffers. onStop is then called without the lock, and every held buffer is handed back. A disable
// clears bEnabled before returning that port's buffers, so takeBuffer stops handing them out. An
// enable sets bEnabled when it begins. A flush returns held buffers and is ready at once through
// the default case.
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

// Idle from Loaded or WaitForResources waits until every enabled port is populated. Loaded from
// Idle waits until no port has any buffer left. A disable waits for its port to reach zero
// buffers. An enable in Loaded or WaitForResources is ready at once; otherwise it waits for
// population. An unknown port never blocks the queue.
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

// Executing is entered only if onExecute, called without the lock, succeeds. On failure,
// pendingState_ rolls back so later SetState commands are judged from the real state. wakeAt_ is
// reset so the worker sleeps until work sets a time. When errorAfter_ is zero, moving from Loaded
// or WaitForResources to Idle is followed by an OMX_ErrorHardware event, and the command still
// completes.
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
	// The pending flags are cleared only once commandReady has passed, so addBuffer and freeBuffer
	// treat the port as changing until then.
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

} // namespace zol::platform
