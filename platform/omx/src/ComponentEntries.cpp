/*
 * The C entry points of a component's handle: each finds the component
 * behind the handle and makes the member call.
 */
#include "Component.h"

namespace zol::platform
{

namespace
{

/* The entry for a member call; a handle without a component is refused. */
template <auto Method>
struct Entry;

// The specialization deduces the member's argument list from the pointer-to-member, so each call
// has that member's exact parameters with the handle added in front. A handle that fromHandle
// cannot resolve gets OMX_ErrorInvalidComponent.
template <typename... Args, OMX_ERRORTYPE (Component::*Method)(Args...)>
struct Entry<Method> {
	static OMX_ERRORTYPE call(OMX_HANDLETYPE h, Args... args)
	{
		Component *c = Component::fromHandle(h);
		return c ? (c->*Method)(args...) : OMX_ErrorInvalidComponent;
	}
};

/* The command's data pointer carries nothing that a component uses. */
OMX_ERRORTYPE sendCommandEntry(OMX_HANDLETYPE h, OMX_COMMANDTYPE cmd, OMX_U32 param, OMX_PTR data)
{
	(void)data;
	// This one is written out because the C signature carries a data argument that the member does
	// not take.
	Component *c = Component::fromHandle(h);
	return c ? c->sendCommand(cmd, param) : OMX_ErrorInvalidComponent;
}

OMX_ERRORTYPE setCallbacksEntry(OMX_HANDLETYPE h, OMX_CALLBACKTYPE *callbacks, OMX_PTR appData)
{
	Component *c = Component::fromHandle(h);
	return c ? c->setCallbacks(callbacks, appData) : OMX_ErrorInvalidComponent;
}

// No extension names are known, so every lookup is refused.
OMX_ERRORTYPE getExtensionIndexEntry(OMX_HANDLETYPE h, OMX_STRING name, OMX_INDEXTYPE *index)
{
	(void)h;
	(void)name;
	(void)index;
	return OMX_ErrorUnsupportedIndex;
}

// Tunnels are refused; buffers move only through the client's own calls.
OMX_ERRORTYPE tunnelRequestEntry(OMX_HANDLETYPE h, OMX_U32 port, OMX_HANDLETYPE peer,
				 OMX_U32 peerPort, void *setup)
{
	(void)h;
	(void)port;
	(void)peer;
	(void)peerPort;
	(void)setup;
	return OMX_ErrorTunnelingUnsupported;
}

/* Components are taken down by OMX_FreeHandle only. */
OMX_ERRORTYPE componentDeInitEntry(OMX_HANDLETYPE h)
{
	(void)h;
	return OMX_ErrorNotImplemented;
}

OMX_ERRORTYPE useEGLImageEntry(OMX_HANDLETYPE h, OMX_BUFFERHEADERTYPE **header, OMX_U32 port,
			       OMX_PTR appPrivate, void *image)
{
	(void)h;
	(void)header;
	(void)port;
	(void)appPrivate;
	(void)image;
	return OMX_ErrorNotImplemented;
}

// No roles are listed, so even index 0 reports OMX_ErrorNoMore.
OMX_ERRORTYPE componentRoleEnumEntry(OMX_HANDLETYPE h, OMX_U8 *role, OMX_U32 index)
{
	(void)h;
	(void)role;
	(void)index;
	return OMX_ErrorNoMore;
}

} // namespace

// Every function pointer of the handle is filled here; calls made through the handle reach the
// component by way of fromHandle.
void Component::installEntries(OMX_COMPONENTTYPE &handle)
{
	handle.GetComponentVersion = Entry<&Component::getComponentVersion>::call;
	handle.SendCommand = sendCommandEntry;
	handle.GetParameter = Entry<&Component::getParameter>::call;
	handle.SetParameter = Entry<&Component::setParameter>::call;
	handle.GetConfig = Entry<&Component::getConfig>::call;
	handle.SetConfig = Entry<&Component::setConfig>::call;
	handle.GetExtensionIndex = getExtensionIndexEntry;
	handle.GetState = Entry<&Component::getState>::call;
	handle.ComponentTunnelRequest = tunnelRequestEntry;
	handle.UseBuffer = Entry<&Component::useBuffer>::call;
	handle.AllocateBuffer = Entry<&Component::allocateBuffer>::call;
	handle.FreeBuffer = Entry<&Component::freeBuffer>::call;
	handle.EmptyThisBuffer = Entry<&Component::emptyThisBuffer>::call;
	handle.FillThisBuffer = Entry<&Component::fillThisBuffer>::call;
	handle.SetCallbacks = setCallbacksEntry;
	handle.ComponentDeInit = componentDeInitEntry;
	handle.UseEGLImage = useEGLImageEntry;
	handle.ComponentRoleEnum = componentRoleEnumEntry;
}

} // namespace zol::platform
