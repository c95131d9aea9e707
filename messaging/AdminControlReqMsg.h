/* AdminControlReqMsg: reboot, stop or factory reset by admin control code. */
#ifndef ADMIN_CONTROL_REQ_MSG_H
#define ADMIN_CONTROL_REQ_MSG_H

#include "AdminControlRespMsg.h"
#include "CatalogueMsg.h"

/* The template arguments give the message id 108, five payload fields and AdminControlRespMsg as
   the response type. */
class AdminControlReqMsg : public CatalogueMsg<AdminControlReqMsg, 108, 5, AdminControlRespMsg>
{
public:
	/* Names the message, sets the flags for restoring flags and printing the mtype, and lists one
	   label per field in index order. */
	static constexpr MsgForm kForm = { "AdminControlReqMsg",
					   MsgForm::kRestoresFlags | MsgForm::kPrintsMtype,
					   { "   control = ", "   arg1    = ", "   arg2    = ",
					     "   arg3    = ", "   arg4    = " } };

	AdminControlReqMsg() : AdminControlReqMsg(0, 0) {}
	/* Control starts at 2 and every argument at 0. The default constructor delegates here with
	   source and destination 0. */
	AdminControlReqMsg(unsigned long src, unsigned long dst)
	    : CatalogueMsg(src, dst, { 2, 0, 0, 0, 0 })
	{
	}
	explicit AdminControlReqMsg(const Exemplar &e) : CatalogueMsg(e) {}

	/* Index 0 holds control and indices 1 to 4 hold arg1 to arg4, matching the label order in
	   kForm. */
	unsigned short GetControl() const { return field(0); }
	void SetControl(unsigned short control) { setField(0, control); }
	unsigned short GetArg1() const { return field(1); }
	void SetArg1(unsigned short arg1) { setField(1, arg1); }
	unsigned short GetArg2() const { return field(2); }
	void SetArg2(unsigned short arg2) { setField(2, arg2); }
	unsigned short GetArg3() const { return field(3); }
	void SetArg3(unsigned short arg3) { setField(3, arg3); }
	unsigned short GetArg4() const { return field(4); }
	void SetArg4(unsigned short arg4) { setField(4, arg4); }
};

#endif
