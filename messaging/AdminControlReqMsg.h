/* AdminControlReqMsg: reboot, stop or factory reset by admin control code. */
#ifndef ADMIN_CONTROL_REQ_MSG_H
#define ADMIN_CONTROL_REQ_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class AdminControlReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 108;

	AdminControlReqMsg();
	AdminControlReqMsg(unsigned long src, unsigned long dst);
	AdminControlReqMsg(const AdminControlReqMsg &other) = default;
	AdminControlReqMsg &operator=(const AdminControlReqMsg &other) = default;
	explicit AdminControlReqMsg(const Exemplar &e);
	~AdminControlReqMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;

	unsigned short GetControl() const { return control_; }
	void SetControl(unsigned short control) { control_ = control; }
	unsigned short GetArg1() const { return arg1_; }
	void SetArg1(unsigned short arg1) { arg1_ = arg1; }
	unsigned short GetArg2() const { return arg2_; }
	void SetArg2(unsigned short arg2) { arg2_ = arg2; }
	unsigned short GetArg3() const { return arg3_; }
	void SetArg3(unsigned short arg3) { arg3_ = arg3; }
	unsigned short GetArg4() const { return arg4_; }
	void SetArg4(unsigned short arg4) { arg4_ = arg4; }

private:
	unsigned short control_ = 0;
	unsigned short arg1_ = 0;
	unsigned short arg2_ = 0;
	unsigned short arg3_ = 0;
	unsigned short arg4_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const AdminControlReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const AdminControlReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const AdminControlReqMsg &msg);

#endif
