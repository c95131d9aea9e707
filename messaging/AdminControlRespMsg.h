/* AdminControlRespMsg: answer to AdminControlReqMsg. */
#ifndef ADMIN_CONTROL_RESP_MSG_H
#define ADMIN_CONTROL_RESP_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class AdminControlRespMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 109;

	AdminControlRespMsg();
	AdminControlRespMsg(unsigned long src, unsigned long dst);
	AdminControlRespMsg(const AdminControlRespMsg &other) = default;
	AdminControlRespMsg &operator=(const AdminControlRespMsg &other) = default;
	explicit AdminControlRespMsg(const Exemplar &e);
	~AdminControlRespMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;

	unsigned short GetStatus() const { return status_; }
	void SetStatus(unsigned short status) { status_ = status; }

private:
	unsigned short status_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const AdminControlRespMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const AdminControlRespMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const AdminControlRespMsg &msg);

#endif
