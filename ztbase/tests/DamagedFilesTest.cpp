// Every configuration file of the base library met damaged as a user's
// machine may hold it: nothing crashes, the defaults stay, and no writer
// replaces a file it could not read. Each damage runs in a process of its
// own, so the class-wide records and the singletons start fresh.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <ostream>

#include "platform/base/Paths.h"
#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/crypto/AesBase.h"
#include "ztbase/format/DataFormatter.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/grid/GridItemMgr.h"
#include "ztbase/json/JsonCpp.h"
#include "ztbase/json/JsonFile.h"
#include "ztbase/log/Log.h"
#include "ztbase/style/ZtStyle.h"

// The last step of a file replacement, turned into a crash for one test.
namespace {
// Set only inside the child process of the death test at the end, so the flag of the parent stays
// false and its renames go through.
std::atomic<bool> g_crashBeforeRename{false};
// The exit status by which the death test recognises that the child ended in rename and not
// elsewhere.
constexpr int kCrashed = 77;
}  // namespace

// Defined in the test program with C linkage and default visibility, this takes the place of the C
// library's function for calls bound by the dynamic linker, so the writers need no hook of their
// own.
extern "C" __attribute__((visibility("default"))) int rename(const char* from, const char* to) {
  // _exit runs no destructors or exit handlers, so nothing gets a chance to clean up or finish the
  // write, much as in a real crash.
  if (g_crashBeforeRename) ::_exit(kCrashed);
  // RTLD_NEXT finds the next definition after this one. A plain lookup could return this function
  // again and recurse without end.
  static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  return real(from, to);
}

namespace {

// The reservation avoids repeated growth: 200000 levels of the five-character object opening come
// to a million bytes.
std::string Nested(const std::string& open, size_t levels) {
  std::string text;
  text.reserve(open.size() * levels);
  for (size_t i = 0; i < levels; ++i) text += open;
  return text;
}

// A damage and how to put it where a file should be.
struct Damage {
  // Also becomes the suffix of the test's name, so it must be unique and made of letters and
  // digits.
  const char* name;
  std::function<void(const std::string& path)> apply;
};

// googletest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

void Bytes(const std::string& path, const std::string& bytes) { ASSERT_TRUE(zt_test::WriteFile(path, bytes)); }

const Damage kDamages[] = {
    {"DeepArrays", [](const std::string& p) { Bytes(p, Nested("[", 200000)); }},
    {"DeepObjects", [](const std::string& p) { Bytes(p, Nested("{\"a\":", 200000) + "1" + Nested("}", 200000)); }},
    {"JustTooDeep",
     [](const std::string& p) {
       // One level past the limit and properly closed, so depth is the only reason to refuse it.
       Bytes(p, Nested("[", zt::json::kMaxDepth + 1) + Nested("]", zt::json::kMaxDepth + 1));
     }},
    {"Truncated", [](const std::string& p) { Bytes(p, "{\"ZMQ\": {\"ip\": \"10.9.8.7\", \"port\": 17"); }},
    {"Garbage",
     [](const std::string& p) {
       // The length is given because the text contains a zero byte, at which a C string would end.
       // The literal is split after \x7f because the following E would otherwise be read as
       // another hexadecimal digit.
       Bytes(p, std::string("\x7f"
                            "ELF\x02\x01\x00\xff\xfe{[\"",
                            12));
     }},
    {"Empty", [](const std::string& p) { Bytes(p, ""); }},
    {"Directory", [](const std::string& p) { Bytes(p + "/inside", "kept"); }},
};

// What a damaged file must still hold afterwards: its bytes, or for a
// directory the file inside it.
std::string Snapshot(const std::string& path) {
  // The prefix in the result matters: if a writer put a file where the directory was, the
  // snapshots would differ even with equal contents.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "dir:" + zt_test::ReadFile(path + "/inside");
  return "file:" + zt_test::ReadFile(path);
}

class DamagedFilesTest : public testing::TestWithParam<Damage> {
 protected:
  // Within the fixture and its tests this name hides the struct, so Damage(path) applies the
  // current parameter to that path.
  void Damage(const std::string& path) { GetParam().apply(path); }

