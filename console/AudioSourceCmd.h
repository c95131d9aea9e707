/* "audio-source": selects the digital or the analog audio input. */
#ifndef AUDIO_SOURCE_CMD_H
#define AUDIO_SOURCE_CMD_H

#include "CmdFunctor.h"

class AudioSourceCmd : public CmdFunctor
{
public:
	~AudioSourceCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;
};

#endif
