#include "foundation/Paths.h"

#include <gtest/gtest.h>

#include "ModuleWorldTest.h"

namespace {

class PathsTest : public ModuleWorldTest {};

TEST_F(PathsTest, PrefixesCarryThePluginIdOfTheCore) {
  EXPECT_EQ(MakeResPath(), u"ZVMiscres:");
  EXPECT_EQ(MakeXtmlPath(), u"ZVMiscxtml:");
  EXPECT_EQ(MakeSysResPath(), u"sysres:");

  World().SetPluginId(u"Other");
  EXPECT_EQ(MakeResPath() + u"Zelvo\\ZVTitleIcon\\ZelvoIcon16.ico",
            u"Otherres:Zelvo\\ZVTitleIcon\\ZelvoIcon16.ico");
  EXPECT_EQ(MakeXtmlPath(), u"Otherxtml:");
}

TEST_F(PathsTest, WithoutACoreThePrefixesStandAlone) {
  World().SetNoCore(true);
  EXPECT_EQ(MakeResPath(), u"res:");
  EXPECT_EQ(MakeXtmlPath(), u"xtml:");
  EXPECT_EQ(MakeSysResPath(), u"sysres:");
}

TEST_F(PathsTest, BundleStringsAreLookedUpUnderThePluginId) {
  EXPECT_EQ(LoadBundleString(u"ChatBox_ZVChatSession_Title"), u"Zelvo private chat");
  EXPECT_TRUE(LoadBundleString(u"No_Such_Key").IsEmpty());
  EXPECT_TRUE(LoadBundleString(nullptr).IsEmpty());

  // Without a core only the bare key ":" + key is asked for.
  TrellisStandin::SetBundleString(u":Bare_Key", u"bare");
  World().SetNoCore(true);
  EXPECT_TRUE(LoadBundleString(u"ChatBox_ZVChatSession_Title").IsEmpty());
  EXPECT_EQ(LoadBundleString(u"Bare_Key"), u"bare");
}

TEST_F(PathsTest, ABundleStringOutlivesTheBundle) {
  CRZStringW text = LoadBundleString(u"ChatBox_ZVChatSession_Title");
  TrellisStandin::ClearBundle();
  TrellisStandin::ClearConfig();
  EXPECT_EQ(text, u"Zelvo private chat");
}

TEST_F(PathsTest, MakeRZBSTRCopiesItsText) {
  char16_t text[] = u"dwToUin";
  CRZBSTR key = MakeRZBSTR(text);
  text[0] = u'X';
  EXPECT_EQ(key.view(), u"dwToUin");
  EXPECT_EQ(SysStringLen(key), 7u);
  EXPECT_EQ(MakeRZBSTR(nullptr).Get(), nullptr);
}

}  // namespace
