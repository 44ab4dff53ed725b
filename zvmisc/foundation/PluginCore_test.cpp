#include "foundation/PluginCore.h"

#include <gtest/gtest.h>

#include "ModuleWorldTest.h"
#include "foundation/RegisteredObjects.h"
#include "foundation/ServerTime.h"
#include "foundation/ZVComObject.h"
#include "lw/ReportEvt.h"
#include "trellis/HostServices.h"

namespace {

class CReportListener : public com::ComObject<ILWReportEvt> {
 public:
  HRESULT STDMETHODCALLTYPE OnReport(LPCWSTR id) override {
    ids.emplace_back(id);
    if (onReport) onReport();
    return S_OK;
  }
  std::vector<std::u16string> ids;
  std::function<void()> onReport;
};

// Answers option 12 with 1 and option 520 with one byte, leaving the rest of the value.
class COptionService : public host::CFake<IHostOptionService> {
 public:
  COptionService() : CFake("COptionService") {}
  HRESULT STDMETHODCALLTYPE QueryOption(DWORD id, DWORD, DWORD* value) override {
    if (id == 12) *value = 1;
    if (id == 520) *reinterpret_cast<BYTE*>(value) = 0x7;
    return id == 12 || id == 520 ? S_OK : E_FAIL;
  }
};

class PluginCoreTest : public ModuleWorldTest {};

TEST_F(PluginCoreTest, WithoutACoreEveryAccessFailsAndLeavesOutNull) {
  World().SetNoCore(true);
  // Preset, so a call that leaves the out-pointer alone shows.
  void* const unset = reinterpret_cast<void*>(0x1);
  void* out = unset;
  EXPECT_FALSE(CoreGetObject(HostGuids::HostOptionService, &out));
  EXPECT_EQ(out, nullptr);
  out = unset;
  EXPECT_FALSE(CoreCreateObject(HostGuids::RZDataClass, HostGuids::RZDataClass, &out));
  EXPECT_EQ(out, nullptr);
  out = unset;
  EXPECT_FALSE(CoreQueryObject(IID_OF(ILWReportEvt), &out));
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(CoreRegisterObject(IID_OF(ILWReportEvt), GUID_NULL, nullptr, nullptr));
  EXPECT_FALSE(CoreSetExtensionState(GUID_NULL, GUID_NULL, u"default", nullptr));
  EXPECT_TRUE(GetPluginId().IsEmpty());
  DWORD value = 5;
  EXPECT_EQ(QueryHostOption(12, 0, &value), E_FAIL);
  EXPECT_EQ(value, 5u);
  OnReport(u"0x8001f0e");  // reaches nobody, silently
}

TEST_F(PluginCoreTest, WithACore) {
  ComPtr<IRZData> bag;
  ASSERT_TRUE(CoreCreateRZData(bag.ReleaseAndGetAddressOf()));
  EXPECT_TRUE(bag);
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_FALSE(CoreGetObject(MakeGuid("01234567-89AB-CDEF-0123-456789ABCDEF"), &out)) << "unregistered GUID";
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(CoreGetObject(HostGuids::HostOptionService, nullptr));
  EXPECT_EQ(GetPluginId(), u"ZVMisc");

  auto options = com::MakeCom<COptionService>();
  World().RegisterService(HostGuids::HostOptionService, static_cast<IHostOptionService*>(options.Get()));
  DWORD value = 0;
  EXPECT_EQ(QueryHostOption(12, 0, &value), S_OK);
  EXPECT_EQ(value, 1u);
  DWORD preset = 0xAB00;
  EXPECT_EQ(QueryHostOption(520, 0, &preset), S_OK);
  EXPECT_EQ(preset, 0xAB07u) << "a one-byte option writes one byte";
  EXPECT_EQ(QueryHostOption(12, 0, nullptr), E_INVALIDARG);

  // A byte option read as a byte: whatever the service writes, the byte is its value.
  BYTE byte = 0xEE;
  EXPECT_EQ(QueryHostOptionByte(520, 0, &byte), S_OK);
  EXPECT_EQ(byte, 0x07);
  byte = 0x3C;
  EXPECT_EQ(QueryHostOptionByte(99, 0, &byte), E_FAIL);
  EXPECT_EQ(byte, 0x3C) << "nothing written keeps the preset";
  EXPECT_EQ(QueryHostOptionByte(520, 0, nullptr), E_INVALIDARG);
}

TEST_F(PluginCoreTest, UserDataEntriesAreTheStoresOwnBags) {
  ComPtr<IRZData> entry;
  EXPECT_FALSE(OpenUserDataEntry(u"HotKey_Config", u"HotKey", u"Zelvo", TRUE, entry.ReleaseAndGetAddressOf()))
      << "no store";
  auto* store = World().InstallFakeService<host::CUserDataStoreFake>(HostGuids::UserDataStore);
  EXPECT_FALSE(OpenUserDataEntry(u"HotKey_Config", u"HotKey", u"Zelvo", FALSE, entry.ReleaseAndGetAddressOf()))
      << "opening does not make a missing entry";
  EXPECT_FALSE(entry);
  ASSERT_TRUE(OpenUserDataEntry(u"HotKey_Config", u"HotKey", u"Zelvo", TRUE, entry.ReleaseAndGetAddressOf()));
  entry->SetDWord(u"dwVKey", 84);
  ComPtr<IRZData> again;
  ASSERT_TRUE(OpenUserDataEntry(u"HotKey_Config", u"HotKey", u"Zelvo", FALSE, again.ReleaseAndGetAddressOf()));
  EXPECT_EQ(host::DWordOf(again.Get(), u"dwVKey"), 84u);
  EXPECT_EQ(host::DWordOf(store->Entry(u"HotKey_Config", u"HotKey", u"Zelvo"), u"dwVKey"), 84u);
  EXPECT_FALSE(OpenUserDataEntry(u"HotKey_Config", u"Other", u"Zelvo", FALSE, again.ReleaseAndGetAddressOf()));
  EXPECT_EQ(store->Calls().front().args, "HotKey_Config, 0, 64") << "the section is opened with 0 and 64";
  EXPECT_FALSE(OpenUserDataEntry(u"HotKey_Config", u"HotKey", u"Zelvo", TRUE, nullptr));
}

TEST_F(PluginCoreTest, ServerTimeIsTheRegulatedTime) {
  EXPECT_EQ(GetServerTime(), 0u);
  TrellisStandin::SetRegulatedTime(0x1'2345'6789ull);
  EXPECT_EQ(GetServerTime(), 0x1'2345'6789ull);
}

TEST_F(PluginCoreTest, BroadcastReachesEveryListenerInOrderUnderTheMethodKey) {
  EXPECT_EQ(MethodKeyOf(u"OnReport(L\"0x8001f0e\")"), u"OnReport");
  EXPECT_EQ(MethodKeyOf(u"OnEvent(dwUin,ChatFrame::CF_GetUpdateContent, pExtraInfo)"), u"OnEvent");

  auto first = com::MakeCom<CReportListener>();
  auto second = com::MakeCom<CReportListener>();
  World().Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(first.Get()));
  World().Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(second.Get()));
  // A listener that leaves during the broadcast does not stop it.
  first->onReport = [&] { World().Unregister(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(second.Get())); };
  OnReport(u"0x8001f0e");
  EXPECT_EQ(first->ids, std::vector<std::u16string>{u"0x8001f0e"});
  EXPECT_EQ(second->ids, std::vector<std::u16string>{u"0x8001f0e"});
  World().Unregister(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(first.Get()));
}

