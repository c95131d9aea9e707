#include "sysinit.h"

#include <new>

#include "AdminAppTask.h"
#include "AudioPhalTask.h"
#include "CNqProperty.h"
#include "CommObj.h"
#include "FanCtrlPhalTask.h"
#include "LedPhalTask.h"
#include "MsgObj.h"
#include "NetworkingPhalTask.h"
#include "ServerDispatch.h"
#include "StreamAppTask.h"
#include "TaskPlan.h"
#include "VideoPhalTask.h"
#include "nqThread.h"
#include "zollog.h"

#ifdef ZOL_HAVE_WEB
#include "HttpdAppTask.h"
#endif

namespace
{

const int kTaskPriority = 50;
const int kTaskStack = 64000;
const int kHttpdStack = 98304;

/*
 * The constructor has run to its end on this thread before the task's own
 * thread starts; the task lives until the process ends.
 */
void start(CommObj *task, int stackSize)
{
	if (task)
		task->go(kTaskPriority, stackSize);
}

} /* namespace */

void sysinit(NqLogger_s *)
{
	MsgObj::Init();
	installServerDispatch();

	/*
	 * The order fixes the queue ids, and the console addresses the admin,
	 * video and stream tasks by the ids they get with every task enabled.
	 */
	start(new (std::nothrow) AdminAppTask(), kTaskStack);
	start(new (std::nothrow) NetworkingPhalTask(), kTaskStack);

	TaskPlan plan = TaskPlan::FromProperties(CNqProperty::getInstance("/properties.txt"));
	if (plan.audio)
		start(new (std::nothrow) AudioPhalTask(), kTaskStack);
	if (plan.video)
		start(new (std::nothrow) VideoPhalTask(
			      plan.format, plan.resolution.width, plan.resolution.height,
			      plan.resolution.qualifier, plan.resolution.rate),
		      kTaskStack);
	if (plan.led)
		start(new (std::nothrow) LedPhalTask(), kTaskStack);
	if (plan.fan)
		start(new (std::nothrow) FanCtrlPhalTask(), kTaskStack);
	if (plan.httpd) {
#ifdef ZOL_HAVE_WEB
		start(new (std::nothrow) HttpdAppTask(), kHttpdStack);
#else
		/* Built without the HTTP API. */
		(void)kHttpdStack;
#endif
	}
	if (plan.stream)
		start(new (std::nothrow) StreamAppTask(), kTaskStack);

	nqThreadSuspend(3000);

	zol::log << zol::enable;
	CommObj::ShowTable();
	zol::log << zol::disable;
}

void systerm()
{
	CommObj::StopAll();
}
