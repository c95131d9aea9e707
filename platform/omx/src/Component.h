/*
 * Base of every component of the simulated OpenMAX IL stack.
 *
 * Each component runs one worker thread.  The client's calls only check,
 * record and enqueue; commands, buffer processing and every callback run on
 * the worker, never inside a client's call.  Commands complete strictly in
 * the order they were accepted, one command-complete event each (one per
 * port for OMX_ALL).  Subclasses supply their ports and records, check the
 * records they are given, and do their work in work() while Executing.
 */
#ifndef ZOL_PLATFORM_COMPONENT_H
#define ZOL_PLATFORM_COMPONENT_H

#include "FaultPlan.h"
#include "ParamStore.h"
#include "Port.h"

#include <OMX_Component.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdint.h>
#include <string>
#include <thread>
#include <vector>

namespace zol::platform
{

class Component
{
public:
	using Clock = std::chrono::steady_clock;

	Component(const char *name, const FaultPlan &faults);
	virtual ~Component();

	Component(const Component &) = delete;
	Component &operator=(const Component &) = delete;

	static Component *fromHandle(OMX_HANDLETYPE handle);

	const std::string &name() const { return name_; }
	OMX_HANDLETYPE handle() { return &handle_; }

	/* Starts the worker; the component is then Loaded. */
	bool start(const OMX_CALLBACKTYPE *callbacks, OMX_PTR appData);
	/* Stops and joins the worker: no callback comes after it returns. */
	void stop();
	bool onWorkerThread() const;
	/* CPU time of the worker thread, while it runs. */
	int64_t workerCpuNs() const;

	OMX_ERRORTYPE sendCommand(OMX_COMMANDTYPE cmd, OMX_U32 param);
	OMX_ERRORTYPE getParameter(OMX_INDEXTYPE index, OMX_PTR record);
	OMX_ERRORTYPE setParameter(OMX_INDEXTYPE index, OMX_PTR record);
	OMX_ERRORTYPE getConfig(OMX_INDEXTYPE index, OMX_PTR record);
	OMX_ERRORTYPE setConfig(OMX_INDEXTYPE index, OMX_PTR record);
	OMX_ERRORTYPE getState(OMX_STATETYPE *state);
	OMX_ERRORTYPE useBuffer(OMX_BUFFERHEADERTYPE **header, OMX_U32 port, OMX_PTR appPrivate,
				OMX_U32 size, OMX_U8 *memory);
	OMX_ERRORTYPE allocateBuffer(OMX_BUFFERHEADERTYPE **header, OMX_U32 port,
				     OMX_PTR appPrivate, OMX_U32 size);
	OMX_ERRORTYPE freeBuffer(OMX_U32 port, OMX_BUFFERHEADERTYPE *header);
	OMX_ERRORTYPE emptyThisBuffer(OMX_BUFFERHEADERTYPE *header);
	OMX_ERRORTYPE fillThisBuffer(OMX_BUFFERHEADERTYPE *header);
	OMX_ERRORTYPE setCallbacks(const OMX_CALLBACKTYPE *callbacks, OMX_PTR appData);
	OMX_ERRORTYPE getComponentVersion(OMX_STRING name, OMX_VERSIONTYPE *version,
					  OMX_VERSIONTYPE *spec, OMX_UUIDTYPE *uuid);

protected:
	/* Set-up, from the subclass constructor. */
	Port &addPort(OMX_U32 index, OMX_DIRTYPE dir, OMX_PORTDOMAINTYPE domain);
	template <typename T>
	void addRecord(OMX_INDEXTYPE index, ParamStore::Kind kind, const T &defaults,
		       const std::vector<OMX_U32> &keys)
	{
		params_.add(index, kind, &defaults, sizeof(T), keys);
	}
	template <typename T>
	static T blank()
	{
		T r{};
		r.nSize = sizeof(T);
		r.nVersion.s.nVersionMajor = 1;
		r.nVersion.s.nVersionMinor = 1;
		return r;
	}

	/*
	 * Checks of what the client sets, called with the lock held.  The
	 * port definition comes with its read-only fields already restored;
	 * the check may adjust it (buffer size) or refuse it.
	 */
	virtual OMX_ERRORTYPE checkPortDefinition(const Port &port,
						  OMX_PARAM_PORTDEFINITIONTYPE &def);
	virtual OMX_ERRORTYPE checkRecord(OMX_INDEXTYPE index, void *record);
	virtual void recordChanged(OMX_INDEXTYPE index, const void *record);
	/* Which stored record a client's record addresses. */
	virtual OMX_U32 recordKey(const ParamStore::Entry &entry, const void *record) const;

	/* Worker hooks, called without the lock. */
	virtual OMX_ERRORTYPE onExecute() { return OMX_ErrorNone; }
	virtual void onStop() {}
	/* Called while Executing; returns true when it made progress. */
	virtual bool work(Clock::time_point now)
	{
		(void)now;
		return false;
	}

