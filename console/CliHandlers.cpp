/*
 * Registers the console's message bindings with the dispatcher, binding each listed message type
 * to a handler that does nothing and returns 0.
 */
#include "CliHandlers.h"

#include "MsgDispatch.h"

namespace
{

int ignore(CommObj *, MsgObj &)
{
	return 0;
}

const MsgBinding kBindings[] = {
	{ 100, ignore }, /* SetVideoModeReqMsg */
	{ 101, ignore }, /* SetVideoModeRespMsg */
	{ 102, ignore }, /* GetVideoResolutionReqMsg */
	{ 103, ignore }, /* GetVideoResolutionRespMsg */
	{ 104, ignore }, /* SetVideoResolutionReqMsg */
	{ 105, ignore }, /* SetVideoResolutionRespMsg */
	{ 106, ignore }, /* StreamControlReqMsg */
	{ 107, ignore }, /* StreamControlRespMsg */
	{ 108, ignore }, /* AdminControlReqMsg */
	{ 109, ignore }, /* AdminControlRespMsg */
	{ 110, ignore }, /* TakeSnapshotReqMsg */
	{ 111, ignore }, /* TakeSnapshotRespMsg */
	{ 112, ignore }, /* SetLoggingModeReqMsg */
	{ 120, ignore }, /* SetAudioSourceReqMsg */
	{ 121, ignore }, /* SetAudioSourceRespMsg */
};

} /* namespace */

void CliHandlers::Install()
{
	// The count comes from the array's size, so adding an entry to kBindings needs no other
	// change.
	MsgDispatch::Install(kBindings, sizeof(kBindings) / sizeof(kBindings[0]));
}
