// What the tests and zvhost write against the stand-in host, written once: data bags
// and their fields, the handler of an extension-point entry, bundle texts, incoming
// messages and the route filter's answers, the host's first steps of opening a
// microblog chat window, and the extension buttons the host's extension bar shows.
// Reply bodies of the scripted server are in host/ServerReplies.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/Com.h"
#include "ejbase/ChatFrameLogic.h"
#include "ejbase/MsgRoute.h"
#include "ejbase/RecentContacts.h"
#include "lw/LW.h"
#include "host/HostWorld.h"
#include "trellis/ExtPoint.h"
#include "trellis/RZData.h"

namespace host {

// The module's entries of the chat road, as the host creates them by CLSID.
inline constexpr GUID kChatFrameTypeEntry = MakeGuid("DC6CD8D4-A376-44CE-AAEF-EDE640C871EA");
inline constexpr GUID kChatFrameFactoryEntry = MakeGuid("CCB219C8-130A-4C09-8965-2EE79B6FCD6F");
inline constexpr GUID kMsgRouteFilterEntry = MakeGuid("0940E134-774B-43E8-B8BC-1300E724FCA2");

// ---- texts
std::string Utf8(std::u16string_view text);
std::u16string Utf16(std::string_view text);
// The text of this plug-in's bundle key in world, empty when there is none.
std::u16string BundleText(HostWorld& world, std::u16string_view key);

// ---- bags
// A new empty bag (null only when none can be made).
ComPtr<IRZData> NewBag();
// A copy of every field of bag as it is now; null for a null bag.
ComPtr<IRZData> CopyBag(IRZData* bag);
// Fields of a bag, with a marker when the field is missing, so a check sees the
// difference: 0xDEADBEEF, 0xEE, -1; an empty text.
DWORD DWordOf(IRZData* bag, LPCWSTR key);
BYTE ByteOf(IRZData* bag, LPCWSTR key);
BOOL BoolOf(IRZData* bag, LPCWSTR key);
std::u16string StrOf(IRZData* bag, LPCWSTR key);
// The bytes of a buffer field; none when the field is missing.
std::optional<std::vector<BYTE>> BufferOf(IRZData* bag, LPCWSTR key);
// The same as text, "<none>" when the field is missing.
std::string BufferText(IRZData* bag, LPCWSTR key);

// ---- extension points and routes
// The handler an extension-point entry hands the host, as Handler.
template <class Handler>
ComPtr<Handler> HandlerOf(IExtPointEntry* entry) {
  ComPtr<IUnknown> handler;
  if (entry) entry->GetExtPointHandler(nullptr, 0, 0, handler.ReleaseAndGetAddressOf());
  return QueryAs<Handler>(handler.Get());
}
// An incoming message's data as the host hands it to its routes: "maintype", "subtype",
// "key" = uin in decimal, and "strMsgInfo_From" when from is given.
ComPtr<IRZData> IncomingMessage(DWORD uin, LPCWSTR from = nullptr, LPCWSTR maintype = u"buddy",
                                LPCWSTR subtype = u"tempmsg");
// The behaviours the route filter's handler set for message, in the host's order;
// *hr (when given) receives the handler's answer.
std::vector<std::u16string> AskBehaviours(IDataRouteFilter* handler, IRZData* message, HRESULT* hr = nullptr);
// The route filter registered in world for route (its configuration's "route").
ComPtr<IDataRouteFilter> RouteSink(HostWorld& world, std::u16string_view route);

// ---- the chat window
// The host's first steps of opening a microblog chat window with peer: the type entry's
// CreateChatFrameType(peer, 0, peerData), the factory entry's CreateChatSessionObject
// and CreateChatFrameObject, and the frame's panel logic. Each step's answer is kept; a
// step whose input is missing answers E_FAIL without being tried.
struct OpenedChat {
  ComPtr<IExtPointEntry> typeEntry, factoryEntry;
  HRESULT typeResult = E_FAIL, sessionResult = E_FAIL, frameResult = E_FAIL;
  ComPtr<IUnknown> frameType, session, frame;
  ComPtr<IChatFramePanelCtrlLogic> panel;
};
OpenedChat OpenChat(HostWorld& world, DWORD peer, IRZData* peerData);

// From now on, every extension bar the world makes shows, when it is attached to an
// element, a push button named after each extension of ids that the module does not hide
// (its properties answer "hidden"), laid out from the left and captioned with the id's
// first part; the hidden ones are appended to *hidden, which must outlive the world's
// fakes.
void ShowExtensionsWhenAttached(HostWorld& world, std::vector<std::u16string> ids, std::vector<std::u16string>* hidden);

// ---- the recent-contacts list
// The host's node route of the recent page for uin into list, through the page
// extension's route filter; the node the extension handed back ("pModeNode"), or null.
ComPtr<IContactNodeHost> RouteRecentNode(IPageExt* page, IUnknown* list, DWORD uin);
// From now on every pop-up menu the world makes (the UI framework's) is also kept in
// *last, replacing the one before; last must outlive the world's host classes.
void KeepMadeMenus(HostWorld& world, ComPtr<ILWPopupMenu>* last);

}  // namespace host
