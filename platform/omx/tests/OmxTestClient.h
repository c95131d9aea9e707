/*
 * A small OpenMAX IL client for the tests: one component handle whose
 * callbacks are recorded in order, with waits on what has been recorded.
 */
#ifndef ZOL_PLATFORM_OMXTESTCLIENT_H
#define ZOL_PLATFORM_OMXTESTCLIENT_H

#include <OMX_Component.h>
#include <OMX_Core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class OmxTestClient
{
public:
	enum class Kind { CmdComplete, Error, BufferFlag, OtherEvent, EmptyDone, FillDone };

	/*
	 * A buffer's header is only an identity here: the component reuses it
	 * and frees it with the handle, so what a callback reported is copied.
	 */
	struct Record {
		Kind kind;
		OMX_U32 data1;
		OMX_U32 data2;
		OMX_BUFFERHEADERTYPE *header;
		OMX_U32 flags;
		OMX_TICKS timeStamp;
	};

	explicit OmxTestClient(const char *name);
	~OmxTestClient();

	OMX_ERRORTYPE result() const { return result_; }
	OMX_HANDLETYPE handle() const { return handle_; }
	OMX_ERRORTYPE freeHandle();

	/* Run on the component's thread, after the record is made. */
	std::function<void(OMX_BUFFERHEADERTYPE *)> onEmptyDone;
	std::function<void(OMX_BUFFERHEADERTYPE *)> onFillDone;

	std::vector<Record> records();
	size_t count(Kind kind);
	bool waitFor(const std::function<bool(const std::vector<Record> &)> &done,
		     std::chrono::milliseconds timeout = std::chrono::seconds(20));
	/* Waits for the n-th command-complete event of that command and datum. */
	bool waitCommand(OMX_COMMANDTYPE cmd, OMX_U32 data2, size_t nth = 1,
			 std::chrono::milliseconds timeout = std::chrono::seconds(20));
	/* Callbacks that ran after freeHandle() returned. */
	int lateCallbacks() const { return late_; }

	/* Helpers for records. */
	template <typename T>
	static T blank(OMX_U32 port = 0)
	{
		T r{};
		r.nSize = sizeof(T);
		r.nVersion.s.nVersionMajor = 1;
		r.nVersion.s.nVersionMinor = 1;
		r.nPortIndex = port;
		return r;
	}
	OMX_PARAM_PORTDEFINITIONTYPE port(OMX_U32 index);
	OMX_STATETYPE state();

private:
	static OMX_ERRORTYPE eventHandler(OMX_HANDLETYPE h, OMX_PTR app, OMX_EVENTTYPE event,
					  OMX_U32 d1, OMX_U32 d2, OMX_PTR data);
	static OMX_ERRORTYPE emptyDone(OMX_HANDLETYPE h, OMX_PTR app, OMX_BUFFERHEADERTYPE *b);
	static OMX_ERRORTYPE fillDone(OMX_HANDLETYPE h, OMX_PTR app, OMX_BUFFERHEADERTYPE *b);
	void add(const Record &r);

	OMX_CALLBACKTYPE callbacks_;
	OMX_HANDLETYPE handle_ = nullptr;
	OMX_ERRORTYPE result_;
	std::mutex lock_;
	std::condition_variable changed_;
	std::vector<Record> records_;
	std::atomic<bool> freed_{ false };
	std::atomic<int> late_{ 0 };
};

#endif
