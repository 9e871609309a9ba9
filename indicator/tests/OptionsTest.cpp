// The tolerant option parser, the configuration loader and the JSON file
// helpers, over real files in the test's folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include "indicator/cfg/IndiCfg.h"
#include "indicator/tests/ServiceTestSupport.h"
#include "indicator/utils/JsonParser.h"
#include "indicator/utils/LaxFlagSet.h"

namespace {

using namespace ds_test;

// A parser as LoadConfig builds it (with f) and what each option ends up as.
TEST(OptionsTest, LaxParseDefinesWhatItDoesNotKnowAndSwallowsErrors) {
  // The two lists together must name every option the parser defines by itself, because the size
  // check at the end of the loop adds them up. A case that lists none claims that nothing but f is
  // defined.
  struct Case {
    std::vector<std::string> args;
    std::string f;                                           // the value of f afterwards
    std::vector<std::pair<std::string, std::string>> texts;  // auto-defined text options
    std::vector<std::pair<std::string, bool>> switches;      // auto-defined switches
  };
  // In the first case -x is followed by a plain argument and becomes a text option with the value
  // 5, while -y comes last and becomes a switch. In the "-d.json" case that argument is used up as
  // the value of f, yet an option d.json is still defined; it stays false because it is never met
  // as an option. A lone -f has no value to take, so the default stays.
  const Case cases[] = {
      {{"-f", "other.json", "-x", "5", "-y"}, "other.json", {{"x", "5"}}, {{"y", true}}},
      {{"-x", "-x"}, "config.json", {}, {{"x", true}}},
      {{"--f=a.json"}, "a.json", {}, {}},
      {{"-f", ""}, "", {}, {}},
      {{"-f="}, "", {}, {}},
      // An unknown option with "=" stays undefined; the error is dropped.
      {{"-u=1", "-f", "b.json"}, "b.json", {}, {}},
      // A switch given a bad value keeps its value; parsing goes on.
      {{"-s", "-s=maybe", "-f", "c.json"}, "c.json", {}, {{"s", true}}},
      // A text option takes the next argument, even one that looks like an option.
      {{"-f", "-d.json"}, "-d.json", {}, {{"d.json", false}}},
      // A malformed option is skipped.
      {{"---", "-f", "e.json"}, "e.json", {}, {}},
      // "--" and the first plain argument end the options.
      {{"-f", "g.json", "--", "-f", "h.json"}, "g.json", {}, {}},
      {{"plain", "-f", "h.json"}, "config.json", {}, {}},
      {{"-f"}, "config.json", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    utils::LaxFlagSet set("ztdataservice");
    // f has to be defined before LaxParse runs, since a name unknown at that point is defined on
    // the fly. The pointer is read after the parse to see the final value.
    std::string* f = set.Set().String("f", "config.json", "indicfg cfgfile");
    set.LaxParse(c.args);
    EXPECT_EQ(*f, c.f);
    // Starts at 1 for f itself, then grows with each expected option. For "-u=1" it stays 1, which
    // shows that u was not defined.
    size_t defined = 1;
    for (const auto& [name, value] : c.texts) {
      const auto* flag = set.Set().Lookup(name);
      // A fatal check, because the lines below read through the pointer. The kind matters as well:
      // an option that should hold text must not have been defined as a switch.
      ASSERT_TRUE(flag && !flag->isBool) << name;
      EXPECT_EQ(flag->text, value);
      EXPECT_EQ(flag->usage, "auto String insert");
      ++defined;
    }
    for (const auto& [name, value] : c.switches) {
      const auto* flag = set.Set().Lookup(name);
      ASSERT_TRUE(flag && flag->isBool) << name;
      EXPECT_EQ(flag->value, value);
      EXPECT_EQ(flag->usage, "auto Bool insert");
      ++defined;
    }
    EXPECT_EQ(set.Set().Flags().size(), defined);
  }
}

// Working directory and process arguments belong to the whole process, and neither is put back
// afterwards. Each test therefore sets its own arguments through Load before it looks at a result.
class LoadConfigTest : public testing::Test {
 protected:
  // Relative names such as "config.json" and "bad.json" resolve against the folder WriteFile
  // fills. If the change of folder fails, the fatal check keeps the test body from running in the
  // wrong place.
  void SetUp() override { ASSERT_EQ(::chdir(zt_test::TempDir().c_str()), 0); }
  // Replaces the arguments and loads in one step, so one test can load many times. The result
  // holds an error text on failure and is empty on success, hence ASSERT_FALSE stands for a load
  // that worked.
  std::optional<std::string> Load(std::vector<std::string> args, cfg::IndiCfg& out) {
    utils::SetProcessArgs(std::move(args));
    return cfg::LoadConfig(out);
  }
};

TEST_F(LoadConfigTest, ReadsConfigJsonOfTheCurrentFolderWithKeysInAnyCase) {
  // Section and key names differ in case from the fields they fill, and "other" and "extra" match
  // no field and are passed over. No -f is given below, so the default name config.json is what
  // leads to this file.
  zt_test::WriteFile(zt_test::TempDir() + "config.json",
                     R"({"other":1,"NET":{"port":"9000","TCPPORT":"9001","extra":[1]}})");
  cfg::IndiCfg c;
  ASSERT_FALSE(Load({"-version", "-lf", "x.properties"}, c));
  EXPECT_EQ(c.Net.Port, "9000");
  EXPECT_EQ(c.Net.Tcpport, "9001");
  // No Bind is configured, so the listener falls back to loopback.
  EXPECT_EQ(cfg::ListenHost(c.Net), "127.0.0.1");
}

TEST_F(LoadConfigTest, FailsWithTheSpecifiedLines) {
  zt_test::WriteFile(zt_test::TempDir() + "numbers.json", R"({"Net":{"Port":9000,"Tcpport":"9001"}})");
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  // An empty name has a line of its own and never reaches the JSON parser. The case without
  // arguments needs a folder that holds no config.json, so it must not share one with a test that
  // writes that file.
  const Case cases[] = {
      {{"-f", ""}, "No CommandLine Param"},
      {{}, "indicfg::OnInit jsonParser "},  // no config.json: the name itself is no JSON
      {{"-f", "numbers.json"}, "indicfg::OnInit jsonParser cannot decode number into Net.Port of type string"},
      {{"-f", R"({"Net":"9000"})"}, "indicfg::OnInit jsonParser cannot decode string into Net of type object"},
      {{"-f", "[]"}, "indicfg::OnInit jsonParser "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    LogCapture log;
    cfg::IndiCfg out;
    // A marker value: a failed load must leave the caller's structure as it was, not reset it or
    // fill it halfway.
    out.Net.Port = "untouched";
    EXPECT_TRUE(Load(c.args, out));
    EXPECT_EQ(out.Net.Port, "untouched");
    EXPECT_EQ(log.Count(c.line), 1u);
  }
}

// A configuration met damaged fails the load as any unreadable file does and
// changes nothing; a byte-order mark, as editors write one, is skipped.
TEST_F(LoadConfigTest, DamagedFilesFailTheLoadAndAByteOrderMarkIsSkipped) {
  const std::string dir = zt_test::TempDir();
  std::string deepObjects;
  // Depth is the point here: a parser that calls itself for each level would run out of stack long
  // before 200000 levels.
  for (int i = 0; i < 200000; ++i) deepObjects += "{\"Net\":";
  // The garbage entry passes its length, 9, because it contains a zero byte at which a plain
  // literal would end. Its first byte is a separate literal so that the E after it is not read as
  // another hex digit.
  const std::pair<const char*, std::string> damaged[] = {
      {"deep arrays", std::string(200000, '[')},
      {"deep objects", deepObjects},
      {"truncated", R"({"Net":{"Port":"9000","Tcp)"},
      {"garbage", std::string("\x7f"
                              "ELF\x02\x01\x00\xff{",
                              9)},
  };
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    zt_test::WriteFile(dir + "bad.json", bytes);
    cfg::IndiCfg c;
    c.Net.Port = "untouched";
    EXPECT_TRUE(Load({"-f", "bad.json"}, c));
    EXPECT_EQ(c.Net.Port, "untouched");
  }
  // Writing a file below folder.json turns that name into a directory, so the load meets a path
  // that exists but cannot be read as a file.
  ASSERT_TRUE(zt_test::WriteFile(dir + "folder.json/inside", "{}"));
  cfg::IndiCfg c;
  EXPECT_TRUE(Load({"-f", "folder.json"}, c));
  EXPECT_EQ(c.Net.Port, "");

  zt_test::WriteFile(dir + "bom.json",
                     "\xEF\xBB\xBF"
                     R"({"Net":{"Port":"9000"}})");
  ASSERT_FALSE(Load({"-f", "bom.json"}, c));
  EXPECT_EQ(c.Net.Port, "9000");
}

// A value of -f that names no file is parsed as JSON itself. The null leaves Tcpport at its empty
// default instead of failing as a wrong type, and a given Bind replaces the loopback default.
TEST_F(LoadConfigTest, TakesAJsonTextInPlaceOfAFileName) {
  cfg::IndiCfg c;
  ASSERT_FALSE(Load({"-f", R"({"Net":{"Port":"7","Bind":"0.0.0.0","Tcpport":null}})"}, c));
  EXPECT_EQ(c.Net.Port, "7");
  EXPECT_EQ(c.Net.Tcpport, "");
  EXPECT_EQ(cfg::ListenHost(c.Net), "0.0.0.0");
}

TEST_F(LoadConfigTest, TheShippedConfigurationNamesTheDefaultPortsAndLoopback) {
  cfg::IndiCfg c;
  ASSERT_FALSE(Load({"-f", zt_test::SourceDir() + "indicator/shipped/config.json"}, c));
  EXPECT_EQ(c.Net.Port, "17010");
  EXPECT_EQ(c.Net.Tcpport, "17011");
  EXPECT_EQ(cfg::ListenHost(c.Net), "127.0.0.1");
  // Compared with a default-built structure rather than with literals, so a default changed in the
  // code and not in the shipped file, where that file states it, shows up here.
  const cfg::LimitsCfg defaults;
  EXPECT_EQ(c.Limits.QueueBytes, defaults.QueueBytes);
  EXPECT_EQ(c.Limits.ReplyBytes, defaults.ReplyBytes);
  EXPECT_EQ(c.Limits.TcpClients, defaults.TcpClients);
  EXPECT_EQ(c.Limits.TcpFrameTimeoutMs, defaults.TcpFrameTimeoutMs);
}

TEST_F(LoadConfigTest, LimitsAreNumbersThatKeepTheirDefaultsWhenMissing) {
  cfg::IndiCfg c;
  // The three given limits are found whatever the case of their keys. The fourth is absent and
  // keeps its default of 10000.
  ASSERT_FALSE(Load({"-f", R"({"limits":{"queuebytes":1000,"REPLYBYTES":2000,"TcpClients":3}})"}, c));
  EXPECT_EQ(c.Limits.QueueBytes, 1000u);
  EXPECT_EQ(c.Limits.ReplyBytes, 2000u);
  EXPECT_EQ(c.Limits.TcpClients, 3u);
  EXPECT_EQ(c.Limits.TcpFrameTimeoutMs, 10000u);
  LogCapture log;
  // The returned error is the bare decoder text; the "indicfg::OnInit jsonParser" prefix is found
  // only in the logged line. The path names the nested field, and a quoted "3" is not converted to
  // a number.
  EXPECT_EQ(Load({"-f", R"({"Limits":{"TcpClients":"3"}})"}, c),
            "cannot decode string into Limits.TcpClients of type uint64");
  // A limit is unsigned, so -1 is an error and does not wrap round to a huge value.
  EXPECT_TRUE(Load({"-f", R"({"Limits":{"QueueBytes":-1}})"}, c));
  EXPECT_TRUE(Load({"-f", R"({"Limits":[]})"}, c));
}

TEST(LogConfigTest, TheShippedLogConfigurationLoadsAndBadOnesDoNot) {
  // The shipped configuration names its log file relative to the working directory, which is why
  // the log is looked for in this folder at the end.
  ASSERT_EQ(::chdir(zt_test::TempDir().c_str()), 0);
  const std::string dir = zt_test::TempDir();
  zt_test::WriteFile(dir + "unknown.properties", "log4cpp.rootCategory=INFO, A\nlog4cpp.appender.A=Nothing\n");
  zt_test::WriteFile(dir + "empty.properties", "");
  EXPECT_TRUE(utils::LoadLogConfig(dir + "missing.properties"));
  EXPECT_TRUE(utils::LoadLogConfig(dir + "unknown.properties"));
  EXPECT_TRUE(utils::LoadLogConfig(dir + "empty.properties"));
  // Loaded after the bad ones, so that its appender is the one in force when the next line is
  // logged.
  EXPECT_FALSE(utils::LoadLogConfig(zt_test::SourceDir() + "indicator/shipped/dataservice_log.properties"));
  utils::LogInfo("written by the test");
  EXPECT_NE(zt_test::ReadFile(dir + "ztdataservice.log").find("INFO written by the test"), std::string::npos);
}

TEST(JsonParserTest, SaveWritesJsonOrATextAsItStands) {
  const std::string path = zt_test::TempDir() + "out.json";
  rapidjson::Document doc;
  doc.Parse(R"({"Net":{"Port":"1"},"list":[1,2.5,true,null]})");
  ASSERT_FALSE(utils::JsonParser::Save(path, doc));
  rapidjson::Document back;
  ASSERT_FALSE(utils::JsonParser::Load(path, back));
  // Equality of rapidjson objects ignores the order of members. The Marshal check below is
  // stricter: it also fixes the order and the spelling of the numbers.
  EXPECT_EQ(back, doc);
  EXPECT_EQ(utils::JsonParser::Marshal(back), R"({"Net":{"Port":"1"},"list":[1,2.5,true,null]})");

  // A value that is a string is written raw, without quotes or escapes, even when it is no JSON.
  // The exact comparison also shows that the longer JSON saved before at the same path is fully
  // replaced.
  rapidjson::Value text("not { json", doc.GetAllocator());
  ASSERT_FALSE(utils::JsonParser::Save(path, text));
  EXPECT_EQ(zt_test::ReadFile(path), "not { json");
  // Save does not create missing parent folders; it reports an error.
  EXPECT_TRUE(utils::JsonParser::Save(zt_test::TempDir() + "no/such/folder.json", doc));
}

}  // namespace
