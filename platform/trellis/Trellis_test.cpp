#include "trellis/Trellis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/TempFolder.h"
#include "standin/UiLoop.h"
#include "trellis/FS.h"
#include "trellis/RZLog.h"
#include "trellis/standin/TrellisStandin.h"

namespace {

class TrellisTest : public ::testing::Test {
 protected:
  void SetUp() override { TrellisStandin::Reset(); }
  void TearDown() override {
    TrellisStandin::Reset();
    if (!m_temp.empty()) std::filesystem::remove_all(m_temp);
  }
  // Makes the folder on the first call and returns the same path afterwards. The log test relies
  // on this: it calls once to set the root and again to find the file written there.
  std::string TempDir() {
    if (m_temp.empty()) {
      m_temp = host::MakeTempFolder("trellis_test");
    }
    return m_temp;
  }

 private:
  std::string m_temp;
};

// Returns the bag of the document node, not of the root element, so callers go on with Child(doc,
// tag). A failed parse only records a failure here, since ASSERT cannot be used in a function that
// returns a value; callers therefore check the bag before using it.
ComPtr<IRZData> Parse(std::u16string_view xml) {
  ComPtr<IRZData> bag;
  EXPECT_TRUE(Util::Convert::ConvertXMLStrToRZData(xml, bag.ReleaseAndGetAddressOf()));
  return bag;
}

// True only when the conversion both fails and sets the out pointer to null.
bool Refused(std::u16string_view xml) {
  // The junk value makes the null check meaningful: starting from null would hide a converter that
  // leaves the pointer untouched. Release is called on the pointer only after a reported success.
  IRZData* bag = reinterpret_cast<IRZData*>(1);
  bool ok = Util::Convert::ConvertXMLStrToRZData(xml, &bag);
  if (ok && bag) bag->Release();
  return !ok && bag == nullptr;
}

// bag must not be null. In a nested call such as Child(Child(a, x).Get(), y) the inner ComPtr
// lives until the end of the full expression, so the raw pointer stays valid during the outer
// call.
ComPtr<IRZData> Child(IRZData* bag, LPCWSTR name) {
  ComPtr<IRZData> child;
  EXPECT_EQ(bag->GetData(name, child.ReleaseAndGetAddressOf()), S_OK);
  return child;
}

// An element without children has this array too, so a missing one counts as a failure and not as
// an empty list.
ComPtr<IRZArray> Children(IRZData* bag) {
  ComPtr<IRZArray> children;
  EXPECT_EQ(bag->GetArray(u"#children", children.ReleaseAndGetAddressOf()), S_OK);
  return children;
}

// Stands in for the logging call of real code. file and func are fixed, so the expected log lines
// depend only on level, line, tag and text.
void WriteLog(LONG level, DWORD line, LPCWSTR tag, LPCWSTR format, ...) {
  RZLogRecord record{};
  record.reserved = 0xCDCDCDCD;  // garbage the writer must not rely on
  record.level = level;
  record.line = line;
  record.file = u"file";
  record.func = u"func";
  va_list args;
  va_start(args, format);
  RZLog_DoRZLogVW(&record, tag, format, args);
  va_end(args);
}

TEST_F(TrellisTest, XmlBagShape) {
  // The byte-order mark has to be skipped and &amp; decoded. The text of Note is joined from three
  // pieces, the plain a, the CDATA section <b> and one character reference, which gives a single
  // #text.
  auto doc = Parse(
      u"\ufeff<?xml version='1.0'?><CSC><MsgTail ver='2'><Item text='first &amp; best'/><Other/>"
      u"<Item text='second'/></MsgTail><Note>a<![CDATA[<b>]]>&#x4e2d;</Note></CSC>");
  ASSERT_TRUE(doc);
  auto csc = Child(doc.Get(), u"CSC");
  EXPECT_EQ(Util::Data::GetRZDataStr(csc.Get(), u"#name"), u"CSC");
  auto tail = Child(csc.Get(), u"MsgTail");
  EXPECT_EQ(Util::Data::GetRZDataStr(tail.Get(), u"ver"), u"2");
  // MsgTail holds only elements, so #text is left out instead of being stored empty; HasField
  // answers S_FALSE for that.
  EXPECT_EQ(tail->HasField(u"#text"), S_FALSE);
  // The tag field holds the first child of that tag; #children holds all, in order.
  EXPECT_EQ(Util::Data::GetRZDataStr(Child(tail.Get(), u"Item").Get(), u"text"), u"first & best");
  auto items = Children(tail.Get());
  DWORD count = 0;
  items->GetCount(&count);
  // The children are Item, Other, Item. Index 2 is thus the second Item, which the Item field
  // cannot reach because it holds the first.
  ASSERT_EQ(count, 3u);
  ComPtr<IRZData> third;
  items->GetData(2, third.ReleaseAndGetAddressOf());
  EXPECT_EQ(Util::Data::GetRZDataStr(third.Get(), u"text"), u"second");
  EXPECT_EQ(Util::Data::GetRZDataStr(Child(csc.Get(), u"Note").Get(), u"#text"), u"a<b>\u4e2d");
  // An element without children still has an empty #children.
  auto other = Child(tail.Get(), u"Other");
  Children(other.Get())->GetCount(&count);
  EXPECT_EQ(count, 0u);
}

TEST_F(TrellisTest, XmlRefusesDoctypesMalformedInputAndExcess) {
  EXPECT_TRUE(Refused(u"<!DOCTYPE a [<!ENTITY x 'boom'>]><a>&x;</a>"));
  EXPECT_TRUE(Refused(u"<!DOCTYPE a SYSTEM 'file:///etc/passwd'><a/>"));
  EXPECT_TRUE(Refused(u"<a><b></a>"));
  EXPECT_TRUE(Refused(u""));
  EXPECT_TRUE(Refused(u"just text"));
  // A null out pointer is answered with false, even for well-formed XML.
  EXPECT_FALSE(Util::Convert::ConvertXMLStrToRZData(u"<a/>", nullptr));

  // An undeclared entity is never expanded: it stays literal text.
  auto doc = Parse(u"<a t='&unknown;'/>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(Util::Data::GetRZDataStr(Child(doc.Get(), u"a").Get(), u"t"), u"&unknown;");

  // Builds depth elements, each inside the one before, to probe both sides of the nesting limit:
  // 256 passes and 257 is refused.
  auto nested = [](int depth) {
    std::u16string xml;
    for (int i = 0; i < depth; ++i) xml += u"<n>";
    for (int i = 0; i < depth; ++i) xml += u"</n>";
    return xml;
  };
  EXPECT_TRUE(Parse(nested(256)));
  EXPECT_TRUE(Refused(nested(257)));

  const std::u16string open = u"<a t='", close = u"'/>";
  // Pads the attribute until the whole document, markup included, is exactly 4 MiB: 4194304 bytes
  // less 6 for open and 3 for close leaves 4194295 characters.
  std::u16string atLimit = open + std::u16string((4u << 20) - open.size() - close.size(), u'x') + close;
  EXPECT_TRUE(Parse(atLimit));
  // insert changes atLimit in place and returns it, so this document is one byte over the cap.
  EXPECT_TRUE(Refused(atLimit.insert(open.size(), u"x")));
  // The limit is on the UTF-8 size: 1.5 Mi three-byte characters are 4.5 MiB.
  EXPECT_TRUE(Refused(open + std::u16string(3u << 19, u'\u4e2d') + close));
}

// As many distinct child tags, or attributes, as the size cap allows: each becomes a
// field of one bag, so a bag that looked its fields up one by one took minutes here.
TEST_F(TrellisTest, XmlOfAsManyDistinctNamesAsTheCapAllowsConverts) {
  for (const bool attributes : {false, true}) {
    SCOPED_TRACE(attributes ? "attributes" : "child tags");
    auto nameOf = [&](std::size_t i) { return (attributes ? u"a" : u"t") + Util::Convert::Utf8ToUtf16(std::to_string(i)).str(); };
    auto itemOf = [&](std::size_t i) { return attributes ? u" " + nameOf(i) + u"=''" : u"<" + nameOf(i) + u"/>"; };
    const std::u16string close = attributes ? u"/>" : u"</r>";
    std::u16string xml = attributes ? u"<r" : u"<r>";
    std::size_t count = 0;
    // item is the one for index count and is not yet in xml. The loop stops when it no longer fits
    // together with the closing markup, so count ends as the number of items added.
    for (std::u16string item = itemOf(0); xml.size() + item.size() + close.size() <= (4u << 20); item = itemOf(++count))
      xml += item;
    xml += close;
    // Guards the test itself against becoming too small. A child such as <t100000/> takes 10
    // bytes, so 4 MiB has room for more than 400000 of them.
    ASSERT_GT(count, 300000u);
    auto doc = Parse(xml);
    ASSERT_TRUE(doc);
    auto root = Child(doc.Get(), u"r");
    DWORD fields = 0;
    root->GetFieldCount(&fields);
    EXPECT_EQ(fields, count + 2);  // with "#name" and "#children"
    // Attributes come first, then "#name", then the child tags: in document order.
    CRZBSTR name;
    // Attributes start at index 0, so the last one is at count - 1. With child tags, "#name" takes
    // index 0 and moves the last one to count.
    ASSERT_EQ(root->GetFieldName(static_cast<DWORD>(attributes ? count - 1 : count), &name), S_OK);
    EXPECT_EQ(name.view(), nameOf(count - 1));
    EXPECT_EQ(root->HasField(nameOf(count / 2).c_str()), S_OK);
  }
}

TEST_F(TrellisTest, BundleTextsAreOwnedByTheBundleAndSurviveReplacement) {
  EXPECT_EQ(RZStringBundle::LoadStringW(u"plug:Missing"), nullptr);
  EXPECT_EQ(RZStringBundle::LoadStringW(nullptr), nullptr);
  TrellisStandin::SetBundleString(u"plug:ChatBox_ZVChatSession_Title", u"Chat");
  LPCWSTR first = RZStringBundle::LoadStringW(u"plug:ChatBox_ZVChatSession_Title");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::u16string_view(first), u"Chat");
  // Callers hold a bare pointer and cannot keep the text alive themselves, so replacing a text
  // must leave the old one readable.
  TrellisStandin::SetBundleString(u"plug:ChatBox_ZVChatSession_Title", u"Chat 2");
  EXPECT_EQ(std::u16string_view(first), u"Chat");  // still readable
  EXPECT_EQ(std::u16string_view(RZStringBundle::LoadStringW(u"plug:ChatBox_ZVChatSession_Title")), u"Chat 2");
  TrellisStandin::Reset();
  EXPECT_EQ(RZStringBundle::LoadStringW(u"plug:ChatBox_ZVChatSession_Title"), nullptr);
}

TEST_F(TrellisTest, ConfigBagsAreHandedOutAsDeepCopies) {
  ComPtr<IRZData> cfg, size;
  Util::Data::CreateRZData(cfg.ReleaseAndGetAddressOf());
  Util::Data::CreateRZData(size.ReleaseAndGetAddressOf());
  size->SetDWord(u"dwWidth", 500);
  cfg->SetData(u"size", size.Get());
  cfg->SetStr(u"strName", u"aio");
  ASSERT_TRUE(TrellisStandin::SetConfigFieldData(u"TempChatAIOCfg", u"platform", cfg.Get()));
  size->SetDWord(u"dwWidth", 1);  // the host's later changes do not reach the stored copy

  // The second round proves the copy is deep: the first round wrote 7 into the nested bag, yet the
  // width must read 500 again.
  for (int round = 0; round < 2; ++round) {
    ComPtr<IRZData> got;
    ASSERT_TRUE(ModuleConfig::GetConfigFieldData(u"TempChatAIOCfg", u"platform", got.ReleaseAndGetAddressOf()));
    ComPtr<IRZData> gotSize;
    ASSERT_EQ(got->GetData(u"size", gotSize.ReleaseAndGetAddressOf()), S_OK);
    DWORD width = 0;
    gotSize->GetDWord(u"dwWidth", &width);
    EXPECT_EQ(width, 500u) << round;
    // A caller's changes stay in its copy.
    gotSize->SetDWord(u"dwWidth", 7);
    got->RemoveField(u"strName");
  }
  IRZData* none = reinterpret_cast<IRZData*>(1);
  EXPECT_FALSE(ModuleConfig::GetConfigFieldData(u"TempChatAIOCfg", u"other", &none));
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(ModuleConfig::GetConfigFieldData(u"TempChatAIOCfg", u"platform", nullptr));
}

TEST_F(TrellisTest, DeadQueueRunsByOrderThenQueuingOrderOnce) {
  // The queued functions refer to this vector, so none may stay queued when the test ends; the
  // last Reset sees to that.
  std::vector<std::string> ran;
  Util::Misc::AddToDeadQueue([&] { ran.push_back("102a"); }, 102);
  Util::Misc::AddToDeadQueue([&] { ran.push_back("5"); }, 5);
  Util::Misc::AddToDeadQueue(
      [&] {
        // Queues a function while the queue is running. Its order 1 is lower than those already
        // run, but it can only come after 102b, and the same RunDeadQueue call must still run it.
        ran.push_back("102b");
        Util::Misc::AddToDeadQueue([&] { ran.push_back("late"); }, 1);
      },
      102);
  EXPECT_EQ(TrellisStandin::DeadQueueSize(), 3u);
  TrellisStandin::RunDeadQueue();
  EXPECT_EQ(ran, (std::vector<std::string>{"5", "102a", "102b", "late"}));
  TrellisStandin::RunDeadQueue();
  EXPECT_EQ(ran.size(), 4u);

  // Reset drops what is queued without running it.
  Util::Misc::AddToDeadQueue([&] { ran.push_back("dropped"); }, 1);
  TrellisStandin::Reset();
  TrellisStandin::RunDeadQueue();
  EXPECT_EQ(ran.size(), 4u);
}

TEST_F(TrellisTest, TimesComeFromTheHostAndTheLoopClock) {
  EXPECT_EQ(Util::Time::GetRegulatedTime(), 0u);
  TrellisStandin::SetRegulatedTime(1700000000);
  EXPECT_EQ(Util::Time::GetRegulatedTime(), 1700000000u);
  Standin::ResetUiLoop();
  // The tick count follows the loop's clock, so it reads 1234 without any real waiting. The reset
  // afterwards keeps that time from later tests.
  Standin::UiLoop::Current().Advance(1234);
  EXPECT_EQ(Util::Time::GetTickCount(), 1234u);
  Standin::ResetUiLoop();
}

TEST_F(TrellisTest, LogKeepsEntriesAndWritesOneLinePerEntry) {
  WriteLog(3, 120, u"ZelvoChatMsgTail", u"%s", u"\u89e3\u6790CSC\u5931\u8d251");
  EXPECT_EQ(TrellisStandin::LogLines().size(), 1u);  // no root: kept, no file
  // Entries reach the file only from here on. The one logged before stays in memory, which is why
  // LogLines has three entries and the file two lines.
  TrellisStandin::SetStorageRoot(TempDir());
  // The line feed stays as it is in memory but is written to the file as a backslash and an n, so
  // one entry cannot pass for two lines.
  WriteLog(2, 7, u"ZVMsg", u"CZVChatSession::OnReply code=%d\nforged line", -3);
  // A null tag and a null format are both accepted and give empty text.
  WriteLog(3, 8, nullptr, nullptr);
  auto lines = TrellisStandin::LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, 3);
  EXPECT_EQ(lines[0].line, 120u);
  EXPECT_EQ(lines[0].tag, u"ZelvoChatMsgTail");
  EXPECT_EQ(lines[0].text, u"\u89e3\u6790CSC\u5931\u8d251");
  EXPECT_EQ(lines[1].text, u"CZVChatSession::OnReply code=-3\nforged line");
  EXPECT_EQ(lines[1].file, u"file");

