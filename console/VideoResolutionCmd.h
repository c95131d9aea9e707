/* "video-resolution": shows or sets the resolution of the video input. */
#ifndef VIDEO_RESOLUTION_CMD_H
#define VIDEO_RESOLUTION_CMD_H

#include "CmdFunctor.h"

class VideoResolutionCmd : public CmdFunctor
{
public:
	~VideoResolutionCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;

private:
	void query();
	void set(const std::string &word);
};

#endif
