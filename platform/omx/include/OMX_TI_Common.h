/*
 * Vendor extension records shared by every component of the platform:
 * the memory type of a port's buffers.
 */
#ifndef OMX_TI_Common_h
#define OMX_TI_Common_h

#include <OMX_Core.h>
#include <OMX_TI_Index.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum OMX_BUFFER_MEMORY_TYPE {
	OMX_BUFFER_MEMORY_DEFAULT = 0,
	OMX_BUFFER_MEMORY_CONTIGUOUS,
	OMX_BUFFER_MEMORY_MAX = 0x7FFFFFFF
} OMX_BUFFER_MEMORY_TYPE;

/* OMX_TI_IndexParamBuffMemType, per port. */
typedef struct OMX_PARAM_BUFFER_MEMORYTYPE {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_BUFFER_MEMORY_TYPE eBufMemoryType;
} OMX_PARAM_BUFFER_MEMORYTYPE;

#ifdef __cplusplus
}
#endif

#endif
