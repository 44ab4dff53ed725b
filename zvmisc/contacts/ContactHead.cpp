#include "contacts/ContactHead.h"

#include "coreaid/CoreAid.h"
#include "ejbase/ContactHeadFiles.h"

CContactHead::CContactHead() : Base(IID_OF(IContactHeadEx)) {}

ComPtr<IContactHead> CreateContactHeadObject() {
  ComPtr<CContactHead> head = com::MakeCom<CContactHead>();
  return ComPtr<IContactHead>(head ? static_cast<IContactHead*>(head.Get()) : nullptr);
}

ComPtr<IContactHead> CContactHead::InnerHead() const { return QueryAs<IContactHead>(InnerObject()); }

void CContactHead::Repaint() {
  if (ComPtr<ILWElementOps> inner = QueryAs<ILWElementOps>(InnerObject())) inner->Redraw(0);
}

HRESULT CContactHead::SetHeadFile(LPCWSTR path) {
  m_headFile = path ? path : u"";
  if (m_traditionHead) return S_OK;
  if (ComPtr<IContactHead> inner = InnerHead()) inner->SetHeadFile(m_headFile.c_str());
  Repaint();
  return S_OK;
}

HRESULT CContactHead::GetHeadInfo(DWORD* uin, BYTE* flag) {
  if (uin) *uin = m_uin;
  if (flag) *flag = 0;
  return S_OK;
}

HRESULT CContactHead::InitHead(DWORD uin, BYTE) {
  m_uin = uin;
  return S_OK;
}

HRESULT CContactHead::SetTraditionHead(BOOL show, BYTE gender) {
  const bool on = show != FALSE;
  if (on == m_traditionHead) return S_OK;
  m_traditionHead = on;
  if (ComPtr<IContactHead> inner = InnerHead()) {
    if (on)
      inner->SetHeadFile(Util::Contact::Head::GetTraditionHeadFile(gender).c_str());
    else
      inner->SetHeadFile(m_headFile.IsEmpty() ? nullptr : m_headFile.c_str());
  }
  Repaint();
  return S_OK;
}

HRESULT CContactHead::ShowPreventTag(BOOL on) {
  ComPtr<IContactHead> inner = InnerHead();
  if (!inner) return S_OK;
  if (on) {
    const CRZStringW tag = Util::Contact::Head::GetPreventTagFile();
    inner->SetPreventTag(tag.c_str(), tag.c_str());
  } else {
    inner->SetPreventTag(nullptr, nullptr);
  }
  return S_OK;
}

HRESULT CContactHead::SetHeadStatus(WORD status) {
  ComPtr<IContactHead> inner = InnerHead();
  if (!inner) return S_OK;
  if (status == 40) status = 20;
  const bool tagged = status == 10 || status == 30 || status == 50 || status == 60 || status == 70;
  if (m_statusTagsEnabled) {
    CRZStringW first, second;
    if (status == 10) {
      if (Util::Contact::IsMobileClient(m_uin))
        Util::Contact::Head::GetMobileStatusTagFile(10, Util::Contact::GetMobileUserType(m_uin), &first, &second);
      else if (Util::Contact::WebOstra::IsWebOstraUser(m_uin))
        Util::Contact::Head::GetWebOstraStatusTagFile(10, &first, &second);
    } else if (tagged) {
      Util::Contact::Head::GetStatusTagFile(status, &first, &second);
    }
    if (tagged)
      inner->SetStatusTags(first.c_str(), second.c_str());
    else
      inner->SetStatusTags(nullptr, nullptr);
  }
  inner->SetGray(tagged ? FALSE : TRUE);
  return S_OK;
}

HRESULT CContactHead::EnableStatusTags(BOOL enable) {
  m_statusTagsEnabled = enable;
  return S_OK;
}