  std::ifstream file(TempDir() + "/zvmisc.log", std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  EXPECT_EQ(content.str(),
            "2 7 file func [ZVMsg] CZVChatSession::OnReply code=-3\\nforged line\n"
            "3 8 file func [] \n");
  TrellisStandin::ClearLog();
  EXPECT_TRUE(TrellisStandin::LogLines().empty());
}

TEST(XmlContentPrefixTest, EscapesTheFiveMarkupCharactersAndNothingElse) {
  EXPECT_EQ(Util::Convert::XmlContentPrefix(u"a<b>&\"c\" 'd' 中\n").str(),
            u"a&lt;b&gt;&amp;&quot;c&quot; &apos;d&apos; 中\n");
  EXPECT_EQ(Util::Convert::XmlContentPrefix(u"").str(), u"");
}

TEST_F(TrellisTest, FileDigestsAreMd5AsHexText) {
  TrellisStandin::SetStorageRoot(TempDir());
  TrellisStandin::AddDefaultStorages();
  struct Case {
    std::string content;
    const char16_t* md5;
  } cases[] = {
      {"", u"d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", u"900150983cd24fb0d6963f7d28e17f72"},
      // More than one read of the file: a million 'a's.
      {std::string(1000000, 'a'), u"7707d6ae4e027c70eea2a935c2296f21"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(FS::WriteWholeFile(u"UserSysTemp:f.bin", c.content.data(), c.content.size()));
    BYTE digest[16] = {};
    ASSERT_TRUE(Util::FS::GetFileHash(u"UserSysTemp:f.bin", digest, sizeof digest));
    EXPECT_EQ(Util::Encode::Encode16(digest, sizeof digest), c.md5);
  }
  BYTE digest[16] = {};
  // One byte short of a digest: the call must refuse and not write a shortened one.
  EXPECT_FALSE(Util::FS::GetFileHash(u"UserSysTemp:f.bin", digest, 15));
  EXPECT_FALSE(Util::FS::GetFileHash(u"UserSysTemp:none.bin", digest, 16));
  EXPECT_FALSE(Util::FS::GetFileHash(nullptr, digest, 16));
  // 0x00 and 0x0F show that leading zero digits are kept, 0xA0 and 0xFF that letters come out in
  // lower case.
  const BYTE some[] = {0x00, 0x0F, 0xA0, 0xFF};
  EXPECT_EQ(Util::Encode::Encode16(some, 4), u"000fa0ff");
  EXPECT_EQ(Util::Encode::Encode16(nullptr, 4), u"");
}

TEST_F(TrellisTest, XmlFilesConvertUnderTheTextsRulesAndCap) {
  TrellisStandin::SetStorageRoot(TempDir());
  TrellisStandin::AddDefaultStorages();
  // ASSERT_TRUE returns from this lambda only, so after a failed write the test is marked failed
  // but its body goes on.
  const auto write = [](const std::string& text) {
    ASSERT_TRUE(FS::WriteWholeFile(u"GlobalDataMisc:c.xml", text.data(), text.size()));
  };
  ComPtr<IRZData> bag;
  CRZStringW error;
  // The file starts with the UTF-8 byte-order mark, and the name is the three bytes E5 A4 B4,
  // which decode to U+5934.
  write("\xEF\xBB\xBF<list><frame name=\"\xE5\xA4\xB4\"/></list>");
  ASSERT_TRUE(Util::Convert::ConvertXMLToRZData(u"GlobalDataMisc:c.xml", &error, bag.ReleaseAndGetAddressOf(), 0));
  ComPtr<IRZData> frame = Child(Child(bag.Get(), u"list").Get(), u"frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ(Util::Data::GetRZDataStr(frame.Get(), u"name"), u"\u5934");
  EXPECT_TRUE(error.IsEmpty());

  // An unclosed element, a DOCTYPE, and a file over the cap, since its attribute value alone is
  // already kMaxXmlBytes long.
  for (const std::string& bad : {std::string("<list>"), std::string("<!DOCTYPE list [<!ENTITY e 'x'>]><list/>"),
                                 "<list a='" + std::string(Util::Convert::kMaxXmlBytes, 'x') + "'/>"}) {
    write(bad);
    EXPECT_FALSE(Util::Convert::ConvertXMLToRZData(u"GlobalDataMisc:c.xml", &error, bag.ReleaseAndGetAddressOf(), 0));
    EXPECT_FALSE(bag);
    EXPECT_FALSE(error.IsEmpty());
  }
  // The error text is optional: a missing file with a null error pointer just gives false.
  EXPECT_FALSE(Util::Convert::ConvertXMLToRZData(u"GlobalDataMisc:none.xml", nullptr, bag.ReleaseAndGetAddressOf(), 0));
}

}  // namespace
