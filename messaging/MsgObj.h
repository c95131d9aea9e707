/* Base of every message exchanged between tasks. */
#ifndef MSG_OBJ_H
#define MSG_OBJ_H

#include <map>
#include <stdint.h>

class CommObj;
class MsgQOutStream;
class PipeOutStream;

/* Tag of the constructors that make a class's prototype for MsgObj::Make. */
struct Exemplar {
};

class MsgObj
{
public:
	/* Flag bits of the header word. */
	static constexpr uint32_t kSyncFlag = 0x8000;
	static constexpr uint32_t kRemoteFlag = 0x10000;

	MsgObj();
	MsgObj(unsigned long srcTid, unsigned long dstTid, unsigned short msgId);
	MsgObj(const Exemplar &e, unsigned short msgId);
	MsgObj(const MsgObj &other) = default;
	MsgObj &operator=(const MsgObj &other) = default;
	virtual ~MsgObj();

	/*
	 * Delivers the message and deletes it; returns the response of a
	 * synchronous request (owned by the caller), null otherwise.
	 */
	virtual MsgObj *Send();
	virtual int size() const;
	virtual int InvokeHandler(CommObj *receiver) = 0;
	virtual MsgQOutStream &stream(MsgQOutStream &os) = 0;
	virtual PipeOutStream &stream(PipeOutStream &ps) = 0;
	virtual MsgObj *CreateResponse() const = 0;
	virtual MsgObj *Create(const void *buffer) = 0;

	/*
	 * The payload fields in declaration order, for the wire codecs that
	 * the classes share: GetPayload fills `fields` and returns their
	 * number, SetPayload takes as many as GetPayload gives.
	 */
	virtual int GetPayload(uint16_t *fields) const = 0;
	virtual void SetPayload(const uint16_t *fields) = 0;

	static void Init();
	/* The message of a received queue image (type word, then text). */
	static MsgObj *Make(const void *buffer);

	uint32_t GetMtype() const { return mtype_; }
	unsigned short GetMsgType() const { return msgType_; }
	unsigned long GetSrcTid() const { return srcTid_; }
	unsigned long GetDstTid() const { return dstTid_; }

	void SetSync() { mtype_ |= kSyncFlag; }
	void ClearSync() { mtype_ &= ~kSyncFlag; }
	bool IsSyncMsg() const { return (mtype_ & kSyncFlag) != 0; }
	void SetRemote() { mtype_ |= kRemoteFlag; }
	void ClearRemote() { mtype_ &= ~kRemoteFlag; }
	bool IsRemoteMsg() const { return (mtype_ & kRemoteFlag) != 0; }
	bool IsReqMsg() const { return (msgType_ & 1) == 0; }
	bool IsRespMsg() const { return (msgType_ & 1) != 0; }

	/* All four header fields, as a received reply image carries them. */
	void SetHeader(uint32_t mtype, uint16_t msgType, uint32_t srcTid, uint32_t dstTid);

private:
	MsgObj *SendRemoteSyncResponse();

	static std::map<uint16_t, MsgObj *> &_sMsgId2MsgObj;

	uint32_t mtype_;
	uint16_t msgType_;
	uint32_t srcTid_;
	uint32_t dstTid_;
};

#endif
