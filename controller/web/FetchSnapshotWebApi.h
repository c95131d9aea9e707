/* GET /snapit/slot<N>.jpg: takes a snapshot and returns the slot file. */
#ifndef FETCH_SNAPSHOT_WEB_API_H
#define FETCH_SNAPSHOT_WEB_API_H

#include "WebApiHandler.h"

class FetchSnapshotWebApi : public WebApiHandler
{
public:
	static const int MAX_SLOT = 16;

	using WebApiHandler::WebApiHandler;

	/* GET /snapit without a slot: nothing to do. */
	bool invoke(struct MHD_Connection *connection, unsigned char *&out,
		    unsigned int &outLength) override;
	/*
	 * [slot, scale]: slot 1..MAX_SLOT.  The body is the slot file, or
	 * the page telling why there is none.
	 */
	bool invoke(const std::vector<std::string> &args, unsigned char *&out,
		    unsigned int &outLength) override;
};

#endif
