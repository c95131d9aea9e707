/* "snap": has a JPEG snapshot of the video input written into a slot file. */
#ifndef TAKE_SNAPSHOT_CMD_H
#define TAKE_SNAPSHOT_CMD_H

#include "CmdFunctor.h"

class TakeSnapshotCmd : public CmdFunctor
{
public:
	/* The highest slot number. */
	static const int MAX_SLOT = 16;

	~TakeSnapshotCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;
};

#endif
