/*
 * Covers the parts of ZtCfg that the other settings rest on: building paths, reading and writing
 * JSON, splitting and matching instrument ids, parsing colours, and the result of the file
 * loaders. The JSON helpers and the text functions are static and need no ZtCfg object, while the
 * path getters and loaders are called on one and work in the test's ProgramFolder. Rules with many
 * cases are written as tables of rows, each with its expected result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"

namespace {

TEST(CfgFoldersTest, PathsAreBuiltFromTheProgramFolder) {
  zt_test::ProgramFolder prog;
  ZtCfg cfg;
  EXPECT_EQ(cfg.GetCurDirectory(), prog.Path());
  EXPECT_EQ(cfg.GetCfgDirectory(), prog.Path() + "cfg/");
  EXPECT_EQ(cfg.GetLayoutDirectory(), prog.Path() + "cfg/skin/modules/layout/");
  EXPECT_EQ(cfg.GetConfigFile("config.json"), prog.Path() + "cfg/config.json");
  EXPECT_EQ(cfg.GetJsonFile("tabstyle.json"), prog.Path() + "cfg/skin/style/tabstyle.json");
  // Relative names from configuration files are written with backslashes.
  EXPECT_EQ(cfg.GetConfigFile("skin\\modules\\format\\format.json"),
            prog.Path() + "cfg/skin/modules/format/format.json");
}

TEST(CfgJsonTest, PrettyFormIsExactWithCrLf) {
  zt_test::ProgramFolder prog;
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  // ToValue stores the 1 as the text "1", while the plain RapidJSON value -5 further down stays a
  // number; the expected bytes show both.
  doc.AddMember("a", ZtCfg::ToValue(1, a), a);
  rapidjson::Value inner(rapidjson::kObjectType);
  inner.AddMember("b", rapidjson::Value(true), a);
  rapidjson::Value list(rapidjson::kArrayType);
  list.PushBack(ZtCfg::ToValue(std::string("黄金"), a), a);
  list.PushBack(rapidjson::Value(-5), a);
  // AddMember and PushBack move their value and leave the source null, so each container is filled
  // before it is handed on.
  inner.AddMember("c", list, a);
  doc.AddMember("s", inner, a);
  std::string path = prog.Cfg("out.json");
  ASSERT_TRUE(ZtCfg::PutJson(path, doc, true));
  EXPECT_EQ(zt_test::ReadFile(path),
            "{\r\n    \"a\": \"1\",\r\n    \"s\": {\r\n        \"b\": true,\r\n        \"c\": [\r\n"
            "            \"黄金\",\r\n            -5\r\n        ]\r\n    }\r\n}");
  ASSERT_TRUE(ZtCfg::PutJson(path, doc, false));
  EXPECT_EQ(zt_test::ReadFile(path), "{\"a\":\"1\",\"s\":{\"b\":true,\"c\":[\"黄金\",-5]}}");
}

TEST(CfgJsonTest, ToValueWritesNumbersAsText) {
  rapidjson::Document doc;
  rapidjson::Value v = ZtCfg::ToValue(-5, doc.GetAllocator());
  ASSERT_TRUE(v.IsString());
  EXPECT_STREQ(v.GetString(), "-5");
  std::string text = "owned";
  rapidjson::Value s = ZtCfg::ToValue(text, doc.GetAllocator());
  // Changing the source afterwards shows that the value holds its own copy of the text.
  text[0] = 'X';
  EXPECT_STREQ(s.GetString(), "owned");
}

TEST(CfgJsonTest, StrictParseRejectsWhatIsNotPlainJson) {
  zt_test::ProgramFolder prog;
  struct Row {
    const char* name;
    const char* bytes;
    bool ok;
  } rows[] = {
      {"plain", "{\"a\": 1}", true},
      {"trailing comma", "{\"a\": 1,}", false},
      {"comment", "{\"a\": 1 /* x */}", false},
      {"byte-order mark", "\xEF\xBB\xBF{\"a\": 1}", true},
      {"truncated", "{\"a\": [1, 2", false},
      {"two roots", "{} {}", false},
      {"empty", "", false},
      {"array root", "[1]", true},
  };
  for (const Row& r : rows) {
    std::string path = prog.Cfg("t.json");
    zt_test::WriteFile(path, r.bytes);
    rapidjson::Document doc;
    EXPECT_EQ(ZtCfg::ParseJson(path, doc), r.ok) << r.name;
    if (!r.ok) {
      EXPECT_TRUE(doc.IsNull()) << r.name;
    }
  }
  // A missing file differs from a syntax error: the document is left as it was, here an empty
  // object, whereas bad syntax leaves it null.
  rapidjson::Document untouched(rapidjson::kObjectType);
  EXPECT_FALSE(ZtCfg::ParseJson(prog.Cfg("missing.json"), untouched));
  EXPECT_TRUE(untouched.IsObject());
}

