/* "stream": starts, stops or shows the network stream. */
#ifndef STREAM_CMD_H
#define STREAM_CMD_H

#include "CmdFunctor.h"

class StreamCmd : public CmdFunctor
{
public:
	~StreamCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;
};

#endif
