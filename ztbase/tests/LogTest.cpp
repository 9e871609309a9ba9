/*
 * Checks the way from logcfg.json to the log files: CLogCfgParser turns the JSON into a log4cpp
 * properties file, CLog::Init configures log4cpp from it, and OutputA and OutputW format messages
 * into the file of their category. The LogCfgTest cases feed small configurations to the parser,
 * while the LogTest cases start from the shipped one. CLog is a single shared instance, so the
 * LogTest fixture pairs Init with UnInit around each case. The results are judged by the text
 * found in the files on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/log/Log.h"
#include "ztbase/log/LogCfgParser.h"
#include "ztbase/text/Encoding.h"

namespace {

// Takes the inside of the category array, so several categories are passed as objects separated by
// commas.
std::string LogCfg(const std::string& categories) {
  return R"({"logCfg": {"categories": {"category": [)" + categories + "]}}}";
}

// The lines of one category's comment headers, in GBK as the file holds them.
std::string RootHead() { return zt::Utf8ToGbk("# 声明根 rootCategory必须存在 但可以不使用") + "\r\n"; }
// The name is joined on without conversion, which works for the ASCII names used here because GBK
// keeps the ASCII bytes.
std::string NamedHead(const std::string& name) { return zt::Utf8ToGbk("# 声明") + name + "\r\n"; }
std::string KindHead(const std::string& name) {
  return zt::Utf8ToGbk("# 定义") + name + zt::Utf8ToGbk("类型属性") + "\r\n";
}

size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Searching resumes one character after the start of a match, so overlapping matches count too:
  // "aa" is found twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(LogCfgTest, PropertiesFileForEachAppenderKind) {
  zt_test::ProgramFolder prog;
  const std::string log = prog.Path() + "log/";
  // The expected text is compared byte for byte, including the CRLF endings and the uneven blanks
  // around "=". The rows fix the defaults: no layout gives BasicLayout, no backup count gives 1,
  // and no retention gives 2 days. A maxFileSize given as the number 7 is left out, while the text
  // "1024" is written. File names land in the log folder with or without a leading backslash. Of
  // two categories with one name the first is kept, and the second does not fail the parse even
  // though its appender kind is refused elsewhere.
  struct Row {
    const char* name;
    std::string categories;
    std::string expected;
  } rows[] = {
      {"file appender, plain name",
       R"({"name": "ztwnd", "priority": "INFO", "appender": "FileAppender", "fileName": "ztwnd.log",
           "layout": "SimpleLayout"})",
       NamedHead("ztwnd") + "category.ztwnd = INFO, ztwnd\r\nadditivity.ztwnd = false\r\n" + KindHead("ztwnd") +
           "appender.ztwnd = org.apache.log4cpp.FileAppender\r\n"
           "appender.ztwnd.layout = org.apache.log4cpp.SimpleLayout\r\n"
           "appender.ztwnd.fileName =" +
           log +
           "ztwnd.log\r\n"
           "appender.ztwnd.layout.ConversionPattern = \r\n"},
      {"file appender, leading backslash, no layout",
       R"({"name": "a", "priority": "DEBUG", "appender": "FileAppender", "fileName": "\\a.log"})",
       NamedHead("a") + "category.a = DEBUG, a\r\nadditivity.a = false\r\n" + KindHead("a") +
           "appender.a = org.apache.log4cpp.FileAppender\r\n"
           "appender.a.layout = org.apache.log4cpp.BasicLayout\r\n"
           "appender.a.fileName =" +
           log +
           "a.log\r\n"
           "appender.a.layout.ConversionPattern = \r\n"},
      {"rolling without maxFileSize",
       R"({"name": "TRADER", "priority": "WARN", "appender": "RollingFileAppender", "fileName": "t.log",
           "layout": "PatternLayout", "ConversionPattern": "%d %m%n", "maxFileSize": 7})",
       NamedHead("TRADER") + "category.TRADER = WARN, TRADER\r\nadditivity.TRADER = false\r\n" + KindHead("TRADER") +
           "appender.TRADER = org.apache.log4cpp.RollingFileAppender\r\n"
           "appender.TRADER.layout = org.apache.log4cpp.PatternLayout\r\n"
           "appender.TRADER.fileName =" +
           log +
           "t.log\r\n"
           "appender.TRADER.layout.ConversionPattern = %d %m%n\r\n"
           "appender.TRADER.maxBackupIndex =1\r\n"},
      {"rolling with size and backups",
       R"({"name": "r", "priority": "INFO", "appender": "RollingFileAppender", "fileName": "r.log",
           "maxFileSize": "1024", "maxBackupIndex": "3"})",
       NamedHead("r") + "category.r = INFO, r\r\nadditivity.r = false\r\n" + KindHead("r") +
           "appender.r = org.apache.log4cpp.RollingFileAppender\r\n"
           "appender.r.layout = org.apache.log4cpp.BasicLayout\r\n"
           "appender.r.fileName =" +
           log +
           "r.log\r\n"
           "appender.r.layout.ConversionPattern = \r\n"
           "appender.r.maxFileSize =1024\r\n"
           "appender.r.maxBackupIndex =3\r\n"},
      {"daily, retention under the name log4cpp reads",
       R"({"name": "d", "priority": "INFO", "appender": "DailyRollingFileAppender", "fileName": "d.log"})",
       NamedHead("d") + "category.d = INFO, d\r\nadditivity.d = false\r\n" + KindHead("d") +
           "appender.d = org.apache.log4cpp.DailyRollingFileAppender\r\n"
           "appender.d.layout = org.apache.log4cpp.BasicLayout\r\n"
           "appender.d.fileName =" +
           log +
           "d.log\r\n"
           "appender.d.layout.ConversionPattern = \r\n"
           "appender.d.maxDaysKeep =2\r\n"
           "appender.d.append = true\r\n"},
      {"root, then a duplicate name that loses",
       R"({"name": "main", "isRoot": true, "priority": "ERROR", "appender": "FileAppender", "fileName": "m.log"},
          {"name": "main", "priority": "INFO", "appender": "OstreamAppender"})",
       RootHead() + "rootCategory=ERROR,main\r\n" + KindHead("main") +
           "appender.main = org.apache.log4cpp.FileAppender\r\n"
           "appender.main.layout = org.apache.log4cpp.BasicLayout\r\n"
           "appender.main.fileName =" +
           log +
           "m.log\r\n"
           "appender.main.layout.ConversionPattern = \r\n"},
  };
  // Every row overwrites the JSON and uses a new parser, so an expected text that matches also
  // shows that nothing of the previous row's properties file is left.
  for (const Row& r : rows) {
    zt_test::WriteFile(prog.Cfg("logcfg.json"), LogCfg(r.categories));
    zt_log::CLogCfgParser parser;
    EXPECT_TRUE(parser.Parsing()) << r.name;
    EXPECT_EQ(parser.GetLog4cppConfPath(), prog.Cfg("logcfg.conf"));
    EXPECT_EQ(zt_test::ReadFile(prog.Cfg("logcfg.conf")), r.expected) << r.name;
  }
}

TEST(LogCfgTest, WhatLog4cppCannotUseLeavesTheOldFile) {
  zt_test::ProgramFolder prog;
  // The nullptr row has to come first: it stands for a missing logcfg.json, and every later row
  // leaves one behind. The refused categories lack a file name or a conversion pattern, name an
  // appender or layout that is not accepted, or carry a line break in a value. That line break
  // would otherwise put a second property, here appender.y, into the generated file.
  const char* rows[] = {
      // No usable JSON at all.
      nullptr,
      "{\"logCfg\": {,}}",
      "{\"other\": {}}",
      "{\"logCfg\": {}}",
      // Categories log4cpp's configurator would refuse.
      R"({"logCfg": {"categories": {"category": [{"name": "x", "appender": "OstreamAppender"}]}}})",
      R"({"logCfg": {"categories": {"category": [{"name": "x", "appender": "StringQueueAppender"}]}}})",
      R"({"logCfg": {"categories": {"category": [{"name": "x", "appender": "Win32DebugAppender"}]}}})",
      R"({"logCfg": {"categories": {"category": [{"name": "x", "appender": ""}]}}})",
      R"({"logCfg": {"categories": {"category": [{"name": "x", "appender": "FileAppender"}]}}})",
      R"({"logCfg": {"categories": {"category": [{"name": "x", "appender": "FileAppender", "fileName": "x.log",
                                                 "layout": "PatternLayout"}]}}})",
      R"({"logCfg": {"categories": {"category": [{"name": "x", "appender": "FileAppender", "fileName": "x.log",
                                                 "layout": "XmlLayout"}]}}})",
      R"({"logCfg": {"categories": {"category": [{"name": "x", "appender": "FileAppender",
                                                 "fileName": "x.log\nappender.y = z"}]}}})",
      // The first category is fine, the second is refused: nothing is written.
      R"({"logCfg": {"categories": {"category": [{"name": "ok", "appender": "FileAppender", "fileName": "o.log"},
                                                 {"name": "bad", "appender": "ConsoleAppender"}]}}})",
  };
  // Known content that the parser would not produce, so any write, even a partial one, shows up in
  // the comparison below.
  zt_test::WriteFile(prog.Cfg("logcfg.conf"), "hand-written\n");
  for (const char* json : rows) {
    if (json != nullptr) {
      zt_test::WriteFile(prog.Cfg("logcfg.json"), json);
    }
    zt_log::CLogCfgParser parser;
    EXPECT_FALSE(parser.Parsing()) << (json ? json : "no logcfg.json");
    EXPECT_EQ(zt_test::ReadFile(prog.Cfg("logcfg.conf")), "hand-written\n") << (json ? json : "no logcfg.json");
    // Init has to fail as well, although a properties file from earlier is lying there.
    EXPECT_FALSE(zt_log::CLog::GetInstance().Init());
  }
}

TEST(LogCfgTest, HandWrittenPropertiesFileIsUsedUnchanged) {
  zt_test::ProgramFolder prog;
  const std::string conf =
      "rootCategory=INFO,r\nappender.r = org.apache.log4cpp.FileAppender\n"
      "appender.r.layout = org.apache.log4cpp.BasicLayout\n"
      "appender.r.fileName =" +
      prog.Path() + "hand.log\n";
  zt_test::WriteFile(prog.Cfg("mine.conf"), conf);
  // The flag makes the parser take the named file, looked up in the cfg folder after its leading
  // backslash is dropped. The category list beside it is then ignored, and no logcfg.conf is
  // generated.
  zt_test::WriteFile(prog.Cfg("logcfg.json"), R"({"logCfg": {"log4cppcfg_path": "\\mine.conf", "bUseLog4cppCfg": true,
      "categories": {"category": [{"name": "ztwnd", "appender": "FileAppender", "fileName": "z.log"}]}}})");
  zt_log::CLogCfgParser parser;
  EXPECT_TRUE(parser.Parsing());
  EXPECT_EQ(parser.GetLog4cppConfPath(), prog.Cfg("mine.conf"));
  EXPECT_TRUE(parser.GetCategories().categories.empty());

  // log4cpp is configured from the file, but no category is known to the logger.
  EXPECT_FALSE(zt_log::CLog::GetInstance().Init());
  // log4cpp's file appender opens its file when it is created, so hand.log exists before any
  // message is written.
  EXPECT_TRUE(zt_test::FileExists(prog.Path() + "hand.log"));
  EXPECT_EQ(zt_test::ReadFile(prog.Cfg("mine.conf")), conf);
  EXPECT_FALSE(zt_test::FileExists(prog.Cfg("logcfg.conf")));
  // The root category would accept this priority, but the logger knows no category called ztwnd
  // and does not pass the message on, so hand.log stays empty.
  zt_log::CLog::GetInstance().OutputA(PRI_FATAL, "ztwnd", "dropped");
  EXPECT_EQ(zt_test::ReadFile(prog.Path() + "hand.log"), "");
}

// Runs each case on a copy of the shipped configuration. The copy must come before Init, which
// reads it, and TearDown shuts the logger down while prog_ still exists.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prog_.CopyShippedCfg();
    // There must be no log folder yet, or the later check that one was made would prove nothing.
    ASSERT_FALSE(zt_test::FileExists(prog_.Path() + "log"));
    ASSERT_TRUE(zt_log::CLog::GetInstance().Init());
  }
  // The repeat test has already called UnInit in its body, so a second call in a row has to be
  // harmless.
  void TearDown() override { zt_log::CLog::GetInstance().UnInit(); }
  std::string LogFile(const std::string& name) const { return zt_test::ReadFile(prog_.Path() + "log/" + name); }

  zt_test::ProgramFolder prog_;
};

TEST_F(LogTest, MessagesReachTheirFilesAsFormatted) {
  zt_log::CLog& log = zt_log::CLog::GetInstance();
  // The percent sign comes in through an argument and must not be read as part of a format again.
  log.OutputA(PRI_INFO, "ztwnd", "thread %d started, %s done", 42, "100%");
  log.OutputA(PRI_ERROR, "TRADER", "order %s refused: 50%% of margin", "Au(T+D)");
  log.OutputA(PRI_ERROR, "root", "into the root category");
  log.OutputA(PRI_DEBUG, "ztwnd", "below the category's priority");
  // Values outside the range of priorities, on either side, are dropped rather than moved to the
  // nearest valid one.
  log.OutputA(8, "ztwnd", "priority eight");
  log.OutputA(-1, "ztwnd", "priority minus one");
  log.OutputA(PRI_FATAL, "nosuch", "not configured");
  log.OutputA(PRI_FATAL, nullptr, "no category");
  // In this wide format %s takes a wide string, as on Windows; standard C would expect a narrow
  // one there. The text reaches the file in GBK.
  log.OutputW(PRI_WARN, "ztwnd", L"合约 %s 价格 %d", L"黄金", 5);

  std::string ztwnd = LogFile("ztwnd.log");
  EXPECT_NE(ztwnd.find("[INFO] "), std::string::npos) << ztwnd;
  EXPECT_NE(ztwnd.find("thread 42 started, 100% done\n"), std::string::npos) << ztwnd;
  EXPECT_NE(ztwnd.find(zt::Utf8ToGbk("合约 黄金 价格 5") + "\n"), std::string::npos) << ztwnd;
  // The dropped debug message and both messages with an odd priority contain this word, so one
  // search covers all three.
  EXPECT_EQ(ztwnd.find("priority"), std::string::npos) << ztwnd;
  EXPECT_EQ(ztwnd.find("below"), std::string::npos) << ztwnd;
  // Just the INFO and the WARN message are in the file, each ended by one line break.
  EXPECT_EQ(CountOf(ztwnd, "\n"), 2u) << ztwnd;
  EXPECT_NE(LogFile("trader.log").find("order Au(T+D) refused: 50% of margin\n"), std::string::npos);
  EXPECT_NE(LogFile("ztroot.log").find("into the root category\n"), std::string::npos);
  // A message for an unknown category is lost; it does not fall back to the root category.
  EXPECT_EQ(LogFile("ztroot.log").find("not configured"), std::string::npos);

  // The shipped configuration: the properties file beside it, the folder made.
  struct stat st {};
  EXPECT_EQ(::stat((prog_.Path() + "log").c_str(), &st), 0);
  // Every shipped log file rolls over at a size.
  const std::string conf = zt_test::ReadFile(prog_.Cfg("logcfg.conf"));
  for (const char* name : {"root", "ztwnd", "TRADER"}) {
    const std::string appender = std::string("appender.") + name;
    EXPECT_NE(conf.find(appender + " = org.apache.log4cpp.RollingFileAppender\r\n"), std::string::npos) << name;
    // 10485760 bytes are 10 * 1024 * 1024, that is 10 MiB.
    EXPECT_NE(conf.find(appender + ".maxFileSize =10485760\r\n"), std::string::npos) << name;
  }
}

// A message repeated in a flood is written a few times a window and then
// counted; other formats and other categories keep their own counts; the
// count is written once the window is over, or at UnInit.
TEST_F(LogTest, RepeatsAreCountedInsteadOfWritten) {
  zt_log::CLog& log = zt_log::CLog::GetInstance();
  // Three messages per window are written as they are. The short window lets the test outlast it
  // with a brief sleep.
  log.SetRepeatLimit(3, std::chrono::milliseconds(200));
  const auto start = std::chrono::steady_clock::now();
  // Repeats are recognised by the format, not by the finished text, which differs each time.
  // Frames 1 to 3 are written and 4 to 10 are held back, so the count line carries the latest
  // text, frame 10, and the number 7.
  for (int i = 1; i <= 10; ++i) log.OutputA(PRI_WARN, "ztwnd", "frame %d dropped", i);
  // Same format, other category: three lines are written and the fourth message becomes "and 1
  // more", which makes four lines in trader.log.
  for (int i = 1; i <= 4; ++i) log.OutputA(PRI_WARN, "TRADER", "frame %d dropped", i);
  // Exactly as many as the limit, so all three are written and no count is due.
  for (int i = 1; i <= 3; ++i) log.OutputW(PRI_WARN, "ztwnd", L"宽 %d", i);
  log.OutputA(PRI_INFO, "ztwnd", "another message");
  // If the first batch took as long as the window, a new window could begin in the middle and the
  // expected counts would no longer hold.
  ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)) << "too slow a machine";
  std::this_thread::sleep_for(std::chrono::milliseconds(220));
  // The first message after the window brings out the old count and opens a new window, in which
  // it is itself the first of three. Frames 14 to 20 are then held back, again 7.
  log.OutputA(PRI_WARN, "ztwnd", "frame %d dropped", 11);
  for (int i = 12; i <= 20; ++i) log.OutputA(PRI_WARN, "ztwnd", "frame %d dropped", i);
  // Nothing more is logged after frame 20, so the second count can only come from UnInit. It has
  // to run before the files are read.
  log.UnInit();

  const std::string ztwnd = LogFile("ztwnd.log");
  for (const char* line :
       {"frame 1 dropped\n", "frame 3 dropped\n", "frame 10 dropped … and 7 more\n", "frame 11 dropped\n",
        "frame 13 dropped\n", "frame 20 dropped … and 7 more\n", "another message\n"}) {
    EXPECT_NE(ztwnd.find(line), std::string::npos) << line << ztwnd;
  }
  EXPECT_EQ(ztwnd.find("frame 4 dropped"), std::string::npos) << ztwnd;
  EXPECT_EQ(ztwnd.find("frame 14 dropped"), std::string::npos) << ztwnd;
  // The count of the old window must stand before the first line of the new one, or the log would
  // be out of order.
  EXPECT_LT(ztwnd.find("frame 10 dropped"), ztwnd.find("frame 11 dropped")) << ztwnd;
  EXPECT_NE(ztwnd.find(zt::Utf8ToGbk("宽 3") + "\n"), std::string::npos) << ztwnd;
  const std::string trader = LogFile("trader.log");
  EXPECT_NE(trader.find("frame 4 dropped … and 1 more\n"), std::string::npos) << trader;
  EXPECT_EQ(CountOf(trader, "dropped"), 4u) << trader;
}

TEST_F(LogTest, LongMessagesAreCutAtTheLimit) {
  zt_log::CLog& log = zt_log::CLog::GetInstance();
  std::string big(5000, 'x');
  log.OutputA(PRI_INFO, "ztwnd", "<%s>", big.c_str());
  std::wstring wbig(3000, L'y');
  log.OutputW(PRI_INFO, "ztwnd", L"<%s>", wbig.c_str());
  std::string text = LogFile("ztwnd.log");
  // "<" and 998 letters make 999 characters. The rest is cut, including the closing bracket, but
  // the line break is still added. The wide message ends at the same length.
  EXPECT_NE(text.find("<" + std::string(998, 'x') + "\n"), std::string::npos);
  EXPECT_NE(text.find("<" + std::string(998, 'y') + "\n"), std::string::npos);
  // A longer run of letters anywhere would mean that the limit was passed or the remainder written
  // separately.
  EXPECT_EQ(text.find(std::string(999, 'x')), std::string::npos);
}

TEST_F(LogTest, ManyThreadsLogWholeLines) {
  // A limit of 0 turns the counting off. All threads share one format, so otherwise most lines
  // would be held back and the total below could not be reached.
  zt_log::CLog::GetInstance().SetRepeatLimit(0, zt_log::CLog::kRepeatWindow);
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        // Odd lines go to ztwnd and even ones to TRADER, so every thread writes to both files and
        // competes for both.
        zt_log::CLog::GetInstance().OutputA(PRI_INFO, i % 2 ? "ztwnd" : "TRADER", "line t%d i%d end", t, i);
      }
    });
  }
  // All writers must be finished before the files are read.
  for (std::thread& th : threads) th.join();
  std::string all = LogFile("ztwnd.log") + LogFile("trader.log");
  // 8 threads times 200 lines give 1600 line ends over both files; a lost line, or one broken up
  // at its end, would lower the count.
  EXPECT_EQ(CountOf(all, " end\n"), static_cast<size_t>(kThreads * kLines));
  EXPECT_NE(all.find("line t7 i199 end\n"), std::string::npos);
}

TEST_F(LogTest, FailedConfigWriteIsLoggedWithoutSecrets) {
  // A folder where config.json should be: every rewrite fails.
  ::unlink(prog_.Cfg("config.json").c_str());
  // Writing a file below config.json turns that name into a folder. This blocks the rewrite
  // whatever rights the test runs with, which a read-only file would not do for root.
  ASSERT_TRUE(zt_test::WriteFile(prog_.Cfg("config.json/keep"), ""));
  ZtCfg cfg;
  TProxyInfo proxy;
  proxy.testuser = "proxy-user";
  proxy.testpwd = "pr0xy-Secret";
  // The failed write is reported to the caller and logged, but the new values are not rolled back
  // in memory.
  EXPECT_FALSE(cfg.SetProxyInfo(proxy));
  TUserInfo user;
  user.mxtpasswad = "quote-Secret";
  user.token = "token-Secret";
  EXPECT_FALSE(cfg.SetUserInfo(user));
  TProxyInfo back;
  cfg.GetProxyInfo(back);
  EXPECT_EQ(back.testpwd, "pr0xy-Secret");  // the record in memory holds the new values

  std::string text = LogFile("ztwnd.log");
  EXPECT_NE(text.find("[ERROR] "), std::string::npos) << text;
  // The message names the section that could not be written. The quotes are part of the search, so
  // the user name "proxy-user" could not satisfy it.
  EXPECT_NE(text.find("\"proxy\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"userinfo\""), std::string::npos) << text;
  // The user name counts as secret too, not just the passwords and the token.
  for (const char* secret : {"pr0xy-Secret", "quote-Secret", "token-Secret", "proxy-user"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
