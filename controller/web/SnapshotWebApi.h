/* GET /snapshot: takes a snapshot into a slot file. */
#ifndef SNAPSHOT_WEB_API_H
#define SNAPSHOT_WEB_API_H

#include "WebApiHandler.h"

class SnapshotWebApi : public WebApiHandler
{
public:
	using WebApiHandler::invoke;
	using WebApiHandler::WebApiHandler;

	/* "slot" 1..10 (default 1) and "scale" 1..8 (default 4); waits for the snapshot. */
	bool invoke(struct MHD_Connection *connection, unsigned char *&out,
		    unsigned int &outLength) override;
};

#endif
