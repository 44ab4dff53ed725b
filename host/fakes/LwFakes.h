// Fakes of the UI framework's objects the host makes through the plug-in core
// (platform/lw): the usage-report listener and the text style.
#pragma once

#include <string>
#include <vector>

#include "host/HostWorld.h"
#include "host/fakes/Fake.h"
#include "lw/LW.h"
#include "lw/ReportEvt.h"

namespace host {

// A usage-report listener keeping every id.
class CReportListenerFake : public CFake<ILWReportEvt> {
 public:
  CReportListenerFake() : CFake("CReportListenerFake") {}
  HRESULT STDMETHODCALLTYPE OnReport(LPCWSTR id) override {
    m_ids.push_back(id ? id : u"");
    return CFake::OnReport(id);
  }
  std::vector<std::u16string> m_ids;
};

// A report listener registered with world by the host itself; kept as the last one made.
CReportListenerFake* InstallReportListener(HostWorld& world);

// The host's plain message box: RunModal answers the button scripted with SetButton (1,
// OK, by default) and keeps the text it showed.
class CLWMessageBoxFake : public CFake<ILWMessageBox> {
 public:
  CLWMessageBoxFake() : CFake("CLWMessageBoxFake") {}
  void SetButton(LONG button) { m_button = button; }
  HRESULT STDMETHODCALLTYPE SetBoxText(LPCWSTR text) override {
    CFake::SetBoxText(text);
    m_text = text ? text : u"";
    return S_OK;
  }
  LONG STDMETHODCALLTYPE RunModal(HWND owner) override {
    CFake::RunModal(owner);
    m_owner = owner;
    return m_button;
  }
  const std::u16string& Text() const { return m_text; }
  HWND Owner() const { return m_owner; }

 private:
  LONG m_button = 1;
  std::u16string m_text;
  HWND m_owner = nullptr;
};

// The text style: AttachTo keeps the element it was given (not referenced: compared
// only); a null element is refused.
class CLWTextStyleFake : public CFake<ILWTextStyle> {
 public:
  CLWTextStyleFake() : CFake("CLWTextStyleFake") {}
  HRESULT STDMETHODCALLTYPE AttachTo(IUnknown* element) override {
    CFake::AttachTo(element);
    m_element = element;
    return element ? S_OK : E_INVALIDARG;
  }
  const void* AttachedElement() const { return m_element; }

 private:
  const void* m_element = nullptr;
};

// A listener of an element's events: keeps each event's id and a copy of its bag.
class CElementEventListenerFake : public CFake<ILWElementEventSink> {
 public:
  struct Event {
    LONG id = 0;
    ComPtr<IRZData> bag;  // a copy; null for none
  };
  CElementEventListenerFake() : CFake("CElementEventListenerFake") {}
  HRESULT STDMETHODCALLTYPE OnElementEvent(LONG id, ILWObject* element, IRZData* arg) override;
  std::vector<Event> events;
};
// A listener advised on element for the events first..last.
ComPtr<CElementEventListenerFake> ListenToEvents(IUnknown* element, LONG first, LONG last);

}  // namespace host
