/*
 * Drives a module from the host's side with small helpers that keep no state of their own. Data
 * passes in bags: NewBag makes them, the field readers turn a missing field into a visible marker,
 * and the routing helpers fill a bag, call the module's filter and read the answer from a second
 * bag. OpenChat walks the chat road from the entry objects to the panel logic. The last helpers
 * install hooks or makers in a HostWorld, so they must be called before the objects they are meant
 * to catch are made.
 */
#include "host/HostKit.h"

#include "host/fakes/EjbaseFakes.h"
#include "lw/LW.h"
#include "trellis/RZString.h"
#include "trellis/Trellis.h"

namespace host {

std::string Utf8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }
std::u16string Utf16(std::string_view text) { return Util::Convert::Utf8ToUtf16(text).str(); }

std::u16string BundleText(HostWorld& world, std::u16string_view key) {
  // Plug-in texts are stored under the identifier, a colon and the key, as LoadSkin writes them:
  // key "open" of plug-in ZVMisc is "ZVMisc:open".
  const std::u16string name = world.PluginId() + u":" + std::u16string(key);
  LPCWSTR text = RZStringBundle::LoadStringW(name.c_str());
  return text ? text : u"";
}

ComPtr<IRZData> NewBag() {
  ComPtr<IRZData> bag;
  Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
  return bag;
}

ComPtr<IRZData> CopyBag(IRZData* bag) {
  ComPtr<IRZData> copy;
  // A failed copy also gives null, so a caller does not get a half-filled bag.
  if (!bag || !Util::Data::CreateRZData(copy.ReleaseAndGetAddressOf()) || FAILED(bag->CopyTo(copy.Get()))) return {};
  return copy;
}

DWORD DWordOf(IRZData* bag, LPCWSTR key) {
  DWORD v = 0xDEADBEEF;
  if (bag) bag->GetDWord(key, &v);
  return v;
}
BYTE ByteOf(IRZData* bag, LPCWSTR key) {
  BYTE v = 0xEE;
  if (bag) bag->GetByte(key, &v);
  return v;
}
BOOL BoolOf(IRZData* bag, LPCWSTR key) {
  // Neither TRUE nor FALSE, so a missing field cannot pass for either.
  BOOL v = -1;
  if (bag) bag->GetBool(key, &v);
  return v;
}
std::u16string StrOf(IRZData* bag, LPCWSTR key) { return Util::Data::GetRZDataStr(bag, key).str(); }