  zt_test::ProgramFolder prog;
};

// The files every loader of the library reads, relative to the program folder.
const char* const kLoadedFiles[] = {
    "cfg/config.json",
    "cfg/layout.json",
    "cfg/img.json",
    "cfg/img0.json",
    "cfg/futurestradetimes.json",
    "cfg/comkey.json",
    "cfg/tradematchstoporder.json",
    "cfg/warningcontract.json",
    "cfg/blackstatic.json",
    "cfg/global.json",
    "cfg/urlCfg.json",
    "cfg/protect.json",
    "cfg/logcfg.json",
    "cfg/skin/style/tabstyle.json",
    "cfg/skin/style/editstyle.json",
    "cfg/skin/style/colorstyle.json",
    "cfg/skin/style/buttoncolor.json",
    "cfg/skin/style/style.json",
    "cfg/skin/modules/format/format.json",
    "cfg/skin/modules/layout/GridItem/quotelist.json",
};

TEST_P(DamagedFilesTest, EveryLoaderKeepsItsDefaults) {
  // The three reference values must be taken before any file is damaged. The comparisons at the
  // end then show that a damaged file behaves exactly like a missing one.
  const std::string protectedWithDefaults = AesBase().EncrptyAESAndBase64("field");
  const std::string priceWithoutFile = CDataFormatter::GetInstance()->Format("fmt_price", 1234.5678);
  const int columnsWithoutFile =
      CGridItemMgr::GetInstance()->GetCGridItemLayout(CGridItemMgr::EmLayoutDomestic).GetSize();
  for (const char* file : kLoadedFiles) Damage(prog.Path() + file);

  ZtCfg cfg;
  EXPECT_FALSE(cfg.LoadConfigFile("config.json"));
  EXPECT_EQ(cfg.GetZmqIP(), "127.0.0.1");
  EXPECT_EQ(cfg.GetTcpPort(), 0);
  EXPECT_EQ(cfg.GetTradeDelay(), 5000);
  EXPECT_EQ(cfg.GetKeyUrl(), "");
  std::vector<TMarketsInfo> markets;
  EXPECT_FALSE(cfg.GetAllMarkets(markets));
  TUserInfo user;
  cfg.GetUserInfo(user);
  EXPECT_EQ(user.mxtusername, "");
  EXPECT_TRUE(user.remember);

  EXPECT_FALSE(cfg.LoadLayOutFile("layout.json"));
  TMainFrame frame;
  // An impossible width, so that the 0 below shows the getter writing its default rather than
  // leaving the field alone.
  frame.topmenu_w = -1;
  cfg.GetMainFrame(frame);
  EXPECT_EQ(frame.topmenu_w, 0);
  TLayOutTradeTitle title{};
  EXPECT_FALSE(ZtCfg::GetTradeTitleLayOut("order", title));

  // True even though each of its files is damaged: the result says nothing about them, and only
  // the getters below do.
  EXPECT_TRUE(cfg.LoadOtherFile());
  TZtImgInfo img;
  cfg.GetZtImg(img);
  EXPECT_EQ(img.back.img, "");
  EXPECT_EQ(cfg.GetColor("up"), 0u);
  EXPECT_EQ(cfg.GetTradeTime("Au(T+D)"), "");
  std::vector<std::string> cmds;
  cfg.GetComKeyInfo(EmComKey(0), cmds);
  EXPECT_TRUE(cmds.empty());
  EXPECT_EQ(cfg.GetTradeMatchStopOrder("u", "t", "0").UserName, "");
  std::vector<std::string> warnings;
  EXPECT_FALSE(cfg.GetWarningContract(warnings));
  EXPECT_TRUE(cfg.GetBlackStaticCodes().empty());

  EXPECT_FALSE(ZtButtonStyle().LoadButtonColorFile("buttoncolor.json"));

  ZtGlobal store;
  store.LoadGlobalFile();
  bool flag = false;
  EXPECT_FALSE(store.GetBool("bExitToMin", flag));

  std::map<std::string, std::string> url;
  EXPECT_FALSE(ZtCfg::GetUrlInfo("about", url));
  int width = 0, height = 0;
  EXPECT_FALSE(ZtCfg::GetUrlDefaultWidhtAndHeight(width, height));

  // The comparison works because equal text under equal settings gives equal output. A damaged
  // protect.json must neither change the key nor stop the encryption.
  EXPECT_EQ(AesBase().EncrptyAESAndBase64("field"), protectedWithDefaults);
  EXPECT_FALSE(zt_log::CLog::GetInstance().Init());
  // A refused log configuration must not leave a derived file behind either.
  EXPECT_FALSE(zt_test::FileExists(prog.Cfg("logcfg.conf")));

  std::string skin;
  EXPECT_FALSE(ZtStyle::getInstance().GetCurrentStyleName(skin));

  // The formatter and the grid manager were already in use above, so only a reload makes them meet
  // the damaged files. Without it the comparisons would prove nothing.
  CDataFormatter::GetInstance()->Reload();
  EXPECT_EQ(CDataFormatter::GetInstance()->Format("fmt_price", 1234.5678), priceWithoutFile);
  CGridItemMgr::GetInstance()->Reload();
  EXPECT_EQ(CGridItemMgr::GetInstance()->GetCGridItemLayout(CGridItemMgr::EmLayoutDomestic).GetSize(),
            columnsWithoutFile);
}

// Notes whether the parser reached the record at all. The DeepObjects text does contain a member
// "a", so a parser that let it through would get true from Parsing.
class AnyRecord : public CJsonObj {
 public:
  bool Parsing(CJsonCpp& json) override {
    called = true;
    return json.IsHas("a");
  }
  bool called = false;
};

TEST_P(DamagedFilesTest, TheRecordReaderRefusesTheText) {
  Damage(prog.Cfg("record.json"));
  AnyRecord record;
  // The empty name takes the whole text as the record and the other call looks for a named
  // section. Both have to refuse before Parsing is called.
  EXPECT_FALSE(CJsonStructParser(&record, "").JsonToStruct(zt_test::ReadFile(prog.Cfg("record.json"))));
  EXPECT_FALSE(CJsonStructParser(&record, "ThirdLogin").JsonToStruct(zt_test::ReadFile(prog.Cfg("record.json"))));
  EXPECT_FALSE(record.called);
}

// The log line of a refused write goes to "log/ztwnd.log".
void StartLog(const zt_test::ProgramFolder& prog) {
  zt_test::WriteFile(prog.Cfg("logcfg.json"), R"({"logCfg": {"categories": {"category": [
      {"name": "root", "isRoot": true, "priority": "ERROR", "appender": "FileAppender", "fileName": "root.log"},
      {"name": "ztwnd", "priority": "DEBUG", "appender": "FileAppender", "fileName": "ztwnd.log"}]}}})");
  ASSERT_TRUE(zt_log::CLog::GetInstance().Init());
}

