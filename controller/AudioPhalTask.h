/* Switches the media daemon's audio capture source. */
#ifndef AUDIO_PHAL_TASK_H
#define AUDIO_PHAL_TASK_H

#include "CommObj.h"

class SetAudioSourceReqMsg;

class AudioPhalTask : public CommObj
{
public:
	AudioPhalTask();
	~AudioPhalTask() override;

	/*
	 * Sends the switch datagram for source 1 (digital) or 2 (analog) and
	 * answers from `taskId`.  Uses nothing of a task but its id, so it
	 * runs on whichever task receives the request (the console sends it
	 * to the video task).
	 */
	static int Handle(unsigned long taskId, const SetAudioSourceReqMsg &request);

protected:
	void run() override;
};

#endif
