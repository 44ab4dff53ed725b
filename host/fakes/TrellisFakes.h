// Fakes of the host services of the common library (platform/trellis).
#pragma once

#include <vector>

#include "host/fakes/Fake.h"
#include "trellis/HostServices.h"

namespace host {

// Numbered host options: a scripted value per (id, subId); others leave the caller's.
class CHostOptionServiceFake : public CFake<IHostOptionService> {
 public:
  CHostOptionServiceFake() : CFake("CHostOptionServiceFake") {}
  void SetOption(DWORD id, DWORD subId, DWORD value) { m_options.push_back({id, subId, value}); }
  HRESULT STDMETHODCALLTYPE QueryOption(DWORD id, DWORD subId, DWORD* value) override;

 private:
  struct Option {
    DWORD id, subId, value;
  };
  std::vector<Option> m_options;
};

}  // namespace host
