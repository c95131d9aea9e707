/*
 * OpenMAX IL 1.1 component: port definitions, port counts and the
 * component record whose function table the OMX_* macros call.
 */
#ifndef OMX_Component_h
#define OMX_Component_h

#include <OMX_Audio.h>
#include <OMX_Core.h>
#include <OMX_Image.h>
#include <OMX_Other.h>
#include <OMX_Video.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Says which member of the format union in a port definition holds; in order Audio is 0, Video 1,
   Image 2, Other 3. */
typedef enum OMX_PORTDOMAINTYPE {
	OMX_PortDomainAudio,
	OMX_PortDomainVideo,
	OMX_PortDomainImage,
	OMX_PortDomainOther,
	OMX_PortDomainKhronosExtensions = 0x6F000000,
	OMX_PortDomainVendorStartUnused = 0x7F000000,
	OMX_PortDomainMax = 0x7ffffff
} OMX_PORTDOMAINTYPE;

/* One port's full definition; only the format member that eDomain names is valid, and reading
   another gives meaningless data. */
typedef struct OMX_PARAM_PORTDEFINITIONTYPE {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_DIRTYPE eDir;
	/* nBufferCountMin is the fewest buffers the port works with, nBufferCountActual the count in
	   use. */
	OMX_U32 nBufferCountActual;
	OMX_U32 nBufferCountMin;
	/* Size in bytes of each buffer on the port. */
	OMX_U32 nBufferSize;
	/* bEnabled says the port takes part in data flow; bPopulated says all of its buffers are in
	   place. */
	OMX_BOOL bEnabled;
	OMX_BOOL bPopulated;
	OMX_PORTDOMAINTYPE eDomain;
	union {
		OMX_AUDIO_PORTDEFINITIONTYPE audio;
		OMX_VIDEO_PORTDEFINITIONTYPE video;
		OMX_IMAGE_PORTDEFINITIONTYPE image;
		OMX_OTHER_PORTDEFINITIONTYPE other;
	} format;
	OMX_BOOL bBuffersContiguous;
	OMX_U32 nBufferAlignment;
} OMX_PARAM_PORTDEFINITIONTYPE;

/* Ports of one domain run from nStartPortNumber to nStartPortNumber + nPorts - 1; e.g. start 2
   with 3 ports gives ports 2, 3 and 4. */
typedef struct OMX_PORT_PARAM_TYPE {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPorts;
	OMX_U32 nStartPortNumber;
} OMX_PORT_PARAM_TYPE;

/* Component record: the client holds a handle to it and calls through these function pointers,
   each taking that handle first. */
typedef struct OMX_COMPONENTTYPE {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	/* pComponentPrivate points at the component's own state and pApplicationPrivate at the
	   client's; the record carries only the pointers. */
	OMX_PTR pComponentPrivate;
	OMX_PTR pApplicationPrivate;

	OMX_ERRORTYPE(*GetComponentVersion)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_OUT OMX_STRING pComponentName,
	 OMX_OUT OMX_VERSIONTYPE *pComponentVersion, OMX_OUT OMX_VERSIONTYPE *pSpecVersion,
	 OMX_OUT OMX_UUIDTYPE *pComponentUUID);
	OMX_ERRORTYPE(*SendCommand)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_IN OMX_COMMANDTYPE Cmd, OMX_IN OMX_U32 nParam1,
	 OMX_IN OMX_PTR pCmdData);
	/* Parameters and configs pass the struct that the index picks, such as
	   OMX_AUDIO_PARAM_PCMMODETYPE, as an untyped pointer whose nSize must match that struct. */
	OMX_ERRORTYPE(*GetParameter)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_IN OMX_INDEXTYPE nParamIndex,
	 OMX_INOUT OMX_PTR pComponentParameterStructure);
	OMX_ERRORTYPE(*SetParameter)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_IN OMX_INDEXTYPE nIndex,
	 OMX_IN OMX_PTR pComponentParameterStructure);
	OMX_ERRORTYPE(*GetConfig)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_IN OMX_INDEXTYPE nIndex,
	 OMX_INOUT OMX_PTR pComponentConfigStructure);
	OMX_ERRORTYPE(*SetConfig)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_IN OMX_INDEXTYPE nIndex,
	 OMX_IN OMX_PTR pComponentConfigStructure);
	OMX_ERRORTYPE(*GetExtensionIndex)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_IN OMX_STRING cParameterName,
	 OMX_OUT OMX_INDEXTYPE *pIndexType);
	OMX_ERRORTYPE (*GetState)(OMX_IN OMX_HANDLETYPE hComponent, OMX_OUT OMX_STATETYPE *pState);
	OMX_ERRORTYPE(*ComponentTunnelRequest)
	(OMX_IN OMX_HANDLETYPE hComp, OMX_IN OMX_U32 nPort, OMX_IN OMX_HANDLETYPE hTunneledComp,
	 OMX_IN OMX_U32 nTunneledPort, OMX_INOUT void *pTunnelSetup);
	/* UseBuffer wraps a buffer the client supplies, AllocateBuffer has the component allocate one;
	   both hand back a header through the double pointer, which FreeBuffer later takes. */
	OMX_ERRORTYPE(*UseBuffer)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_INOUT OMX_BUFFERHEADERTYPE **ppBufferHdr,
	 OMX_IN OMX_U32 nPortIndex, OMX_IN OMX_PTR pAppPrivate, OMX_IN OMX_U32 nSizeBytes,
	 OMX_IN OMX_U8 *pBuffer);
	OMX_ERRORTYPE(*AllocateBuffer)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_INOUT OMX_BUFFERHEADERTYPE **ppBuffer,
	 OMX_IN OMX_U32 nPortIndex, OMX_IN OMX_PTR pAppPrivate, OMX_IN OMX_U32 nSizeBytes);
	OMX_ERRORTYPE(*FreeBuffer)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_IN OMX_U32 nPortIndex,
	 OMX_IN OMX_BUFFERHEADERTYPE *pBuffer);
	/* EmptyThisBuffer passes a filled input buffer to the component, FillThisBuffer an empty
	   output buffer for it to fill. */
	OMX_ERRORTYPE(*EmptyThisBuffer)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_IN OMX_BUFFERHEADERTYPE *pBuffer);
	OMX_ERRORTYPE(*FillThisBuffer)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_IN OMX_BUFFERHEADERTYPE *pBuffer);
	/* Registers the client's callbacks, with pAppData handed back to them. */
	OMX_ERRORTYPE(*SetCallbacks)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_IN OMX_CALLBACKTYPE *pCallbacks,
	 OMX_IN OMX_PTR pAppData);
	OMX_ERRORTYPE (*ComponentDeInit)(OMX_IN OMX_HANDLETYPE hComponent);
	OMX_ERRORTYPE(*UseEGLImage)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_INOUT OMX_BUFFERHEADERTYPE **ppBufferHdr,
	 OMX_IN OMX_U32 nPortIndex, OMX_IN OMX_PTR pAppPrivate, OMX_IN void *eglImage);
	/* Writes the role at nIndex, counting from 0, into cRole. */
	OMX_ERRORTYPE(*ComponentRoleEnum)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_OUT OMX_U8 *cRole, OMX_IN OMX_U32 nIndex);
} OMX_COMPONENTTYPE;

#ifdef __cplusplus
}
#endif

#endif
