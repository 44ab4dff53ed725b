/*
 * Answers option, user-data, panel-page and callback calls from memory. Each override first passes
 * the call to CFake, then gives its own answer. For user data, a section hands out records and a
 * record hands out entry bags; the store and these objects share one entry map, so a change made
 * through one is seen by the others.
 */
#include "host/fakes/TrellisFakes.h"

#include "host/HostKit.h"

namespace host {

std::optional<DWORD> CHostOptionServiceFake::Value(DWORD id, DWORD subId) const {
  std::optional<DWORD> value;
  // The scan goes on to the end because options are appended, not replaced: the last match wins.
  // After 1 and then 2 are set for the same pair, the result is 2.
  for (const Option& o : m_options)
    if (o.id == id && o.subId == subId) value = o.value;
  return value;
}

HRESULT CHostOptionServiceFake::QueryOption(DWORD id, DWORD subId, DWORD* value) {
  CFake::QueryOption(id, subId, value);
  if (!value) return E_INVALIDARG;
  // An option that was not set leaves the caller's preset in place, and the call still succeeds.
  if (std::optional<DWORD> kept = Value(id, subId)) *value = *kept;
  return S_OK;
}

HRESULT CHostOptionServiceFake::SetOptionValue(DWORD id, DWORD subId, DWORD value) {
  CFake::SetOptionValue(id, subId, value);
  SetOption(id, subId, value);
  return S_OK;
}

namespace {

using Entries = CUserDataStoreFake::Entries;

std::u16string Name(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

class CUserDataRecordFake : public CFake<IUserDataRecord> {
 public:
  CUserDataRecordFake(std::shared_ptr<Entries> entries, std::u16string section, std::u16string record)
      : CFake("CUserDataRecordFake"),
        m_entries(std::move(entries)),
        m_section(std::move(section)),
        m_record(std::move(record)) {}

  HRESULT STDMETHODCALLTYPE CreateEntry(LPCWSTR name, IRZData** out) override {
    CFake::CreateEntry(name, out);
    if (!out || !name) return E_INVALIDARG;
    // The reference is to the map's own slot: an existing entry keeps its bag and contents, and a
    // new bag is stored as soon as it is made.
    ComPtr<IRZData>& bag = (*m_entries)[{m_section, m_record, name}];
    if (!bag && !Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
    return HandOut(bag, out);
  }
  HRESULT STDMETHODCALLTYPE OpenEntry(LPCWSTR name, IRZData** out) override {
    CFake::OpenEntry(name, out);
    if (!out || !name) return E_INVALIDARG;
    // Uses find rather than operator[] so that a failed open does not add an entry.
    auto it = m_entries->find({m_section, m_record, name});
    return it == m_entries->end() ? E_FAIL : HandOut(it->second, out);
  }

 private:
  std::shared_ptr<Entries> m_entries;
  std::u16string m_section, m_record;
};

class CUserDataRecordSetFake : public CFake<IUserDataRecordSet> {
 public:
  CUserDataRecordSetFake(std::shared_ptr<Entries> entries, std::u16string section)
      : CFake("CUserDataRecordSetFake"), m_entries(std::move(entries)), m_section(std::move(section)) {}

  HRESULT STDMETHODCALLTYPE OpenRecord(LPCWSTR name, IUserDataRecord** out) override {
    CFake::OpenRecord(name, out);
    if (!out || !name) return E_INVALIDARG;
    // Nothing is stored for the record itself. Its name only becomes part of the entry key, so any
    // non-null name opens.
    return HandOut(com::MakeCom<CUserDataRecordFake>(m_entries, m_section, Name(name)), out);
  }

 private:
  std::shared_ptr<Entries> m_entries;
  std::u16string m_section;
};

}  // namespace

CUserDataStoreFake::CUserDataStoreFake() : CFake("CUserDataStoreFake") {}

HRESULT CUserDataStoreFake::OpenSection(LPCWSTR name, DWORD flags, DWORD capacity, IUserDataRecordSet** out) {
  CFake::OpenSection(name, flags, capacity, out);
  if (!out || !name) return E_INVALIDARG;
  return HandOut(com::MakeCom<CUserDataRecordSetFake>(m_entries, Name(name)), out);
}

IRZData* CUserDataStoreFake::Entry(const std::u16string& section, const std::u16string& record,
                                   const std::u16string& entry) const {
  auto it = m_entries->find({section, record, entry});
  return it == m_entries->end() ? nullptr : it->second.Get();
}

void CUserDataStoreFake::SetEntry(const std::u16string& section, const std::u16string& record,
                                  const std::u16string& entry, IRZData* bag) {
  ComPtr<IRZData> copy;
  // The store gets its own copy, so later changes to the test's bag do not reach it. With a null
  // bag or a failed copy, the entry stays as it was.
  if (!bag || !Util::Data::CreateRZData(copy.ReleaseAndGetAddressOf()) || FAILED(bag->CopyTo(copy.Get()))) return;
  (*m_entries)[{section, record, entry}] = copy;
}

HRESULT CMainPanelPageServiceFake::GetPageState(DWORD* first, DWORD* second) {
  CFake::GetPageState(first, second);
  if (!first || !second) return E_INVALIDARG;
  // The two values are independent: one can be scripted while the other keeps the caller's preset.
  if (m_first) *first = *m_first;
  if (m_second) *second = *m_second;
  return S_OK;
}

HRESULT CCallbackKeyFake::OnCallback(LONG code, DWORD key, IRZData* bag) {
  CFake::OnCallback(code, key, bag);
  calls.push_back({code, key, CopyBag(bag)});
  return S_OK;
}

}  // namespace host
