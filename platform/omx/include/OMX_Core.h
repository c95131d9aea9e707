/*
 * OpenMAX IL 1.1 core: commands, states, errors, events, buffer headers,
 * callbacks, the component macros and the core entry points.
 */
#ifndef OMX_Core_h
#define OMX_Core_h

#include <OMX_Index.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Port index meaning no port at all. It differs from OMX_ALL (0xFFFFFFFF), which addresses every
   port of a component. */
#define OMX_NOPORT 0xFFFFFFFE

/* Commands for SendCommand, numbered from 0 in declaration order (StateSet is 0, MarkBuffer is 4).
   nParam carries the target state for StateSet, and a port index or OMX_ALL for flush and the port
   commands. Max at 0x7FFFFFFF keeps the enum 32 bits wide, to match the record layouts. */
typedef enum OMX_COMMANDTYPE {
	OMX_CommandStateSet,
	OMX_CommandFlush,
	OMX_CommandPortDisable,
	OMX_CommandPortEnable,
	OMX_CommandMarkBuffer,
	OMX_CommandKhronosExtensions = 0x6F000000,
	OMX_CommandVendorStartUnused = 0x7F000000,
	OMX_CommandMax = 0x7FFFFFFF
} OMX_COMMANDTYPE;

/* States run from 0 (Invalid) to 5 (WaitForResources). A component is moved between them with
   OMX_CommandStateSet, and arrival in the new state is reported to EventHandler as
   OMX_EventCmdComplete. */
typedef enum OMX_STATETYPE {
	OMX_StateInvalid,
	OMX_StateLoaded,
	OMX_StateIdle,
	OMX_StateExecuting,
	OMX_StatePause,
	OMX_StateWaitForResources,
	OMX_StateKhronosExtensions = 0x6F000000,
	OMX_StateVendorStartUnused = 0x7F000000,
	OMX_StateMax = 0x7FFFFFFF
} OMX_STATETYPE;

/* Every code except OMX_ErrorNone has its top bit set, so each is negative as a 32-bit signed
   value. The positive OMX_ErrorMax keeps the enum 32 bits wide. Codes rise by one from 0x80001000,
   so BadParameter is 0x80001005. The vendor range at 0x90000000 is negative too. */
typedef enum OMX_ERRORTYPE {
	OMX_ErrorNone = 0,
	OMX_ErrorInsufficientResources = (OMX_S32)0x80001000,
	OMX_ErrorUndefined = (OMX_S32)0x80001001,
	OMX_ErrorInvalidComponentName = (OMX_S32)0x80001002,
	OMX_ErrorComponentNotFound = (OMX_S32)0x80001003,
	OMX_ErrorInvalidComponent = (OMX_S32)0x80001004,
	OMX_ErrorBadParameter = (OMX_S32)0x80001005,
	OMX_ErrorNotImplemented = (OMX_S32)0x80001006,
	OMX_ErrorUnderflow = (OMX_S32)0x80001007,
	OMX_ErrorOverflow = (OMX_S32)0x80001008,
	OMX_ErrorHardware = (OMX_S32)0x80001009,
	OMX_ErrorInvalidState = (OMX_S32)0x8000100A,
	OMX_ErrorStreamCorrupt = (OMX_S32)0x8000100B,
	OMX_ErrorPortsNotCompatible = (OMX_S32)0x8000100C,
	OMX_ErrorResourcesLost = (OMX_S32)0x8000100D,
	OMX_ErrorNoMore = (OMX_S32)0x8000100E,
	OMX_ErrorVersionMismatch = (OMX_S32)0x8000100F,
	OMX_ErrorNotReady = (OMX_S32)0x80001010,
	OMX_ErrorTimeout = (OMX_S32)0x80001011,
	OMX_ErrorSameState = (OMX_S32)0x80001012,
	OMX_ErrorResourcesPreempted = (OMX_S32)0x80001013,
	OMX_ErrorPortUnresponsiveDuringAllocation = (OMX_S32)0x80001014,
	OMX_ErrorPortUnresponsiveDuringDeallocation = (OMX_S32)0x80001015,
	OMX_ErrorPortUnresponsiveDuringStop = (OMX_S32)0x80001016,
	OMX_ErrorIncorrectStateTransition = (OMX_S32)0x80001017,
	OMX_ErrorIncorrectStateOperation = (OMX_S32)0x80001018,
	OMX_ErrorUnsupportedSetting = (OMX_S32)0x80001019,
	OMX_ErrorUnsupportedIndex = (OMX_S32)0x8000101A,
	OMX_ErrorBadPortIndex = (OMX_S32)0x8000101B,
	OMX_ErrorPortUnpopulated = (OMX_S32)0x8000101C,
	OMX_ErrorComponentSuspended = (OMX_S32)0x8000101D,
	OMX_ErrorDynamicResourcesUnavailable = (OMX_S32)0x8000101E,
	OMX_ErrorMbErrorsInFrame = (OMX_S32)0x8000101F,
	OMX_ErrorFormatNotDetected = (OMX_S32)0x80001020,
	OMX_ErrorContentPipeOpenFailed = (OMX_S32)0x80001021,
	OMX_ErrorContentPipeCreationFailed = (OMX_S32)0x80001022,
	OMX_ErrorSeperateTablesUsed = (OMX_S32)0x80001023,
	OMX_ErrorTunnelingUnsupported = (OMX_S32)0x80001024,
	OMX_ErrorKhronosExtensions = (OMX_S32)0x8F000000,
	OMX_ErrorVendorStartUnused = (OMX_S32)0x90000000,
	OMX_ErrorMax = 0x7FFFFFFF
} OMX_ERRORTYPE;

