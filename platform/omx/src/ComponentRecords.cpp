/* Parameters, configurations and port definitions. */
#include "Component.h"

#include "OmxNames.h"
#include "Trace.h"

#include <string.h>

namespace zol::platform
{

namespace
{

/* nSize, nVersion and nPortIndex open every record. */
constexpr uint32_t kRecordHeader = 12;

// The version sits after the 4-byte nSize. memcpy reads it without assuming alignment. Only major
// version 1 is accepted.
bool validVersion(const void *record)
{
	OMX_VERSIONTYPE v;
	memcpy(&v, static_cast<const uint8_t *>(record) + 4, sizeof(v));
	return v.s.nVersionMajor == 1;
}

// nSize is the record's first 4 bytes.
OMX_U32 recordSize(const void *record)
{
	OMX_U32 size;
	memcpy(&size, record, sizeof(size));
	return size;
}

} // namespace

// An unknown port yields a zero-filled definition rather than an error.
OMX_PARAM_PORTDEFINITIONTYPE Component::portDefinition(OMX_U32 port)
{
	std::lock_guard<std::mutex> guard(lock_);
	Port *p = findPort(port);
	OMX_PARAM_PORTDEFINITIONTYPE def{};
	if (p)
		def = p->definition();
	return def;
}

// These default hooks accept every record and change nothing; subclasses such as DisplayComponent
// override them.
OMX_ERRORTYPE Component::checkPortDefinition(const Port &port, OMX_PARAM_PORTDEFINITIONTYPE &def)
{
	(void)port;
	(void)def;
	return OMX_ErrorNone;
}

OMX_ERRORTYPE Component::checkRecord(OMX_INDEXTYPE index, void *record)
{
	(void)index;
	(void)record;
	return OMX_ErrorNone;
}

void Component::recordChanged(OMX_INDEXTYPE index, const void *record)
{
	(void)index;
	(void)record;
}

// Per-port records are keyed by nPortIndex at offset 8; all others share
// ParamStore::kComponentKey.
OMX_U32 Component::recordKey(const ParamStore::Entry &entry, const void *record) const
{
	if (!entry.perPort)
		return ParamStore::kComponentKey;
	OMX_U32 port;
	memcpy(&port, static_cast<const uint8_t *>(record) + 8, sizeof(port));
	return port;
}

// The caller holds lock_. nSize must cover the whole structure, and the version is checked before
// the state.
OMX_ERRORTYPE Component::definedPort(const OMX_PARAM_PORTDEFINITIONTYPE *def, Port **port)
{
	if (def->nSize < sizeof(*def))
		return OMX_ErrorBadParameter;
	if (!validVersion(def))
		return OMX_ErrorVersionMismatch;
	if (state_ == OMX_StateInvalid)
		return OMX_ErrorInvalidState;
	*port = findPort(def->nPortIndex);
	return *port ? OMX_ErrorNone : OMX_ErrorBadPortIndex;
}

// The index must be known to params_ with the same kind, so a config index is refused by
// getParameter. The client's nSize may be larger than the stored entry but not smaller; for
// example, with an entry of 40 bytes, an nSize of 36 is refused. Only entry size bytes are ever
// used. A key with no stored copy, such as a port that has no such record, gives
// OMX_ErrorBadPortIndex.
OMX_ERRORTYPE Component::storedRecord(OMX_INDEXTYPE index, const void *record,
				      ParamStore::Kind kind, StoredRecord *stored)
{
	if (!record)
		return OMX_ErrorBadParameter;
	if (state_ == OMX_StateInvalid)
		return OMX_ErrorInvalidState;
	const ParamStore::Entry *e = params_.find(index);
	if (!e || e->kind != kind)
		return OMX_ErrorUnsupportedIndex;
	if (recordSize(record) < e->size || e->size < kRecordHeader)
		return OMX_ErrorBadParameter;
	if (!validVersion(record))
		return OMX_ErrorVersionMismatch;
	stored->entry = e;
	stored->key = recordKey(*e, record);
	stored->bytes = params_.record(index, stored->key);
	return stored->bytes ? OMX_ErrorNone : OMX_ErrorBadPortIndex;
}

// Port definitions come from the port itself, not from params_. The whole structure is
// overwritten, then the caller's nSize and nVersion are put back.
OMX_ERRORTYPE Component::getParameter(OMX_INDEXTYPE index, OMX_PTR record)
{
	if (index != OMX_IndexParamPortDefinition)
		return getRecord(index, record, ParamStore::Kind::Param);

	if (!record)
		return OMX_ErrorBadParameter;
	auto *def = static_cast<OMX_PARAM_PORTDEFINITIONTYPE *>(record);
	std::lock_guard<std::mutex> guard(lock_);
	Port *p;
	OMX_ERRORTYPE err = definedPort(def, &p);
	if (err != OMX_ErrorNone)
		return err;
	OMX_U32 size = def->nSize;
	OMX_VERSIONTYPE version = def->nVersion;
	*def = p->definition();
	def->nSize = size;
	def->nVersion = version;
	return OMX_ErrorNone;
}

OMX_ERRORTYPE Component::getConfig(OMX_INDEXTYPE index, OMX_PTR record)
{
	return getRecord(index, record, ParamStore::Kind::Config);
}

// Copying starts at offset 8, so nPortIndex and the body, entry size minus 8 bytes, come from the
// stored copy.
OMX_ERRORTYPE Component::getRecord(OMX_INDEXTYPE index, OMX_PTR record, ParamStore::Kind kind)
{
	std::lock_guard<std::mutex> guard(lock_);
	StoredRecord r;
	OMX_ERRORTYPE err = storedRecord(index, record, kind, &r);
	if (err != OMX_ErrorNone)
		return err;
	/* The caller's nSize and nVersion stay as they are. */
	memcpy(static_cast<uint8_t *>(record) + 8, r.bytes + 8, r.entry->size - 8);
	return OMX_ErrorNone;
}

// Tracing is skipped for a null record because describe reads it.
OMX_ERRORTYPE Component::setParameter(OMX_INDEXTYPE index, OMX_PTR record)
{
	OMX_ERRORTYPE err;
	if (index == OMX_IndexParamPortDefinition) {
		if (!record)
			return OMX_ErrorBadParameter;
		err = setPortDefinition(static_cast<const OMX_PARAM_PORTDEFINITIONTYPE *>(record));
	} else {
		err = setRecord(index, record, ParamStore::Kind::Param);
	}
	if (record)
		Trace::line("%s SetParameter %s %s -> %s", name_.c_str(), OmxNames::index(index),
			    OmxNames::describe(index, record).c_str(), OmxNames::error(err));
	return err;
}

OMX_ERRORTYPE Component::setConfig(OMX_INDEXTYPE index, OMX_PTR record)
{
	OMX_ERRORTYPE err = setRecord(index, record, ParamStore::Kind::Config);
	if (record)
		Trace::line("%s SetConfig %s %s -> %s", name_.c_str(), OmxNames::index(index),
			    OmxNames::describe(index, record).c_str(), OmxNames::error(err));
	return err;
}

// Outside Loaded and WaitForResources, a parameter may change only if it is per-port and its port
// is disabled; configs may change in any valid state. The candidate copy lets checkRecord inspect
// or adjust the record before it is committed. If checkRecord fails, the stored bytes stay as they
// were.
OMX_ERRORTYPE Component::setRecord(OMX_INDEXTYPE index, OMX_PTR record, ParamStore::Kind kind)
{
	std::lock_guard<std::mutex> guard(lock_);
	StoredRecord r;
	OMX_ERRORTYPE err = storedRecord(index, record, kind, &r);
	if (err != OMX_ErrorNone)
		return err;

	if (kind == ParamStore::Kind::Param && state_ != OMX_StateLoaded &&
	    state_ != OMX_StateWaitForResources) {
		Port *p = r.entry->perPort ? findPort(r.key) : nullptr;
		if (!p || p->enabled())
			return OMX_ErrorIncorrectStateOperation;
	}
	if (faults_.setFails(name_, OmxNames::index(index)))
		return OMX_ErrorUnsupportedSetting;

	std::vector<uint8_t> candidate(static_cast<uint8_t *>(record),
				       static_cast<uint8_t *>(record) + r.entry->size);
	/* The stored record keeps its own size and version. */
	memcpy(candidate.data(), r.bytes, 8);
	err = checkRecord(index, candidate.data());
	if (err != OMX_ErrorNone)
		return err;
	memcpy(r.bytes, candidate.data(), r.entry->size);
	recordChanged(index, r.bytes);
	return OMX_ErrorNone;
}

// The state rule matches setRecord's. nBufferCountActual must lie between the current
// nBufferCountMin and Port::kMaxBuffers; for example, the display's minimum of 2 refuses a count
// of 1.
OMX_ERRORTYPE Component::setPortDefinition(const OMX_PARAM_PORTDEFINITIONTYPE *in)
{
	std::lock_guard<std::mutex> guard(lock_);
	Port *p;
	OMX_ERRORTYPE err = definedPort(in, &p);
	if (err != OMX_ErrorNone)
		return err;
	if (state_ != OMX_StateLoaded && state_ != OMX_StateWaitForResources && p->enabled())
		return OMX_ErrorIncorrectStateOperation;
	if (faults_.setFails(name_, OmxNames::index(OMX_IndexParamPortDefinition)))
		return OMX_ErrorUnsupportedSetting;

	const OMX_PARAM_PORTDEFINITIONTYPE &cur = p->definition();
	if (in->nBufferCountActual < cur.nBufferCountMin ||
	    in->nBufferCountActual > Port::kMaxBuffers)
		return OMX_ErrorBadParameter;

	/* Only what a client may change is taken over. */
	OMX_PARAM_PORTDEFINITIONTYPE def = cur;
	def.nBufferCountActual = in->nBufferCountActual;
	def.bBuffersContiguous = in->bBuffersContiguous;
	def.nBufferAlignment = in->nBufferAlignment;
	/* A size left as read is worked out again from the new format. */
	def.nBufferSize = in->nBufferSize == cur.nBufferSize ? 0 : in->nBufferSize;
	// Only the listed video or audio fields are taken from the client; other domains change
	// nothing but the buffer fields above.
	if (cur.eDomain == OMX_PortDomainVideo) {
		OMX_VIDEO_PORTDEFINITIONTYPE &v = def.format.video;
		const OMX_VIDEO_PORTDEFINITIONTYPE &n = in->format.video;
		v.nFrameWidth = n.nFrameWidth;
		v.nFrameHeight = n.nFrameHeight;
		v.nStride = n.nStride;
		v.nSliceHeight = n.nSliceHeight;
		v.nBitrate = n.nBitrate;
		v.xFramerate = n.xFramerate;
		v.bFlagErrorConcealment = n.bFlagErrorConcealment;
		v.eCompressionFormat = n.eCompressionFormat;
		v.eColorFormat = n.eColorFormat;
	} else if (cur.eDomain == OMX_PortDomainAudio) {
		def.format.audio.bFlagErrorConcealment = in->format.audio.bFlagErrorConcealment;
		def.format.audio.eEncoding = in->format.audio.eEncoding;
	}

	err = checkPortDefinition(*p, def);
	if (err != OMX_ErrorNone)
		return err;
	p->definition() = def;
	// bPopulated is set from the port's buffers, not from the client's copy.
	p->definition().bPopulated = p->populated() ? OMX_TRUE : OMX_FALSE;
	recordChanged(OMX_IndexParamPortDefinition, &p->definition());
	return OMX_ErrorNone;
}

} // namespace zol::platform
