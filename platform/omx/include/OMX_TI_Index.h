/*
 * Vendor extension indexes of the platform's OpenMAX IL stack.  They are
 * members of OMX_INDEXTYPE (see OMX_Index.h), so they are passed to
 * OMX_GetParameter/OMX_SetParameter/OMX_SetConfig as they are.
 */
#ifndef OMX_TI_Index_h
#define OMX_TI_Index_h

#include <OMX_Index.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef OMX_INDEXTYPE OMX_TI_INDEXTYPE;

#ifdef __cplusplus
}
#endif

#endif
