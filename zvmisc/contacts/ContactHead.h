// CContactHead: the head picture of a microblog contact in the recent-contacts list. It
// wraps the host's contact head element and adds the status tags of mobile and web
// clients, the grey look of offline contacts, the block mark and the classic gender head
// of the smallest list mode. The contact node places, sizes and styles it; every head
// operation it does not change goes to the host's element.
//
// The overridden operations answer S_OK also without the host's element (they then only
// keep their values).
#pragma once

#include "foundation/LWWrappers.h"
#include "lw/LWList.h"
#include "trellis/RZString.h"

class CContactHead
    : public com::Forwarders<CLWControlWrapper<IContactHeadEx, ILWElementStyle>, IContactHeadEx, ILWElementStyle> {
  using Base = com::Forwarders<CLWControlWrapper<IContactHeadEx, ILWElementStyle>, IContactHeadEx, ILWElementStyle>;

 public:
  CContactHead();

  // Kept; given to the host's element unless the gender head is shown.
  HRESULT STDMETHODCALLTYPE SetHeadFile(LPCWSTR path) override;
  // The uin of InitHead and 0.
  HRESULT STDMETHODCALLTYPE GetHeadInfo(DWORD* uin, BYTE* flag) override;
  HRESULT STDMETHODCALLTYPE InitHead(DWORD uin, BYTE flag) override;
  // show (as a boolean): the gender head in place of the kept head file; cleared, the
  // kept file (none when empty).
  HRESULT STDMETHODCALLTYPE SetTraditionHead(BOOL show, BYTE gender) override;
  HRESULT STDMETHODCALLTYPE ShowPreventTag(BOOL on) override;
  // 40 looks as 20. 10: the mobile or web client's tags (none on the desktop), not grey;
  // 30, 50, 60, 70: the status's tags, not grey; any other: no tags, grey. With the tags
  // disabled only the grey look changes.
  HRESULT STDMETHODCALLTYPE SetHeadStatus(WORD status) override;
  HRESULT STDMETHODCALLTYPE EnableStatusTags(BOOL enable) override;

 private:
  ~CContactHead() override = default;
  ComPtr<IContactHead> InnerHead() const;
  void Repaint();

  DWORD m_uin = 0;
  BOOL m_statusTagsEnabled = TRUE;
  bool m_traditionHead = false;
  CRZStringW m_headFile;
};

// A new contact head (one reference), null when it cannot be made.
ComPtr<IContactHead> CreateContactHeadObject();