std::optional<std::vector<BYTE>> BufferOf(IRZData* bag, LPCWSTR key) {
  ComPtr<IRZBuffer> buffer;
  if (!bag || FAILED(bag->GetBuffer(key, buffer.ReleaseAndGetAddressOf())) || !buffer) return std::nullopt;
  DWORD size = 0;
  BYTE* data = nullptr;
  buffer->GetSize(&size);
  buffer->GetData(&data);
  // A buffer that exists but holds no data gives an empty vector, which differs from the nullopt
  // of a missing field.
  return data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>{};
}
std::string BufferText(IRZData* bag, LPCWSTR key) {
  const std::optional<std::vector<BYTE>> bytes = BufferOf(bag, key);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

ComPtr<IRZData> IncomingMessage(DWORD uin, LPCWSTR from, LPCWSTR maintype, LPCWSTR subtype) {
  ComPtr<IRZData> m = NewBag();
  m->SetStr(u"maintype", maintype);
  m->SetStr(u"subtype", subtype);
  m->SetStr(u"key", Utf16(std::to_string(uin)).c_str());
  if (from) m->SetStr(u"strMsgInfo_From", from);
  return m;
}

std::vector<std::u16string> AskBehaviours(IDataRouteFilter* handler, IRZData* message, HRESULT* hr) {
  static constexpr const char16_t* kBehaviours[] = {u"bMsgBehavior_PlaySound", u"bMsgBehavior_ShowTip",
                                                    u"bMsgBehavior_Dispose", u"bMsgBehavior_AddTray"};
  ComPtr<IRZData> behaviours = NewBag();
  // Without a handler the answer is E_FAIL and the behaviours bag stays empty, so the returned
  // list is empty too.
  const HRESULT answer = handler ? handler->FilterRouteData(u"buddy", message, behaviours.Get()) : E_FAIL;
  if (hr) *hr = answer;
  std::vector<std::u16string> set;
  for (const char16_t* name : kBehaviours)
    if (BoolOf(behaviours.Get(), name) == TRUE) set.push_back(name);
  return set;
}

ComPtr<IDataRouteFilter> RouteSink(HostWorld& world, std::u16string_view route) {
  // The first registration with a matching route wins, in registration order.
  for (const auto& r : world.Registrations(IID_OF(IDataRouteFilter)))
    if (Util::Data::GetRZDataStr(r.config.Get(), u"route").view() == route)
      return QueryAs<IDataRouteFilter>(r.object.Get());
  return {};
}

OpenedChat OpenChat(HostWorld& world, DWORD peer, IRZData* peerData) {
  OpenedChat chat;
  chat.typeEntry = world.Create<IExtPointEntry>(kChatFrameTypeEntry);
  chat.factoryEntry = world.Create<IExtPointEntry>(kChatFrameFactoryEntry);
  ComPtr<IChatFrameTypeHandler> type = HandlerOf<IChatFrameTypeHandler>(chat.typeEntry.Get());
  ComPtr<IChatFrameFactoryHandler> factory = HandlerOf<IChatFrameFactoryHandler>(chat.factoryEntry.Get());
  if (type) chat.typeResult = type->CreateChatFrameType(peer, 0, peerData, chat.frameType.ReleaseAndGetAddressOf());
  // Both factory calls need the frame type, so without it their results keep the E_FAIL they start
  // with.
  if (!factory || !chat.frameType) return chat;
  chat.sessionResult = factory->CreateChatSessionObject(chat.frameType.Get(), 0, chat.session.ReleaseAndGetAddressOf());
  chat.frameResult = factory->CreateChatFrameObject(chat.frameType.Get(), 0, chat.frame.ReleaseAndGetAddressOf());
  ComPtr<IUnknown> panel;
  // A null or foreign frame skips the call; panel then stays null and so does chat.panel.
  if (ComPtr<IChatFrame> frame = QueryAs<IChatFrame>(chat.frame.Get()))
    frame->GetPanelLogic(panel.ReleaseAndGetAddressOf());
  chat.panel = QueryAs<IChatFramePanelCtrlLogic>(panel.Get());
  return chat;
}

void ShowExtensionsWhenAttached(HostWorld& world, std::vector<std::u16string> ids,
                                std::vector<std::u16string>* hidden) {
  // The ids move into the hook because it runs later, when this function's arguments are gone. The
  // list is copied again into each bar's own callback.
  world.OnMake<CChatExtBarFake>([ids = std::move(ids), hidden](CChatExtBarFake& made) {
    CChatExtBarFake* bar = &made;  // not referenced: the hook lives inside the bar
    bar->m_onAttach = [ids, hidden, bar](IUnknown* element) {
      // Restarts at the left margin for each attachment.
      LONG left = 4;
      for (const std::u16string& id : ids) {
        ComPtr<IRZData> properties = bar->AskProperties(id.c_str());
        // A hidden extension takes no room: left is not advanced, so the next visible button moves
        // up.
        if (properties && properties->HasField(u"hidden") == S_OK) {
          if (hidden) hidden->push_back(id);
          continue;
        }
        ComPtr<ILWElementOps> button;
        Util::LW::CreateObject(IID_OF(ILWPushButton), IID_OF(ILWElementOps), button.ReleaseAndGetVoidAddressOf());
        if (!button) continue;
        button->SetName(id.c_str());
        // The bar lays its buttons out from the left, each captioned with its id's first part.
        const RECT place{left, 2, left + 64, 26};
        // 64 wide plus a gap of 4: the first button spans 4 to 68, the second 72 to 136.
        left += 68;
        button->SetRect(&place);
        // Skips the first character and takes the next eight, so an id "{DC6CD8D4-A376-..." is
        // captioned "DC6CD8D4". An id must not be empty, because substr throws when it starts past
        // the end.
        button->SetText(id.substr(1, 8).c_str());
        if (ComPtr<ILWObject> object = QueryAs<ILWObject>(button.Get())) {
          ComPtr<IRZData> look = NewBag();
          look->SetStr(u"bkcolor", u"#FFE4ECF4");
          look->SetStr(u"bordercolor", u"#FF7890A8");
          object->SetMetadata(look.Get());
        }
        if (ComPtr<ILWElementOps> shownIn = QueryAs<ILWElementOps>(element)) shownIn->AppendChild(button.Get());
      }
    };
  });
}

ComPtr<IContactNodeHost> RouteRecentNode(IPageExt* page, IUnknown* list, DWORD uin) {
  ComPtr<IUnknown> handler;
  if (!page || FAILED(page->QueryHandler(IID_OF(IDataRouteFilter), 0, 0, handler.ReleaseAndGetAddressOf()))) return {};
  ComPtr<IDataRouteFilter> route = QueryAs<IDataRouteFilter>(handler.Get());
  ComPtr<IRZData> data = NewBag(), context = NewBag();
  if (!route || !data || !context) return {};
  data->SetDWord(u"dwUin", uin);
  data->SetUnknown(u"pMainListLayOut", list);
  route->FilterRouteData(u"RecentPageContactNodeRoute", data.Get(), context.Get());
  ComPtr<IUnknown> node;
  // The node comes back through the context bag, not as the call's result; if the field is
  // missing, node stays null and so does the answer.
  context->GetUnknown(u"pModeNode", node.ReleaseAndGetAddressOf());
  return QueryAs<IContactNodeHost>(node.Get());
}

void KeepMadeMenus(HostWorld& world, ComPtr<ILWPopupMenu>* last) {
  // Takes the place of the maker the HostWorld constructor registered for this class, and makes
  // the menu the same way.
  world.RegisterHostClass(IID_OF(ILWPopupMenu), [last](REFIID iid, void** out) {
    const HRESULT hr = Util::LW::CreateObject(IID_OF(ILWPopupMenu), iid, out);
    // A failed creation leaves the menu kept before in *last.
    if (SUCCEEDED(hr)) *last = QueryAs<ILWPopupMenu>(static_cast<IUnknown*>(*out));
    return hr;
  });
}

}  // namespace host
