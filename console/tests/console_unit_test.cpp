/* The console's pieces that no command line reaches on its own. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <sys/msg.h>

#include "CliAppTask.h"
#include "CmdHistory.h"
#include "ControllerLink.h"
#include "ProxyCommObj.h"
#include "ScopedEnv.h"
#include "ZolshHarness.h"

namespace
{

/* No command records its line, so only here does the history ever change. */
TEST(CmdHistory, HoldsOneLine)
{
	CmdHistory history;
	EXPECT_EQ(history.size(), 1u);
	EXPECT_EQ(history.last(), "");

	history.add("snap 3");
	history.add("stream start");
	EXPECT_EQ(history.size(), 1u);
	EXPECT_EQ(history.last(), "stream start");

	CmdHistory copy(history);
	EXPECT_EQ(copy.last(), "stream start");
}

TEST(ProxyCommObj, NamesToTaskIds)
{
	ASSERT_TRUE(enterFreshIpcNamespace());
	BoardRoot board;
	ASSERT_TRUE(board.ok());
	ScopedEnv root("ZOL_ROOT", board.root());

	CommObj::SetKey(153190);
	CliAppTask *task = new CliAppTask();
	ASSERT_EQ(task->GetMsgQKey(), 153191);
	const unsigned long cli = task->GetTaskId();

	struct Case {
		const char *name;
		unsigned long tid;
	} cases[] = {
		{ "tAdminAppTask", 0 },
		{ "tVideoPhalTask", 98307 },
		{ "tStreamAppTask", 229383 },
		{ "tCliAppTask", cli },
		{ "tCliSomethingElse", cli },
		{ "tStreamAppTaXYZ", 229383 },
		{ "tVideoPhalTa", 98307 },
		{ "tLedPhalTask", 0 },
		{ "", 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(ProxyCommObj(c.name).Tid(), c.tid);
	}

	/* The console's own queue was made with its key, not the controller's. */
	EXPECT_FALSE(ControllerLink::IsControllerQueue(static_cast<int>(cli)));
	int controller = msgget(87655, IPC_CREAT | 0660);
	ASSERT_GE(controller, 0);
	EXPECT_TRUE(ControllerLink::IsControllerQueue(controller));
	msgctl(controller, IPC_RMID, nullptr);
	EXPECT_FALSE(ControllerLink::IsControllerQueue(controller));

	CommObj::StopAll();
}

} /* namespace */