TEST_F(PluginCoreTest, RegistrationsThatDoNotAnswerTheInterfaceAreSkipped) {
  auto stranger = com::MakeCom<COptionService>();
  auto listener = com::MakeCom<CReportListener>();
  World().Register(IID_OF(ILWReportEvt), static_cast<IHostOptionService*>(stranger.Get()));
  World().Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(listener.Get()));
  auto found = EnumRegisteredObjects<ILWReportEvt>(u"OnReport");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Get(), static_cast<ILWReportEvt*>(listener.Get()));
  found.clear();
  World().Unregister(IID_OF(ILWReportEvt), static_cast<IHostOptionService*>(stranger.Get()));
  World().Unregister(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(listener.Get()));
}

TEST_F(PluginCoreTest, ModuleRegistrationsAreCountedUntilWithdrawn) {
  auto listener = com::MakeCom<CReportListener>();
  IUnknown* object = static_cast<ILWReportEvt*>(listener.Get());
  ASSERT_TRUE(CoreRegisterObject(IID_OF(ILWReportEvt), GUID_NULL, nullptr, object));
  EXPECT_EQ(World().ModuleRegistrations().size(), 1u);
  ASSERT_TRUE(CoreUnregisterObject(IID_OF(ILWReportEvt), object));
  EXPECT_TRUE(World().ModuleRegistrations().empty());
}

}  // namespace
