/* "video-format": shows or selects the video input format. */
#ifndef VIDEO_FORMAT_CMD_H
#define VIDEO_FORMAT_CMD_H

#include "CmdFunctor.h"

class VideoFormatCmd : public CmdFunctor
{
public:
	~VideoFormatCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;
};

#endif