	/* For the worker. */
	bool hasBuffer(OMX_U32 port);
	OMX_BUFFERHEADERTYPE *takeBuffer(OMX_U32 port);
	void returnBuffer(OMX_U32 port, OMX_BUFFERHEADERTYPE *header);
	void event(OMX_EVENTTYPE event, OMX_U32 data1, OMX_U32 data2);
	void wakeAt(Clock::time_point when) { wakeAt_ = when; }
	/*
	 * Counts one frame produced (or shown, for a sink); the error fault
	 * fires once the work step that finished the frame is over.  True when
	 * this frame is the one that ends the stream by the end-of-stream fault.
	 */
	bool finishFrame();

	/* Copies taken under the lock, for the worker. */
	OMX_PARAM_PORTDEFINITIONTYPE portDefinition(OMX_U32 port);
	template <typename T>
	T record(OMX_INDEXTYPE index, OMX_U32 key)
	{
		std::lock_guard<std::mutex> guard(lock_);
		T r{};
		params_.get(index, key, &r);
		return r;
	}

	/* Only with the lock held (checks and hooks). */
	Port *findPort(OMX_U32 index);
	ParamStore params_;

private:
	struct Command {
		OMX_COMMANDTYPE cmd;
		OMX_U32 param;
		bool begun;
	};
	struct StoredRecord {
		const ParamStore::Entry *entry;
		/* The port, or ParamStore::kComponentKey. */
		OMX_U32 key;
		uint8_t *bytes;
	};
	struct PendingEvent {
		OMX_EVENTTYPE event;
		OMX_U32 data1;
		OMX_U32 data2;
	};

	/* Fills the handle's C entry points. */
	static void installEntries(OMX_COMPONENTTYPE &handle);
	static bool transitionAllowed(OMX_STATETYPE from, OMX_STATETYPE to);

	void run();
	bool advanceCommands(std::unique_lock<std::mutex> &lk);
	void beginCommand(std::unique_lock<std::mutex> &lk, const Command &c);
	bool commandReady(const Command &c);
	void finishCommand(std::unique_lock<std::mutex> &lk, const Command &c, bool *complete);
	void returnHeld(std::unique_lock<std::mutex> &lk, Port *only);
	void bufferDone(const OMX_CALLBACKTYPE &cb, OMX_PTR app, bool input,
			OMX_BUFFERHEADERTYPE *header);
	void wake();

	OMX_ERRORTYPE getRecord(OMX_INDEXTYPE index, OMX_PTR record, ParamStore::Kind kind);
	OMX_ERRORTYPE setRecord(OMX_INDEXTYPE index, OMX_PTR record, ParamStore::Kind kind);
	OMX_ERRORTYPE setPortDefinition(const OMX_PARAM_PORTDEFINITIONTYPE *def);
	/*
	 * With the lock held, after the checks that reading and writing share:
	 * the port a client's port definition names, and where the record
	 * that a client's record addresses is stored.
	 */
	OMX_ERRORTYPE definedPort(const OMX_PARAM_PORTDEFINITIONTYPE *def, Port **port);
	OMX_ERRORTYPE storedRecord(OMX_INDEXTYPE index, const void *record, ParamStore::Kind kind,
				   StoredRecord *stored);
	OMX_ERRORTYPE addBuffer(OMX_BUFFERHEADERTYPE **header, OMX_U32 port, OMX_PTR appPrivate,
				OMX_U32 size, OMX_U8 *memory);
	OMX_ERRORTYPE giveBuffer(OMX_BUFFERHEADERTYPE *header, bool input);

	const std::string name_;
	const FaultPlan faults_;
	OMX_COMPONENTTYPE handle_;

	mutable std::mutex lock_;
	std::condition_variable wakeup_;
	bool wake_ = false;
	bool stopping_ = false;
	std::thread worker_;

	OMX_CALLBACKTYPE callbacks_{};
	OMX_PTR appData_ = nullptr;

	OMX_STATETYPE state_ = OMX_StateLoaded;
	/* The state once every accepted command has completed. */
	OMX_STATETYPE pendingState_ = OMX_StateLoaded;
	/* Set while Executing gives way to Idle: no buffer is taken any more. */
	bool leavingExecuting_ = false;
	std::deque<Command> commands_;
	std::vector<PendingEvent> pendingEvents_;
	std::vector<std::unique_ptr<Port>> ports_;

	/* Worker only. */
	Clock::time_point wakeAt_ = Clock::time_point::max();
	int64_t frames_ = 0;
	bool errorDue_ = false;
	const int64_t errorAfter_;
	const int64_t eosAfter_;
};

} // namespace zol::platform

#endif