typedef OMX_ERRORTYPE (*OMX_COMPONENTINITTYPE)(OMX_IN OMX_HANDLETYPE hComponent);

typedef struct OMX_PRIORITYMGMTTYPE {
	/* nSize must hold the size of the record and nVersion the spec version, as in every record
	   passed to Get/SetParameter. */
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nGroupPriority;
	OMX_U32 nGroupID;
} OMX_PRIORITYMGMTTYPE;

/* Bits of OMX_BUFFERHEADERTYPE::nFlags, which combine. A final frame that also ends the stream
   carries EOS|ENDOFFRAME = 0x11. */
#define OMX_BUFFERFLAG_EOS 0x00000001
#define OMX_BUFFERFLAG_STARTTIME 0x00000002
#define OMX_BUFFERFLAG_DECODEONLY 0x00000004
#define OMX_BUFFERFLAG_DATACORRUPT 0x00000008
#define OMX_BUFFERFLAG_ENDOFFRAME 0x00000010
#define OMX_BUFFERFLAG_SYNCFRAME 0x00000020
#define OMX_BUFFERFLAG_EXTRADATA 0x00000040
#define OMX_BUFFERFLAG_CODECCONFIG 0x00000080

typedef struct OMX_BUFFERHEADERTYPE {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	/* The valid data is nFilledLen bytes starting at pBuffer + nOffset, and nOffset + nFilledLen
	   must stay within nAllocLen. For example, nAllocLen 4096, nOffset 0 and nFilledLen 1500 leave
	   2596 bytes unused. */
	OMX_U8 *pBuffer;
	OMX_U32 nAllocLen;
	OMX_U32 nFilledLen;
	OMX_U32 nOffset;
	/* Belongs to the client: it is the pAppPrivate given to UseBuffer or AllocateBuffer, and it
	   comes back with the header. */
	OMX_PTR pAppPrivate;
	OMX_PTR pPlatformPrivate;
	OMX_PTR pInputPortPrivate;
	OMX_PTR pOutputPortPrivate;
	/* Set together from an OMX_MARKTYPE. When the marked buffer reaches hMarkTargetComponent, that
	   component raises OMX_EventMark with pMarkData. */
	OMX_HANDLETYPE hMarkTargetComponent;
	OMX_PTR pMarkData;
	OMX_U32 nTickCount;
	/* Microseconds, as OMX_TICKS. It is 64 bits wide, so it does not wrap within a stream. */
	OMX_TICKS nTimeStamp;
	OMX_U32 nFlags;
	OMX_U32 nOutputPortIndex;
	OMX_U32 nInputPortIndex;
} OMX_BUFFERHEADERTYPE;

