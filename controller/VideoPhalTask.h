/* The video input: receiver, local display, media daemon and snapshots. */
#ifndef VIDEO_PHAL_TASK_H
#define VIDEO_PHAL_TASK_H

#include <memory>
#include <string>

#include "CommObj.h"
#include "VideoModes.h"

class BoardFile;
class CableCheck;
class GetVideoFormatReqMsg;
class GetVideoResolutionReqMsg;
class SetVideoFormatAndResolutionReqMsg;
class SetVideoModeReqMsg;
class SetVideoResolutionReqMsg;
class TakeSnapshotReqMsg;

/*
 * Sets the display and the receiver from the saved settings, starts the
 * media daemon once and steers it with datagrams.  A change of input stops
 * the video pipeline, reprograms the receiver and restarts the pipeline;
 * the new settings are saved by the admin task.
 */
class VideoPhalTask : public CommObj
{
public:
	/* `qualifier` 1 is progressive, anything else interlaced. */
	VideoPhalTask(const std::string &format, int width, int height, int qualifier, int rate);
	~VideoPhalTask() override;

	int Handle(const TakeSnapshotReqMsg &request);
	int Handle(const GetVideoResolutionReqMsg &request);
	int Handle(const SetVideoModeReqMsg &request);
	int Handle(const SetVideoFormatAndResolutionReqMsg &request);
	int Handle(const SetVideoResolutionReqMsg &request);
	/*
	 * Reads the input type from the receiver and answers from `taskId`:
	 * uses nothing of a task but its id, so it runs on whichever task
	 * receives the request.
	 */
	static int Handle(unsigned long taskId, const GetVideoFormatReqMsg &request);

	/* Writes the EDID of a progressive graphics mode, always at 60 Hz. */
	void SetEDID(const std::string &modeText);
	/* Sets the local display to 720p or 1080p after the input height. */
	void SetHdmiOutMode();
	/* Switches the receiver's input port "on" or off. */
	static void VideoInputPort(const std::string &onOff);

	/*
	 * How long a snapshot of a frame of that size takes the daemon, in
	 * microseconds; capped below the reply time-out of the requester.
	 */
	static long long SnapshotWaitUs(int width, int height);
	/* The longest snapshot wait. */
	static constexpr long long kMaxSnapshotWaitUs = 2500000;

	const std::string &InputName() const { return name_; }
	const VideoResolution &Resolution() const { return res_; }

protected:
	/* Starts the cable check, then receives. */
	void run() override;

private:
	bool interlaced() const { return res_.qualifier != 1; }
	/* Writes the receiver mode of the current input and mode text, if listed. */
	void writeReceiverMode(BoardFile &format, const std::string &modeText);
	/* Follows a change to or from HDMI with the audio source. */
	void switchAudioSource(const std::string &previous);
	/*
	 * Stops streaming if it runs: the stream types that ran (0 when the
	 * stop got no reply), or -1 when nothing streamed.
	 */
	int stopStreaming();
	void restartStreaming(int previousType);
	/* EDID, display and capture after a new resolution. */
	void changeResolution(const std::string &modeText, int previousHeight);
	/* Has the admin task save the settings for the next start. */
	void saveFormat(unsigned short format);
	void saveResolution(unsigned short horizontal, unsigned short vertical,
			    unsigned short qualifier, unsigned short hertz);
	void startMediaDaemon();

	std::string name_;
	VideoResolution res_;
	std::unique_ptr<CableCheck> cableCheck_;
};

#endif
