// Fakes of the host services of the common library (platform/trellis): the numbered
// options, the per-user data store, the main panel's services.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "host/fakes/Fake.h"
#include "trellis/ExtPoint.h"
#include "trellis/HostServices.h"
#include "trellis/MainPanelExtPoints.h"
#include "trellis/RZCore.h"

namespace host {

// Numbered host options: a scripted value per (id, subId); others leave the caller's.
// A value the module writes (SetOptionValue) is kept like a scripted one.
class CHostOptionServiceFake : public CFake<IHostOptionService> {
 public:
  CHostOptionServiceFake() : CFake("CHostOptionServiceFake") {}
  void SetOption(DWORD id, DWORD subId, DWORD value) { m_options.push_back({id, subId, value}); }
  // The value of (id, subId), none when neither scripted nor written.
  std::optional<DWORD> Value(DWORD id, DWORD subId) const;
  HRESULT STDMETHODCALLTYPE QueryOption(DWORD id, DWORD subId, DWORD* value) override;
  HRESULT STDMETHODCALLTYPE SetOptionValue(DWORD id, DWORD subId, DWORD value) override;

 private:
  struct Option {
    DWORD id, subId, value;
  };
  std::vector<Option> m_options;
};

// The host's extension states: IsExtensionShown answers what SetShown scripted (FALSE).
class CExtensionStateServiceFake : public CFake<IExtensionStateService> {
 public:
  void SetShown(BOOL shown) { m_shown = shown; }
  HRESULT STDMETHODCALLTYPE IsExtensionShown(GUID point, GUID extension, BOOL* shown) override {
    CFake::IsExtensionShown(point, extension, shown);
    if (!shown) return E_INVALIDARG;
    *shown = m_shown;
    return S_OK;
  }

 private:
  BOOL m_shown = FALSE;
};

// The per-user data store: sections, records and entries kept in memory. Opening a
// section or a record makes it; an entry is made by CreateEntry only. Entries are the
// store's own bags, handed out as kept, so what the caller sets in one is stored.
class CUserDataStoreFake : public CFake<IUserDataStore> {
 public:
  // (section, record, entry)
  using EntryKey = std::tuple<std::u16string, std::u16string, std::u16string>;
  using Entries = std::map<EntryKey, ComPtr<IRZData>>;

  CUserDataStoreFake();
  HRESULT STDMETHODCALLTYPE OpenSection(LPCWSTR name, DWORD flags, DWORD capacity, IUserDataRecordSet** out) override;

  // The stored bag of an entry (not a copy), null when there is none.
  IRZData* Entry(const std::u16string& section, const std::u16string& record, const std::u16string& entry) const;
  // Stores a copy of bag as the entry.
  void SetEntry(const std::u16string& section, const std::u16string& record, const std::u16string& entry, IRZData* bag);
  void DropModuleObjects() override { m_entries->clear(); }

 private:
  std::shared_ptr<Entries> m_entries = std::make_shared<Entries>();
};

// The main panel and the state of its microblog page (m_first, m_second: the values the
// service writes; unset, the caller's presets stay).
using CMainPanelServiceFake = CFake<IMainPanelService>;
class CMainPanelPageServiceFake : public CFake<IMainPanelPageService> {
 public:
  CMainPanelPageServiceFake() : CFake("CMainPanelPageServiceFake") {}
  HRESULT STDMETHODCALLTYPE GetPageState(DWORD* first, DWORD* second) override;
  std::optional<DWORD> m_first, m_second;
};

// A caller's callback key: keeps every call with a copy of its bag.
class CCallbackKeyFake : public CFake<IRZCallbackKey> {
 public:
  struct Call {
    LONG code = 0;
    DWORD key = 0;
    ComPtr<IRZData> bag;  // a copy; null for none
  };
  CCallbackKeyFake() : CFake("CCallbackKeyFake") {}
  HRESULT STDMETHODCALLTYPE OnCallback(LONG code, DWORD key, IRZData* bag) override;
  std::vector<Call> calls;
};

}  // namespace host
