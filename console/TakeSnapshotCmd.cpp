/*
 * Validates a slot and a scale, then sends them in a synchronous remote TakeSnapshotReqMsg from
 * the console's task to the video task through ControllerLink; the reply is only logged.
 */
#include "TakeSnapshotCmd.h"

#include <new>
#include <stdio.h>

#include "ControllerLink.h"
#include "DecimalArg.h"
#include "ProxyCommObj.h"
#include "TakeSnapshotReqMsg.h"
#include "TakeSnapshotRespMsg.h"
#include "zollog.h"

namespace
{
/* Half scale, when no scale is given. */
constexpr int kDefaultScale = 4;
constexpr int kMaxScale = 8;
} /* namespace */

TakeSnapshotCmd::~TakeSnapshotCmd() = default;

const char *TakeSnapshotCmd::getkey() const
{
	return "snap";
}

const char *TakeSnapshotCmd::getshort() const
{
	return "<slot> [<scale>]";
}

const char *TakeSnapshotCmd::getlong() const
{
	return "  syntax:  snap <slot> [<scale>]\n"
	       "\n"
	       "  description:\n"
	       "    Takes a JPEG snapshot of the video stream,\n"
	       "    scales it (if necessary) and places it in slot# <slot>.\n"
	       "       'slot'  is an integer in the range of [1..16]\n"
	       "       'scale' is an integer in the range of [1..8] (scale=8 is full-scale)\n"
	       "\n"
	       "  examples:\n"
	       "    zolsh> snap 3    ### takes a snapshot for slot# 3 in full-scale\n"
	       "    zolsh> snap 7 4  ### takes a snapshot for slot# 7 in half-scale\n";
}

bool TakeSnapshotCmd::operator()(const std::vector<std::string> &words)
{
	if (words.size() < 2) {
		fprintf(stderr, "error: insufficient args\n");
		return false;
	}

	int slot = DecimalArg::lenient(words[1].c_str());
	// The scale is read only when there are exactly three words; two words, or four or more, use
	// kDefaultScale (4). Example: "snap 7 2" gives slot 7 and scale 2.
	int scale = words.size() == 3 ? DecimalArg::lenient(words[2].c_str()) : kDefaultScale;
	// The slot must lie in 1..MAX_SLOT (16) and the scale in 1..kMaxScale (8); either value out of
	// range rejects the whole line before any message is built.
	if (slot < 1 || slot > MAX_SLOT || scale < 1 || scale > kMaxScale) {
		fprintf(stderr, "error: bad args\n");
		return false;
	}

	ProxyCommObj video("tVideoPhalTask");
	ProxyCommObj cli("tCliAppTask");
	TakeSnapshotReqMsg *request = new (std::nothrow) TakeSnapshotReqMsg(cli.Tid(), video.Tid());
	if (!request)
		return false;
	// Both values were range-checked above, so the casts to unsigned short leave them unchanged.
	request->SetSlot(static_cast<unsigned short>(slot));
	request->SetScale(static_cast<unsigned short>(scale));
	request->SetSync();
	request->SetRemote();

	MsgObj *response = ControllerLink::Send(request);
	if (response) {
		zol::log << "snap-cmd: got respmsg: " << zol::endl
			 << *static_cast<TakeSnapshotRespMsg *>(response) << zol::endl;
		delete response;
	}
	return false;
}