// Counts mentions of the path, not lines: a line naming it twice counts as two. The callers use
// only the difference between two counts.
size_t LinesNaming(const zt_test::ProgramFolder& prog, const std::string& path) {
  const std::string log = zt_test::ReadFile(prog.Path() + "log/ztwnd.log");
  size_t n = 0;
  for (size_t at = log.find(path); at != std::string::npos; at = log.find(path, at + 1)) ++n;
  return n;
}

TEST_P(DamagedFilesTest, NoWriterReplacesAFileItCouldNotRead) {
  // Logging has to run before the first refused write, because the test counts the messages in the
  // log file.
  StartLog(prog);
  zt_test::WriteFile(prog.Style("style.json"), R"({"globals": {"default": "s", "style": [
      {"name": "s", "colorfont": "s.json"}]}})");
  zt_test::WriteFile(prog.Style("s.json"),
                     R"({"globals": {"colors": {"color": [{"name": "c", "value": "0xFF010203"}]}}})");
  // The instance must exist before the loop damages s.json, otherwise the style would have no
  // colour to change and save.
  ZtStyle& style = ZtStyle::getInstance();  // loaded while its file was sound
  ZtCfg cfg;
  // The lambdas capture cfg and style by reference and run only within this test, while both are
  // alive.
  struct Writer {
    const char* file;
    std::function<bool()> write;  // what the writer reports; false for those that report nothing
  } writers[] = {
      {"cfg/config.json",
       [&] {
         return cfg.SetDealInfo(TDealInfo{true, false, true, false, true, false});
       }},
      {"cfg/config.json",
       [&] {
         return cfg.SetTradPriceInfo(TTradePriceInfo{"Au(T+D)", 500.0, 300.0});
       }},
      {"cfg/config.json",
       [&] {
         return cfg.SetProxyInfo(TProxyInfo{true, 1, "10.0.0.9", 1080, "u", "p"});
       }},
      {"cfg/config.json",
       [&] {
         TUserInfo u;
         u.mxtusername = "trader";
         return cfg.SetUserInfo(u);
       }},
      {"cfg/config.json",
       [&] {
         TradeUserInfo t;
         t.Account = "acct";
         t.HistoryNameList = {"acct"};
         return cfg.SetTradeUserInfo(t);
       }},
      {"cfg/tradematchstoporder.json",
       [&] {
         cfg.SetTradeMatchStopOrder(TTradeMatchStopOrder{"u", "Au(T+D)", "T1", "L1", "P1", "0"});
         return false;
       }},
      {"cfg/tradematchstoporder.json",
       [&] {
         cfg.DelMatchStopOrder("u", "T1");
         return false;
       }},
      {"cfg/tradematchstoporder.json",
       [&] {
         cfg.DelGropMatchStopOrder("Au(T+D)", "0");
         return false;
       }},
      {"cfg/global.json",
       [] {
         ZtGlobal* store = ZtGlobal::GetInstance();
         store->Set("bExitToMin", true, true);
         return store->Save();
       }},
      {"cfg/skin/style/s.json",
       [&] {
         style.SetColor("c", Gdiplus::Color(0xFF0A0B0C));
         return style.SaveStyleInfo(true, false);
       }},
  };
  for (const Writer& w : writers) {
    const std::string path = prog.Path() + w.file;
    // Clears the way for the next damage: with the sound s.json still there, the directory could
    // not be created in its place. A directory left by an earlier writer is not empty and so
    // stays, and the damage then writes the same file into it again.
    std::remove(path.c_str());
    Damage(path);
    // Snapshot and count are taken right before the write, so any difference belongs to this
    // writer alone.
    const std::string before = Snapshot(path);
    const size_t logged = LinesNaming(prog, path);
    EXPECT_FALSE(w.write()) << w.file;
    EXPECT_EQ(Snapshot(path), before) << w.file;
    // Exactly one more mention: a refusal must neither pass silently nor be reported twice.
    EXPECT_EQ(LinesNaming(prog, path), logged + 1) << w.file;
  }
  // No temporary file is left beside a file that was not replaced.
  for (const char* folder : {"cfg", "cfg/skin/style"}) {
    DIR* dir = ::opendir((prog.Path() + folder).c_str());
    ASSERT_NE(dir, nullptr);
    while (dirent* e = ::readdir(dir)) EXPECT_EQ(std::string(e->d_name).find(".tmp"), std::string::npos) << e->d_name;
    ::closedir(dir);
  }
}

