// The world the publishing tests share.
//
// The world gets the core's publish and upload services as recording fakes, the
// verification prompt as a scripted fake (one object answers every creation), an online
// user who may send pictures, pictures that the core accepts, and bundle texts equal to
// their keys, so a report's text names the key it came from.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModuleWorldTest.h"

namespace publish_test {

// Records every OnDataCallback with a deep copy of its bag.
class CDataRecorder : public com::ComObject<IRZDataCallback> {
 public:
  struct Outcome {
    LONG code = 0;
    ComPtr<IRZData> bag;
    std::u16string Str(LPCWSTR key) const { return Util::Data::GetRZDataStr(bag.Get(), key).str(); }
    bool Has(LPCWSTR key) const { return bag && bag->HasField(key) == S_OK; }
  };
  HRESULT STDMETHODCALLTYPE OnDataCallback(LONG code, IRZData* bag) override {
    outcomes.push_back({code, host::CopyBag(bag)});
    return S_OK;
  }
  std::vector<Outcome> outcomes;
};

inline const char16_t* const kBundleKeys[] = {
    u"Zelvo_ImageSupport_ImageError_Format",
    u"Zelvo_ImageSupport_ImageError_TooBig",
    u"Zelvo_ImageSupport_ImageError_SizeNull",
    u"Zelvo_ImageSupport_ImageError_Quantity",
    u"Zelvo_ImageSupport_ImageError_Frequency",
    u"Zelvo_ImageSupport_ImageError_Repeat",
    u"Zelvo_ImageSupport_ImageError_Text2More",
    u"Zelvo_ImageSupport_ImageError_TimeOut",
    u"Zelvo_ImageSupport_ImageError_UploadFail",
    u"Zelvo_ImageSupport_ImageError_NoPermission",
    u"Zelvo_ImageSupport_ImageError_InputFail",
    u"Zelvo_SendFailure_NetWork",
    u"Zelvo_SendFailure_LawLess",
    u"Zelvo_PublishFailure_Block",
    u"Zelvo_SendFailure_SafeProblem",
    u"Zelvo_SendFailure_HighFrequency",
    u"Zelvo_SendFailure_RootDelete",
    u"Zelvo_SendFailure_Other",
    u"Zelvo_ShareImage_Error",
    u"Zelvo_ContactPanel_Tip",
};

class PublishWorldTest : public ModuleWorldTest {
 protected:
  void SetUp() override {
    ModuleWorldTest::SetUp();
    for (const char16_t* key : kBundleKeys) TrellisStandin::SetBundleString(World().PluginId() + u":" + key, key);
    World().RegisterService(PublishGuids::PublishService, static_cast<IZVPublishService*>(publisher.Get()));
    World().RegisterService(PublishGuids::ImageUploadService, static_cast<IZVImageUploadService*>(uploader.Get()));
    InstallPrompt();
    CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOnline);
    ZelvoStandin::SetAllowSendPic(TRUE);
    ZelvoStandin::SetDefaultImageState(1);
  }
  void TearDown() override {
    publisher.Reset();
    uploader.Reset();
    prompt.Reset();
    ModuleWorldTest::TearDown();
  }

  void InstallPrompt() {
    ComPtr<host::CVerifyCodePromptFake> fake = prompt;
    World().RegisterHostClass(PublishGuids::VerifyCodePrompt,
                              [fake](REFIID iid, void** out) { return fake->QueryInterface(iid, out); });
  }
  void RemovePrompt() { World().UnregisterHostClass(PublishGuids::VerifyCodePrompt); }

  ComPtr<host::CZVPublishServiceFake> publisher = com::MakeCom<host::CZVPublishServiceFake>();
  ComPtr<host::CZVImageUploadServiceFake> uploader = com::MakeCom<host::CZVImageUploadServiceFake>();
  ComPtr<host::CVerifyCodePromptFake> prompt = com::MakeCom<host::CVerifyCodePromptFake>();
};

}  // namespace publish_test
