// A callback key for tests: keeps every outcome a client-server job or a core service
// reports to it, in order.
#pragma once

#include <vector>

#include "com/Com.h"
#include "trellis/RZCore.h"

class CReplyRecorder : public com::ComObject<IRZCallbackKey> {
 public:
  struct Outcome {
    LONG code = 0;
    DWORD key = 0;
    ComPtr<IRZData> bag;
  };
  HRESULT STDMETHODCALLTYPE OnCallback(LONG code, DWORD key, IRZData* bag) override {
    outcomes.push_back({code, key, bag});
    return S_OK;
  }
  std::vector<Outcome> outcomes;
};