typedef enum OMX_EVENTTYPE {
	OMX_EventCmdComplete,
	OMX_EventError,
	OMX_EventMark,
	OMX_EventPortSettingsChanged,
	OMX_EventBufferFlag,
	OMX_EventResourcesAcquired,
	OMX_EventComponentResumed,
	OMX_EventDynamicResourcesAvailable,
	OMX_EventPortFormatDetected,
	OMX_EventKhronosExtensions = 0x6F000000,
	OMX_EventVendorStartUnused = 0x7F000000,
	OMX_EventMax = 0x7FFFFFFF
} OMX_EVENTTYPE;

/* The callbacks a client registers in OMX_GetHandle, each handed back the pAppData given there.
   EmptyBufferDone returns an input header the component has consumed, and FillBufferDone returns
   an output header it has filled. Until then, the client must leave the header alone. */
typedef struct OMX_CALLBACKTYPE {
	/* nData1 and nData2 depend on eEvent. For OMX_EventCmdComplete they are the command and its
	   parameter; for OMX_EventError, nData1 is the OMX_ERRORTYPE. */
	OMX_ERRORTYPE(*EventHandler)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_IN OMX_PTR pAppData, OMX_IN OMX_EVENTTYPE eEvent,
	 OMX_IN OMX_U32 nData1, OMX_IN OMX_U32 nData2, OMX_IN OMX_PTR pEventData);
	OMX_ERRORTYPE(*EmptyBufferDone)
	(OMX_IN OMX_HANDLETYPE hComponent, OMX_IN OMX_PTR pAppData,
	 OMX_IN OMX_BUFFERHEADERTYPE *pBuffer);
	OMX_ERRORTYPE(*FillBufferDone)
	(OMX_OUT OMX_HANDLETYPE hComponent, OMX_OUT OMX_PTR pAppData,
	 OMX_OUT OMX_BUFFERHEADERTYPE *pBuffer);
} OMX_CALLBACKTYPE;

/* Says which side of a tunnel allocates the buffers the two ports share. */
typedef enum OMX_BUFFERSUPPLIERTYPE {
	OMX_BufferSupplyUnspecified = 0x0,
	OMX_BufferSupplyInput,
	OMX_BufferSupplyOutput,
	OMX_BufferSupplyKhronosExtensions = 0x6F000000,
	OMX_BufferSupplyVendorStartUnused = 0x7F000000,
	OMX_BufferSupplyMax = 0x7FFFFFFF
} OMX_BUFFERSUPPLIERTYPE;

/* Component operations, through the function table of the handle. */
#define OMX_GetComponentVersion(hComponent, pComponentName, pComponentVersion, pSpecVersion,       \
				pComponentUUID)                                                    \
	((OMX_COMPONENTTYPE *)(hComponent))                                                        \
		->GetComponentVersion(hComponent, pComponentName, pComponentVersion, pSpecVersion, \
				      pComponentUUID)
/* Each macro casts the handle to the component record and calls its function pointer, passing the
   handle again as the first argument. The handle must therefore come from OMX_GetHandle and not
   yet be freed. The call runs the component's code directly and yields its OMX_ERRORTYPE. */
#define OMX_SendCommand(hComponent, Cmd, nParam, pCmdData)                                         \
	((OMX_COMPONENTTYPE *)(hComponent))->SendCommand(hComponent, Cmd, nParam, pCmdData)
#define OMX_GetParameter(hComponent, nParamIndex, pComponentParameterStructure)                    \
	((OMX_COMPONENTTYPE *)(hComponent))                                                        \
		->GetParameter(hComponent, nParamIndex, pComponentParameterStructure)
#define OMX_SetParameter(hComponent, nParamIndex, pComponentParameterStructure)                    \
	((OMX_COMPONENTTYPE *)(hComponent))                                                        \
		->SetParameter(hComponent, nParamIndex, pComponentParameterStructure)
