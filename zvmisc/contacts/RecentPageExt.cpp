#include "contacts/RecentPageExt.h"

#include "contacts/RecentContactNodeLogic.h"
#include "coreaid/CoreAid.h"
#include "foundation/PluginCore.h"
#include "lw/LWList.h"
#include "zelvo/Zelvo.h"

using ZVContacts::ContinueRoute;
using ZVContacts::PassOnRoute;

CRecentPageExt::CRecentPageExt() : m_handlerSink(this), m_routeSink(this) {
  RegisterCallback<RouteSink::kSlot_FilterRouteData>(m_handlerSink, &CRecentPageExt::OnRecentPageRoute);
}

CRecentPageExt::~CRecentPageExt() {
  UnregisterModeRoute();
  for (auto* sink : {&m_handlerSink, &m_routeSink}) {
    if (*sink) (*sink)->ClearHandlers();
    sink->ReleaseSink();
  }
}

void CRecentPageExt::UnregisterModeRoute() {
  if (!m_registered) return;
  m_registered = false;
  CoreUnregisterObject(IID_OF(IDataRouteFilter), m_routeSink.Interface());
}

HRESULT CRecentPageExt::Init() {
  if (!m_nodeLogic) {
    m_nodeLogic = CreateRecentContactNodeLogic();
    if (!m_nodeLogic) return E_FAIL;
  }
  RegisterCallback<RouteSink::kSlot_FilterRouteData>(m_routeSink, &CRecentPageExt::OnRecentPageRoute);
  ComPtr<IRZData> config;
  if (!m_routeSink || !Util::Data::CreateRZData(config.ReleaseAndGetAddressOf())) return E_FAIL;
  config->SetStr(u"route", ZVRecentPage::kModeRoute);
  config->SetStr(u"level", u"10");
  // A second Init replaces the registration of the first: one registration, one hand-on.
  UnregisterModeRoute();
  m_registered = CoreRegisterObject(IID_OF(IDataRouteFilter), GUID_NULL, config.Get(), m_routeSink.Interface()) != FALSE;
  return S_OK;
}

HRESULT CRecentPageExt::Uninit() {
  if (m_routeSink) m_routeSink->ClearHandlers();
  UnregisterModeRoute();
  return S_OK;
}

HRESULT CRecentPageExt::QueryHandler(REFIID iid, DWORD_PTR, DWORD_PTR, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (iid != IID_OF(IDataRouteFilter) || !m_handlerSink) return E_NOINTERFACE;
  *out = m_handlerSink.Interface();
  (*out)->AddRef();
  return S_OK;
}

HRESULT CRecentPageExt::OnRecentPageRoute(LPCWSTR route, IRZData* data, IRZData* context) {
  if (!HostService<IMsgRouteService>()) return E_FAIL;
  if (!data) return ContinueRoute(route, nullptr, context);
  const std::u16string_view name(route ? route : u"");
  if (name == ZVRecentPage::kNodeRoute) return OnNodeRoute(route, data, context);
  if (name == ZVRecentPage::kModeRoute) {
    LONG mode = 0;
    if (m_nodeLogic && SUCCEEDED(data->GetInt(u"RecentPageContactNodeMode", &mode))) m_nodeLogic->SetNodeMode(mode);
    return PassOnRoute(route, data, context);
  }
  return PassOnRoute(route, data, context);
}

HRESULT CRecentPageExt::OnNodeRoute(LPCWSTR route, IRZData* data, IRZData* context) {
  if (!context) return ContinueRoute(route, data, nullptr);
  DWORD uin = 0;
  data->GetDWord(u"dwUin", &uin);
  CRZBSTR type;
  if (ComPtr<IContactDataService> contacts = HostService<IContactDataService>())
    if (FAILED(contacts->GetValue(ZVContacts::kContactSection, ZVContacts::UinText(uin).c_str(), &type)))
      return ContinueRoute(route, data, context);
  if (Util::Contact::IsBuddy(uin) || !ZVCommon::API::IsZVChatSessionExist(uin) ||
      (!ZVCommon::API::IsZVChatFrameOpen(uin) && type.view() != ZVContacts::kTempContactType))
    return PassOnRoute(route, data, context);

  ComPtr<IUnknown> held;
  data->GetUnknown(u"pMainListLayOut", held.ReleaseAndGetAddressOf());
  ComPtr<IListLayout> layout = QueryAs<IListLayout>(held.Get());
  ComPtr<IContactNodeHost> node;
  if (!layout || !m_nodeLogic || !CoreCreateObjectAs(IID_OF(IContactNodeHost), &node))
    return PassOnRoute(route, data, context);
  if (ComPtr<ILWObject> element = QueryAs<ILWObject>(node.Get())) element->Initialize(layout.Get(), 0);
  if (ComPtr<ILWElementStyle> style = QueryAs<ILWElementStyle>(node.Get())) {
    style->SetStyleName(u"MainPanel_ContactNode");
    style->SetAnchor(u"TOPLEFT, RIGHT");
  }
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(node.Get())) {
    ops->SetOption(LWOption::AutoHeight, 1);
    ops->SetOption(LWOption::AutoWidth, 0);
  }
  node->SetUin(uin);
  node->SetNodeLogic(m_nodeLogic.Get());
  m_nodeLogic->AddNode(node.Get());
  context->SetUnknown(u"pModeNode", node.Get());
  data->SetDWord(u"RecentPageContactNodeType", 1);
  return ContinueRoute(route, data, context);
}
