/*
 * Controller task that answers set-audio-source requests: for source 1 or 2 it switches the
 * OpenMax audio component, other values change nothing, and after a short pause it replies through
 * sendReply with the reply made beforehand.
 */
#include "AudioPhalTask.h"

#include <new>

#include "OpenMaxApiControl.h"
#include "SetAudioSourceReqMsg.h"
#include "SetAudioSourceRespMsg.h"
#include "TaskReply.h"
#include "nqThread.h"
#include "zollog.h"

AudioPhalTask::AudioPhalTask() : CommObj("tAudioPhalTask")
{
	zol::log << "AudioPhalTask created" << zol::endl;
}

AudioPhalTask::~AudioPhalTask() = default;

void AudioPhalTask::run()
{
	zol::log << "AudioPhalTask::run" << zol::endl;
	nqThreadSuspend(2000);
	ShowTable();
	CommObj::run();
}

int AudioPhalTask::Handle(unsigned long taskId, const SetAudioSourceReqMsg &request)
{
	zol::log << "audiophaltask-got-a-setaudiosourcereqmsg" << zol::endl;

	SetAudioSourceRespMsg *reply =
		new (std::nothrow) SetAudioSourceRespMsg(taskId, request.GetSrcTid(), 0);
	unsigned short source = request.GetAudioSource();
	if (source == 1 || source == 2)
		OpenMaxApiControl::SwitchAudioComponent(source);
	nqThreadSuspend(10);
	sendReply(reply, request);
	return 0;
}