// Three parameterised tests times seven damages give 21 tests, with names ending in, for example,
// /DeepArrays.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedFilesTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// A file that starts with a byte-order mark, as editors write one, reads as
// the same file without it; a rewrite keeps the rest and drops the mark.
TEST(JsonFileTest, AByteOrderMarkIsSkipped) {
  zt_test::ProgramFolder prog;
  const std::string bom = "\xEF\xBB\xBF";
  zt_test::WriteFile(prog.Cfg("config.json"), bom + R"({"ZMQ": {"ip": "10.1.1.1", "port": 17010}, "x": [1]})");
  zt_test::WriteFile(prog.Cfg("global.json"), bom + R"({"QuoteCurObjID": "Au(T+D).SGE"})");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
  EXPECT_EQ(cfg.GetZmqIP(), "10.1.1.1");
  ZtGlobal store;
  store.LoadGlobalFile();
  EXPECT_EQ(store.GetStr("QuoteCurObjID"), "Au(T+D).SGE");

  ASSERT_TRUE(cfg.SetDealInfo(TDealInfo{}));
  const std::string rewritten = zt_test::ReadFile(prog.Cfg("config.json"));
  // rfind with start position 0 can match only at the very beginning, so this checks that the
  // brace is the first byte.
  EXPECT_EQ(rewritten.rfind("{", 0), 0u);
  rapidjson::Document doc;
  ASSERT_TRUE(ZtCfg::ParseJson(prog.Cfg("config.json"), doc));
  EXPECT_EQ(doc["ZMQ"]["port"].GetInt(), 17010);
  EXPECT_EQ(doc["x"][0].GetInt(), 1);

  AnyRecord record;
  // The mark is also skipped in text handed over directly, not only in files.
  EXPECT_TRUE(CJsonStructParser(&record, "").JsonToStruct(bom + R"({"a": 1})"));
}