TEST(CfgJsonTest, FailedWriteReportsFalseAndKeepsTheOldFile) {
  zt_test::ProgramFolder prog;
  rapidjson::Document doc(rapidjson::kObjectType);
  EXPECT_FALSE(ZtCfg::PutJson(prog.Path() + "no/such/folder/x.json", doc, true));
  // A directory where the file should be cannot be replaced.
  std::string dir = prog.Cfg("dir.json");
  // Writing a file below dir.json makes dir.json a folder, and one that is not empty.
  ASSERT_TRUE(zt_test::WriteFile(dir + "/keep", "k"));
  EXPECT_FALSE(ZtCfg::PutJson(dir, doc, true));
  EXPECT_EQ(zt_test::ReadFile(dir + "/keep"), "k");
}

TEST(CfgJsonTest, RewriteKeepsFileMode) {
  zt_test::ProgramFolder prog;
  std::string path = prog.Cfg("private.json");
  zt_test::WriteFile(path, "{}");
  ::chmod(path.c_str(), 0600);
  rapidjson::Document doc(rapidjson::kObjectType);
  ASSERT_TRUE(ZtCfg::PutJson(path, doc, true));
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The split is at the last dot, so "A.B.C" gives "A.B" and "C". A text without a dot changes
// neither output, which is why the last two checks still see the values of the call before.
TEST(CfgInstrumentTest, SplitObj) {
  std::string code = "keep", exch = "keep";
  ZtCfg::SplitObj("Au(T+D).SGE", code, exch);
  EXPECT_EQ(code, "Au(T+D)");
  EXPECT_EQ(exch, "SGE");
  ZtCfg::SplitObj("A.B.C", code, exch);
  EXPECT_EQ(code, "A.B");
  EXPECT_EQ(exch, "C");
  ZtCfg::SplitObj("nodot", code, exch);
  EXPECT_EQ(code, "A.B");
  EXPECT_EQ(exch, "C");
}

// The parts before and after the dot each have their own wildcard: both stars of "*1612.*" work,
// but in "A*B*" the second is a literal star. Case is ignored. In "A*2.SHFE" the star stands for
// "U161"; in "AU*.SHFE" it would have to stand for nothing, so "AU.SHFE" does not match.
TEST(CfgInstrumentTest, CmpObjTable) {
  struct Row {
    const char* id;
    const char* pattern;
    bool match;
  } rows[] = {
      {"AU1612.SHFE", "au*.shfe", true},    {"AU1612.SHFE", "*1612.*", true},
      {"AU1612.SHFE", "AU1612.*", true},    {"AU1612.SHFE", "au1612.shfe", true},
      {"AU1612.SHFE", "AU1612.DCE", false}, {"AU1612.SHFE", "AG*.SHFE", false},
      {"AU.SHFE", "AU*.SHFE", false},  // '*' stands for at least one character
      {"AU1612.SHFE", "A*2.SHFE", true},    {"AU1612.SHFE", "A*3.SHFE", false},
      {"Au(T+D).SGE", "*.SGE", true},       {"A*B.SGE", "A*B*.SGE", false},  // only the first '*' is a wildcard
      {"AxB*.SGE", "A*B*.SGE", true},       {"abc", "xyz", true},            // two ids without '.' match each other
      {"AU1612.SHFE", "AU1612", false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ZtCfg::CmpObj(r.id, r.pattern), r.match) << r.id << " ~ " << r.pattern;
  }
}

// The lowest 24 bits of the number give red, green and blue, and higher digits are dropped:
// "0xff00" is 00FF00, pure green, and "0x123456789A" keeps 56789A. Without the "0x" prefix, or
// without a hex digit after it, the colour is black.
TEST(CfgColourTest, ParseHexColor) {
  struct Row {
    const char* text;
    int r, g, b;
  } rows[] = {
      {"0xff00", 0, 255, 0},    {"0xFF80", 0, 255, 128},
      {"ff00", 0, 0, 0},        {"", 0, 0, 0},
      {"0X102030", 16, 32, 48}, {"0xFF3366CC", 0x33, 0x66, 0xCC},
      {" 0x0000FF", 0, 0, 255}, {"0x123456789A", 0x56, 0x78, 0x9A},
      {"0xzz", 0, 0, 0},
  };
  for (const Row& r : rows) {
    TRgbBytes c = ZtCfg::ParseHexColor(r.text);
    EXPECT_EQ(c.r, r.r) << r.text;
    EXPECT_EQ(c.g, r.g) << r.text;
    EXPECT_EQ(c.b, r.b) << r.text;
  }
}

TEST(CfgLoaderTest, BadFilesAreNotLoaded) {
  zt_test::ProgramFolder prog;
  ZtCfg cfg;
  EXPECT_FALSE(cfg.LoadConfigFile("config.json"));
  zt_test::WriteFile(prog.Cfg("config.json"), "{\"ZMQ\": {\"ip\": \"1.2.3.4\"},}");
  EXPECT_FALSE(cfg.LoadConfigFile("config.json"));
  // A refused file keeps its bytes; the loader does not replace it with defaults.
  EXPECT_EQ(zt_test::ReadFile(prog.Cfg("config.json")), "{\"ZMQ\": {\"ip\": \"1.2.3.4\"},}");
  zt_test::WriteFile(prog.Cfg("layout.json"), "[]");
  // Well-formed JSON is enough here, even though the root is an array and not an object.
  EXPECT_TRUE(cfg.LoadLayOutFile("layout.json"));
  EXPECT_TRUE(cfg.LoadOtherFile());
}

}  // namespace
