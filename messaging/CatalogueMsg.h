/*
 * What every class of the message catalogue shares.
 *
 * A message class is its id, its payload of 16-bit fields, the class of its
 * reply and a few ways of its own (MsgForm).  The rest is the same for all:
 * the image size, both wire writers, the reader behind MsgObj::Make, the
 * reply factory, the printer and the handler look-up.  A class derives from
 * CatalogueMsg<itself, id, field count, reply class>, names its form in
 * kForm and turns field numbers into named accessors.
 */
#ifndef CATALOGUE_MSG_H
#define CATALOGUE_MSG_H

#include <array>
#include <new>
#include <stdint.h>
#include <stdio.h>
#include <type_traits>

#include "MsgDispatch.h"
#include "MsgObj.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"
#include "zollog.h"

/* Where a class departs from the common behaviour, and how it prints. */
struct MsgForm {
	enum : unsigned {
		/* Create carries the sync and remote flags of the sender over. */
		kRestoresFlags = 1u << 0,
		/* The FIFO writer writes nothing: it only logs that it is missing. */
		kNoFifoImage = 1u << 1,
		/* The printer shows the header word. */
		kPrintsMtype = 1u << 2,
	};

	const char *name;
	unsigned options;
	/* The printer's label of each payload field, spaces included. */
	const char *labels[msgwire::kMaxFields];
};

/* The reply class of a request that has none, and of every response. */
class NoReply;

template <class Msg, uint16_t Id, int FieldCount, class Reply = NoReply>
class CatalogueMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = Id;

	int size() const override { return (msgwire::kHeaderSize + 2 * FieldCount + 3) & ~3; }

	int InvokeHandler(CommObj *receiver) override
	{
		return MsgDispatch::Invoke(receiver, *this);
	}

	MsgQOutStream &stream(MsgQOutStream &os) override { return os << self(); }
	PipeOutStream &stream(PipeOutStream &ps) override { return ps << self(); }

	MsgObj *CreateResponse() const override
	{
		if constexpr (std::is_same<Reply, NoReply>::value)
			return nullptr;
		else
			return new (std::nothrow) Reply();
	}

	/* Reads nothing of this object, which is the class's exemplar. */
	MsgObj *Create(const void *buffer) override
	{
		msgwire::Header hdr;
		Payload fields;
		if (!msgwire::decodeQueue(buffer, Id, FieldCount, &hdr, fields.data()))
			return nullptr;

		Msg *msg = new (std::nothrow) Msg();
		if (!msg)
			return nullptr;
		/* The header word as the sender's constructor builds it: no flags. */
		msg->SetHeader(hdr.srcTid | (uint32_t)Id << 16, Id, hdr.srcTid, hdr.dstTid);
		msg->SetPayload(fields.data());
		if (Msg::kForm.options & MsgForm::kRestoresFlags)
			msgwire::restoreFlags(msg, hdr.mtype);
		return msg;
	}

	int GetPayload(uint16_t *fields) const override
	{
		for (int i = 0; i < FieldCount; i++)
			fields[i] = payload_[i];
		return FieldCount;
	}

	void SetPayload(const uint16_t *fields) override
	{
		for (int i = 0; i < FieldCount; i++)
			payload_[i] = fields[i];
	}

	friend MsgQOutStream &operator<<(MsgQOutStream &os, const Msg &msg)
	{
		uint8_t buf[msgwire::kBufferSize];
		os.Write(buf, msgwire::encodeQueue(msg, buf));
		return os;
	}

	friend PipeOutStream &operator<<(PipeOutStream &ps, const Msg &msg)
	{
		if (Msg::kForm.options & MsgForm::kNoFifoImage) {
			/* One insertion, so that concurrent writers never split the line. */
			char line[128];
			snprintf(line, sizeof(line),
				 "operator<<(PipeOutStream& pipeos, const %s& msg) - TBD",
				 Msg::kForm.name);
			zol::log << line << zol::endl;
			return ps;
		}

		uint8_t buf[msgwire::kBufferSize];
		ps.Write(buf, msgwire::encodeImage(msg, buf));
		return ps;
	}

	friend zol::zollog &operator<<(zol::zollog &log, const Msg &msg)
	{
		return msgwire::print(log, msg, Msg::kForm.name, Msg::kForm.labels,
				      Msg::kForm.options & MsgForm::kPrintsMtype);
	}

protected:
	static_assert(FieldCount >= 0 && FieldCount <= msgwire::kMaxFields,
		      "a payload fits the writers' buffer");

	using Payload = std::array<uint16_t, FieldCount>;

	CatalogueMsg(unsigned long src, unsigned long dst, const Payload &payload)
	    : MsgObj(src, dst, Id), payload_(payload)
	{
	}

	/* The exemplar for MsgObj::Make; its payload is never read. */
	explicit CatalogueMsg(const Exemplar &e) : MsgObj(e, Id) {}

	uint16_t field(int i) const { return payload_[i]; }
	void setField(int i, uint16_t value) { payload_[i] = value; }

private:
	const Msg &self() const { return static_cast<const Msg &>(*this); }

	Payload payload_ = {};
};

#endif
