#include "foundation/LogRecord.h"

#include <gtest/gtest.h>

#include "ModuleWorldTest.h"
#include "trellis/standin/TrellisStandin.h"
#include "win32/Win32.h"

namespace {

class LogRecordTest : public ModuleWorldTest {};

TEST_F(LogRecordTest, RecordCarriesThreadTickTimeAndFromLevel4ThePerformanceCounter) {
  World().Advance(1234);
  const LONGLONG before = _time64(nullptr);
  RZLogRecord info = MakeLogRecord(u"file", 77, u"func", 3);
  RZLogRecord detail = MakeLogRecord(u"file", 78, u"func", 4);
  const LONGLONG after = _time64(nullptr);

  EXPECT_EQ(info.level, 3);
  EXPECT_EQ(info.line, 77u);
  EXPECT_EQ(info.threadId, GetCurrentThreadId());
  EXPECT_EQ(info.tickCount, 1234u);
  EXPECT_GE(info.time, before);
  EXPECT_LE(info.time, after);
  EXPECT_EQ(info.perfCounter, 0) << "below level 4 the counter stays 0";
  EXPECT_NE(detail.perfCounter, 0);
  EXPECT_EQ(std::u16string_view(info.file), u"file");
  EXPECT_EQ(std::u16string_view(info.func), u"func");
  for (const RZLogRecord* r : {&info, &detail}) {
    EXPECT_EQ(r->reserved, 0u);
    EXPECT_EQ(r->zero1 | r->zero2 | r->zero3 | r->zero4, 0u);
  }
}

TEST_F(LogRecordTest, FormatsReachTheWriterWithTheirArguments) {
  ZV_LOG(3, u"Zelvo|WebKit", u"JS:UploadImage %s", u"http://a/b.png");
  WriteLogFormat(u"file", 10, u"func", 2, u"ZVMsg", u"消息:%I64u触发拉取 %d", 18446744073709551615ull, -7);
  WriteLogFormat(u"file", 11, u"func", 3, u"Zelvo", u"Url:%s", CRZStringW(u"C:\\v.mp4"));
  WriteLogFormat(u"file", 12, u"func", 3, u"Zelvo", u"Name:%s", CRZBSTR(u"abc"));
  WriteLogFormat(u"file", 13, u"func", 3, u"Zelvo", u"Empty:%s.", CRZBSTR());
  // Outside text that looks like a format travels as an argument and stays text.
  WriteLogFormat(u"file", 14, u"func", 3, u"Zelvo", u"%s", CRZStringW(u"%s%n%x"));

  auto lines = TrellisStandin::LogLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].level, 3);
  EXPECT_EQ(lines[0].file, u"file");
  EXPECT_EQ(lines[0].func, u"func");
  EXPECT_EQ(lines[0].tag, u"Zelvo|WebKit");
  EXPECT_EQ(lines[0].text, u"JS:UploadImage http://a/b.png");
  EXPECT_EQ(lines[1].level, 2);
  EXPECT_EQ(lines[1].line, 10u);
  EXPECT_EQ(lines[1].text, u"消息:18446744073709551615触发拉取 -7");
  EXPECT_EQ(lines[2].text, u"Url:C:\\v.mp4");
  EXPECT_EQ(lines[3].text, u"Name:abc");
  EXPECT_EQ(lines[4].text, u"Empty:.");
  EXPECT_EQ(lines[5].text, u"%s%n%x");
}

TEST_F(LogRecordTest, DataReportKeepsTheLow16BitsOfEachValue) {
  host::CEJDataReportServiceFake* service =
      World().InstallFakeService<host::CEJDataReportServiceFake>(IID_OF(IEJDataReportService));
  SendEJDataReport(0x80032B3, u"4005", 16, 1, 2, 0x12345, 0xFFFF, 0x10000, 0xFFFFFFFF);
  ASSERT_EQ(service->Reports().size(), 1u);
  const host::EJDataReport& report = service->Reports()[0];
  EXPECT_EQ(report.reportId, 0x80032B3u);
  EXPECT_EQ(report.key, u"4005");
  EXPECT_EQ(report.values, (std::array<WORD, 7>{16, 1, 2, 0x2345, 0xFFFF, 0, 0xFFFF}));
  EXPECT_TRUE(TrellisStandin::LogLines().empty());
}

TEST_F(LogRecordTest, DataReportWithoutTheServiceLogsAndReturns) {
  SendEJDataReport(0x80032B3, u"4005", 1, 2, 3, 4, 5, 6, 7);
  World().SetNoCore(true);
  SendEJDataReport(0x80032B3, u"4005", 1, 2, 3, 4, 5, 6, 7);

  auto lines = TrellisStandin::LogLines();
  ASSERT_EQ(lines.size(), 2u) << "one line per call";
  for (const auto& line : lines) {
    EXPECT_EQ(line.level, 3);
    EXPECT_EQ(line.tag, u"EJDataReport");
    EXPECT_EQ(line.text, u"EJDataReport Service NOT Start!");
  }
}

}  // namespace