TEST(JsonFileTest, NestingUpToTheLimitReads) {
  rapidjson::Document doc;
  const unsigned n = zt::json::kMaxDepth;
  ASSERT_TRUE(zt::json::ParseText(Nested("[", n) + Nested("]", n), doc));
  EXPECT_TRUE(doc.IsArray());
  // One level more is refused, and the document, which held an array until now, must be null
  // afterwards instead of keeping its old content.
  EXPECT_FALSE(zt::json::ParseText(Nested("[", n + 1) + Nested("]", n + 1), doc));
  EXPECT_TRUE(doc.IsNull());
  // What was read can be written again.
  ASSERT_TRUE(zt::json::ParseText(Nested("{\"k\":", n) + "0" + Nested("}", n), doc));
  // With false the output has no whitespace, so it must equal the input character for character.
  EXPECT_EQ(zt::json::Serialize(doc, false), Nested("{\"k\":", n) + "0" + Nested("}", n));
}

// A readable file keeps every section a setter does not own, whichever
// setter writes it.
TEST(JsonFileTest, SettersKeepEveryOtherSection) {
  zt_test::ProgramFolder prog;
  prog.CopyShippedCfg();
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
  struct Setter {
    const char* section;
    std::function<bool()> set;
  } setters[] = {
      {"DealInfo",
       [&] {
         return cfg.SetDealInfo(TDealInfo{true, true, true, true, true, true});
       }},
      {"TradePriceInfos",
       [&] {
         return cfg.SetTradPriceInfo(TTradePriceInfo{"Ag(T+D)", 9.0, 1.0});
       }},
      {"proxy", [&] { return cfg.SetProxyInfo(TProxyInfo{}); }},
      {"userinfo", [&] { return cfg.SetUserInfo(TUserInfo{}); }},
      {"TradeUserInfo", [&] { return cfg.SetTradeUserInfo(TradeUserInfo{}); }},
  };
  // The file is read anew on each pass, so a setter is compared with what the earlier ones left
  // and must keep their sections as well.
  for (const Setter& s : setters) {
    rapidjson::Document before, after;
    ASSERT_TRUE(ZtCfg::ParseJson(prog.Cfg("config.json"), before));
    ASSERT_TRUE(s.set()) << s.section;
    ASSERT_TRUE(ZtCfg::ParseJson(prog.Cfg("config.json"), after)) << s.section;
    for (const auto& m : before.GetObject()) {
      if (std::string(m.name.GetString()) == s.section) continue;
      // ASSERT, because the lookup on the next line requires that the member exists.
      ASSERT_TRUE(after.HasMember(m.name)) << s.section << " lost " << m.name.GetString();
      // RapidJSON compares objects without regard to member order, so this checks the values and
      // not the layout of the file.
      EXPECT_TRUE(after[m.name] == m.value) << s.section << " changed " << m.name.GetString();
    }
    EXPECT_TRUE(after.HasMember(s.section));
  }
}

// A crash after the new file is complete but before it replaces the old one
// leaves the old file whole.
TEST(JsonFileTest, AWriteCutBeforeTheRenameLeavesTheOldFile) {
  zt_test::ProgramFolder prog;
  prog.CopyShippedCfg();
  const std::string before = zt_test::ReadFile(prog.Cfg("config.json"));
  // Two failed reads would both give empty text and compare equal, so the starting content is
  // checked first.
  ASSERT_FALSE(before.empty());
  // The block runs in a child process. If the setter never reached rename, the block would end
  // without the expected exit status and the test would fail.
  EXPECT_EXIT(
      {
        g_crashBeforeRename = true;
        ZtCfg().SetDealInfo(TDealInfo{true, true, true, true, true, true});
      },
      testing::ExitedWithCode(kCrashed), "");
  EXPECT_EQ(zt_test::ReadFile(prog.Cfg("config.json")), before);
  // Equal bytes are not the whole demand: the next start must also be able to load the file,
  // whatever the broken write left beside it.
  ZtCfg cfg;
  EXPECT_TRUE(cfg.LoadConfigFile("config.json"));
}

}  // namespace