#define OMX_GetConfig(hComponent, nConfigIndex, pComponentConfigStructure)                         \
	((OMX_COMPONENTTYPE *)(hComponent))                                                        \
		->GetConfig(hComponent, nConfigIndex, pComponentConfigStructure)
#define OMX_SetConfig(hComponent, nConfigIndex, pComponentConfigStructure)                         \
	((OMX_COMPONENTTYPE *)(hComponent))                                                        \
		->SetConfig(hComponent, nConfigIndex, pComponentConfigStructure)
#define OMX_GetExtensionIndex(hComponent, cParameterName, pIndexType)                              \
	((OMX_COMPONENTTYPE *)(hComponent))                                                        \
		->GetExtensionIndex(hComponent, cParameterName, pIndexType)
#define OMX_GetState(hComponent, pState)                                                           \
	((OMX_COMPONENTTYPE *)(hComponent))->GetState(hComponent, pState)
/* UseBuffer wraps memory the client supplies (pBuffer, nSizeBytes), while AllocateBuffer has the
   component allocate it. Both return a header through the pointer-to-pointer, and each header is
   released with OMX_FreeBuffer on the same port. */
#define OMX_UseBuffer(hComponent, ppBufferHdr, nPortIndex, pAppPrivate, nSizeBytes, pBuffer)       \
	((OMX_COMPONENTTYPE *)(hComponent))                                                        \
		->UseBuffer(hComponent, ppBufferHdr, nPortIndex, pAppPrivate, nSizeBytes, pBuffer)
#define OMX_AllocateBuffer(hComponent, ppBuffer, nPortIndex, pAppPrivate, nSizeBytes)              \
	((OMX_COMPONENTTYPE *)(hComponent))                                                        \
		->AllocateBuffer(hComponent, ppBuffer, nPortIndex, pAppPrivate, nSizeBytes)
#define OMX_FreeBuffer(hComponent, nPortIndex, pBuffer)                                            \
	((OMX_COMPONENTTYPE *)(hComponent))->FreeBuffer(hComponent, nPortIndex, pBuffer)
/* Hands a filled input header to the component. Ownership comes back only through EmptyBufferDone. */
#define OMX_EmptyThisBuffer(hComponent, pBuffer)                                                   \
	((OMX_COMPONENTTYPE *)(hComponent))->EmptyThisBuffer(hComponent, pBuffer)
#define OMX_FillThisBuffer(hComponent, pBuffer)                                                    \
	((OMX_COMPONENTTYPE *)(hComponent))->FillThisBuffer(hComponent, pBuffer)

/* Core entry points.  Component names are taken as constant text. */
OMX_API OMX_ERRORTYPE OMX_APIENTRY OMX_Init(void);
/* Pairs with OMX_Init, which must run before any other core entry point. Handles should be freed
   before this call. */
OMX_API OMX_ERRORTYPE OMX_APIENTRY OMX_Deinit(void);
/* Callers enumerate by raising nIndex from 0. cComponentName must have room for nNameLength bytes. */
OMX_API OMX_ERRORTYPE OMX_APIENTRY OMX_ComponentNameEnum(OMX_OUT OMX_STRING cComponentName,
							 OMX_IN OMX_U32 nNameLength,
							 OMX_IN OMX_U32 nIndex);
/* On success, *pHandle is the component record the macros dispatch through. pAppData and
   pCallBacks are what the component uses for every later callback. */
OMX_API OMX_ERRORTYPE OMX_APIENTRY OMX_GetHandle(OMX_OUT OMX_HANDLETYPE *pHandle,
						 OMX_IN const OMX_CHAR *cComponentName,
						 OMX_IN OMX_PTR pAppData,
						 OMX_IN OMX_CALLBACKTYPE *pCallBacks);
OMX_API OMX_ERRORTYPE OMX_APIENTRY OMX_FreeHandle(OMX_IN OMX_HANDLETYPE hComponent);

#ifdef __cplusplus
}
#endif

/* The macros above name the component record. */
#include <OMX_Component.h>

#endif
