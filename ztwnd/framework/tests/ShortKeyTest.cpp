// Short keys over a fixture short-key file named by a program folder's
// config.json: what the reader accepts, the command normaliser, keys
// injected on the headless backend into a main window that translates them,
// and the commands they run on the real command bus and step manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "platform/base/testing/TestWindows.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/ShortKeyCmd.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/tests/ShortKeyHost.h"

using zt::headless::PressKeys;
using zt::headless::RunUntilIdle;

namespace {

// Accepted entries get command ids 0, 1, 2, ... in file order.
constexpr char kFixture[] = R"({
  "Ctrl+Shift+F5": {"desc": "bus", "Fn": true, "cmd": " probe\t? a = 1 &&b=2"},
  "Ctrl+Q+W": {"desc": "two keys", "Fn": true, "cmd": "probe?k=qw"},
  "ctrl+F5": {"desc": "lower case", "Fn": true, "cmd": "probe?k=lc"},
  "Ctrl+Shift": {"desc": "modifiers only", "Fn": true, "cmd": "probe?k=mod"},
  "F9": {"desc": "chart", "Fn": true, "cmd": {"m_PageType": 3}},
  "Alt+F9": {"desc": "chart in place", "Fn": true, "CanGoBack": false, "cmd": {"m_PageType": 10}},
  "600": {"desc": "wizard", "Fn": false, "cmd": {"m_PageType": 3, "m_strContract": "Ag(T+D).SGE"}},
  "Shift+F9": {"desc": "no step", "Fn": true, "cmd": {"m_InformationSC": {}}},
  "F2": {"Fn": true, "cmd": "probe?k=nodesc"},
  "F3": {"desc": "null", "Fn": true, "cmd": null},
  "F4": {"desc": "blank pair", "Fn": true, "cmd": "probe?a=1& \t&b=2"},
  "F6": {"desc": "no question mark", "Fn": true, "cmd": "probe"},
  "F7": {"desc": "number", "Fn": true, "cmd": 7},
  "plain": 5,
  "Ctrl+.": {"desc": "dot", "Fn": true, "cmd": "probe?k=dot"},
  "Home": {"desc": "no cmd"}
})";

// ShortKeyCmd as one comparable line.
std::string Line(const ShortKeyCmd& c) {
  std::string keys;
  for (const std::string& k : c.vecKeys) keys += "[" + k + "]";
  return c.strName + " | " + c.strDesc + " | Fn " + std::to_string(c.bFn) + " bus " + std::to_string(c.bIsCmd) +
         " back " + std::to_string(c.bCanGoBack) + " | " + c.strCmd + " | " + keys;
}

class ShortKeyTest : public zt_test::WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt_test::WriteFile(folder_.Cfg("config.json"), R"({"ShortKey": {"cfgpath": "keys.json", "type": 1}})"));
    ASSERT_TRUE(ZtCfg().LoadConfigFile("config.json"));
    ASSERT_TRUE(CCmdCenter::getInstance()->Register("probe", [this](std::string, std::string params) {
      bus_.push_back(params);
      return true;
    }));
  }
  void TearDown() override {
    CCmdCenter::getInstance()->UnRegister("probe");
    host_.reset();
    zt_test::WindowTest::TearDown();
  }

  void WriteKeys(const std::string& json) { ASSERT_TRUE(zt_test::WriteFile(folder_.Cfg("keys.json"), json)); }

  // The main window, focused, with its short keys read; the ids of the
  // command messages it receives from accelerators go to commands_.
  int MakeHost() {
    host_ = std::make_unique<zt_test::CShortKeyHost>();
    host_->onCommand = [this](WPARAM wParam, LPARAM, int processed) {
      EXPECT_EQ(processed, 1);
      commands_.push_back(LOWORD(wParam));
    };
    EXPECT_TRUE(host_->CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    host_->SetFocus();
    AfxGetStepManager().AddHwnd(host_->m_hWnd);
    return host_->accelerators.Init();
  }

  // The command ids that pressing the keys sent.
  std::vector<int> Press(std::initializer_list<UINT> keys) {
    commands_.clear();
    PressKeys(keys);
    RunUntilIdle();
    return commands_;
  }

  zt_test::ProgramFolder folder_;
  std::unique_ptr<zt_test::CShortKeyHost> host_;
  std::vector<std::string> bus_;
  std::vector<int> commands_;
};

}  // namespace

TEST_F(ShortKeyTest, TheReaderKeepsTheGoodEntriesInFileOrder) {
  WriteKeys(kFixture);
  std::vector<ShortKeyCmd> cmds{ShortKeyCmd{}};
  ASSERT_TRUE(LoadShortKeyCmds(GetShortKeyFile(""), cmds));
  std::vector<std::string> lines;
  for (const ShortKeyCmd& c : cmds) lines.push_back(Line(c));
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "Ctrl+Shift+F5 | bus | Fn 1 bus 1 back 1 | probe?a=1&b=2 | [Ctrl][Shift][F5]",
                "Ctrl+Q+W | two keys | Fn 1 bus 1 back 1 | probe?k=qw | [Ctrl][Q][W]",
                "ctrl+F5 | lower case | Fn 1 bus 1 back 1 | probe?k=lc | [ctrl][F5]",
                "Ctrl+Shift | modifiers only | Fn 1 bus 1 back 1 | probe?k=mod | [Ctrl][Shift]",
                "F9 | chart | Fn 1 bus 0 back 1 | {\"m_PageType\":3} | [F9]",
                "Alt+F9 | chart in place | Fn 1 bus 0 back 0 | {\"m_PageType\":10} | [Alt][F9]",
                "600 | wizard | Fn 0 bus 0 back 1 | {\"m_PageType\":3,\"m_strContract\":\"Ag(T+D).SGE\"} | [600]",
                "Shift+F9 | no step | Fn 1 bus 0 back 1 | {\"m_InformationSC\":{}} | [Shift][F9]",
                "Ctrl+. | dot | Fn 1 bus 1 back 1 | probe?k=dot | [Ctrl][.]",
                "Home | no cmd | Fn 0 bus 1 back 1 |  | ",
            }));
  EXPECT_EQ(GetShortKeyFile("other.json"), "other.json");
}

TEST_F(ShortKeyTest, TheNormaliserKeepsTargetAndPairsOnly) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {" klineWnd \n? a = 1 &&b=2", "klineWnd?a=1&b=2"},
      {"klineWnd?b=2&a=1&", "klineWnd?a=1&b=2"},                     // the parameter set's order
      {"klineWnd?a=1&a=3", "klineWnd?a=3"},                          // a later key wins
      {"klineWnd?a=1=2&b=3", "klineWnd?a=1&b=3"},                    // a second '=' ends the pair
      {"klineWnd?k=Au(T+D).SGE", "klineWnd?k=Au%28T%2BD%29%2ESGE"},  // written by CUrlParameter
      {"klineWnd?a=1& &b=2", ""},
      {"klineWnd?a=1&b", ""},
      {"klineWnd?=1", ""},
      {"klineWnd?", ""},
      {"klineWnd?&&", ""},
      {" \t?a=1", ""},
      {"klineWnd", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeShortKeyCmd(c.in), c.out) << c.in;
}

TEST_F(ShortKeyTest, WithoutAGoodFileThereAreNoShortKeys) {
  const char* files[] = {nullptr, "{", "[]", R"({"F5": {"desc": "x", "Fn": true, "cmd": null}, "F6": 1})",
                         R"({"ctrl+F5": {"desc": "x", "Fn": true, "cmd": "a?b=c"}})"};
  for (const char* file : files) {
    SCOPED_TRACE(file != nullptr ? file : "(no file)");
    if (file != nullptr) WriteKeys(file);
    EXPECT_EQ(MakeHost(), 0);
    EXPECT_TRUE(Press({VK_CONTROL, VK_F5}).empty());
    EXPECT_EQ(host_->accelerators.UnInit(), 0);
    host_->DestroyWindow();
  }
  std::vector<ShortKeyCmd> cmds;
  EXPECT_FALSE(LoadShortKeyCmds("", cmds));
  EXPECT_FALSE(LoadShortKeyCmds(folder_.Cfg("missing.json"), cmds));
}

TEST_F(ShortKeyTest, BoundKeysRunTheirCommandsThroughTheMainWindow) {
  WriteKeys(kFixture);
  ASSERT_EQ(MakeHost(), 1);
  CStepManager& steps = AfxGetStepManager();
  zt::headless::MessageSpy spy{host_->m_hWnd};
  spy.Only({WM_STEP_MANAGER});

  // The bus command, with exactly its modifiers.
  EXPECT_EQ(Press({VK_CONTROL, VK_SHIFT, VK_F5}), std::vector<int>{0});
  EXPECT_EQ(bus_, std::vector<std::string>{"a=1&b=2"});
  EXPECT_TRUE(Press({VK_CONTROL, VK_F5}).empty());
  EXPECT_TRUE(Press({VK_F5}).empty());
  // Ctrl+Q+W, ctrl+F5 and Ctrl+Shift took no id: F9 has 1.
  EXPECT_TRUE(Press({VK_CONTROL, 'Q'}).empty());
  EXPECT_TRUE(Press({VK_CONTROL, VK_SHIFT}).empty());

  // A new step: the current one with page type 3.
  STEP_CONF before = steps.GetCurrentStep();
  before.m_strContract = L"Pt9995.SGE";
  steps.SetStep(before, 0);
  const int count = steps.GetStepCount();
  spy.Clear();
  EXPECT_EQ(Press({VK_F9}), std::vector<int>{1});
  EXPECT_EQ(steps.GetStepCount(), count + 1);
  EXPECT_EQ(steps.GetCurrentStep().m_PageType, 3);
  EXPECT_EQ(steps.GetCurrentStep().m_strContract, CString(L"Pt9995.SGE"));
  EXPECT_EQ(spy.Count(WM_STEP_MANAGER), 1);

  // In place of the newest step, even after going back (F6); it is shown.
  steps.GoBack();
  RunUntilIdle();
  const STEP_CONF wentBackTo = steps.GetCurrentStep();
  spy.Clear();
  EXPECT_EQ(Press({VK_MENU, VK_F9}), std::vector<int>{2});
  EXPECT_EQ(steps.GetStepCount(), count + 1);
  EXPECT_EQ(steps.GetCurrentStep().m_PageType, 10);
  EXPECT_EQ(steps.GetCurrentStep().m_strContract, CString(L"Pt9995.SGE"));
  EXPECT_EQ(spy.Count(WM_STEP_MANAGER), 1);
  EXPECT_EQ(steps.CanGoForward(), 0);
  steps.GoBack();
  EXPECT_EQ(steps.GetCurrentStep().m_PageType, wentBackTo.m_PageType) << "the page gone back to is kept";
  EXPECT_EQ(steps.GetCurrentStep().m_strContract, wentBackTo.m_strContract);
  steps.GoForward();
  RunUntilIdle();

  // A step text whose scene refuses changes nothing; the wizard's code is no key.
  spy.Clear();
  EXPECT_EQ(Press({VK_SHIFT, VK_F9}), std::vector<int>{3});
  EXPECT_EQ(steps.GetStepCount(), count + 1);
  EXPECT_EQ(spy.Count(WM_STEP_MANAGER), 0);

  // The dot is the key that shows it (F4), not Delete.
  bus_.clear();
  EXPECT_EQ(Press({VK_CONTROL, VK_OEM_PERIOD}), std::vector<int>{4});
  EXPECT_TRUE(Press({VK_CONTROL, VK_DELETE}).empty());
  EXPECT_EQ(bus_, std::vector<std::string>{"k=dot"});
  EXPECT_EQ(host_->accelerators.UnInit(), 1);
  EXPECT_TRUE(Press({VK_CONTROL, VK_OEM_PERIOD}).empty());
}

TEST_F(ShortKeyTest, ProcessTakesOnlyAcceleratorCommands) {
  WriteKeys(kFixture);
  CAccelerators accelerators;
  ASSERT_EQ(accelerators.Init(), 1);
  EXPECT_EQ(accelerators.Process(MAKEWPARAM(0, 0), 0), 0) << "a menu";
  EXPECT_EQ(accelerators.Process(MAKEWPARAM(0, 1), 0x1234), 0) << "a control";
  EXPECT_EQ(accelerators.Process(MAKEWPARAM(0, 2), 0), 0);
  EXPECT_TRUE(bus_.empty());
  const int count = AfxGetStepManager().GetStepCount();
  EXPECT_EQ(accelerators.Process(MAKEWPARAM(77, 1), 0), 1) << "an id nothing is bound to";
  EXPECT_EQ(AfxGetStepManager().GetStepCount(), count);
  EXPECT_TRUE(bus_.empty());
  EXPECT_EQ(accelerators.Process(MAKEWPARAM(0, 1), 0), 1);
  EXPECT_EQ(bus_, std::vector<std::string>{"a=1&b=2"});
}

// F4: every punctuation name is the key that carries the character; "//"
// names no key.
TEST_F(ShortKeyTest, PunctuationNamesAreTheirKeys) {
  struct Case {
    const char* name;
    UINT vk;
  };
  const Case cases[] = {{"-", 0xBD}, {"=", 0xBB}, {"[", 0xDB}, {"]", 0xDD}, {";", 0xBA},
                        {",", 0xBC}, {".", 0xBE}, {"/", 0xBF}, {"`", 0xC0}};
  std::string json = R"({"Ctrl+//": {"desc": "gone", "Fn": true, "cmd": "probe?k=gone"})";
  for (const Case& c : cases) {
    json += ", \"Ctrl+" + std::string(c.name) + R"(": {"desc": "p", "Fn": true, "cmd": "probe?k=p"})";
  }
  WriteKeys(json + "}");
  ASSERT_EQ(MakeHost(), 1);
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Press({VK_CONTROL, c.vk}), std::vector<int>{id++});
  }
  // The keys whose codes are the characters' own fire nothing.
  for (UINT old : {0x2D, 0x3D, 0x5B, 0x5D, 0x3B, 0x2C, 0x2E, 0x2F, 0x60}) {
    EXPECT_TRUE(Press({VK_CONTROL, old}).empty()) << old;
  }
}

// The shipped file: every entry is accepted, and every key combination of
// it is a step the step manager takes.
TEST_F(ShortKeyTest, TheShippedFileLoadsWhole) {
  folder_.CopyShippedCfg();
  ASSERT_TRUE(ZtCfg().LoadConfigFile("config.json"));
  rapidjson::Document doc;
  ASSERT_TRUE(ZtCfg::ParseJson(GetShortKeyFile(""), doc));
  ASSERT_TRUE(doc.IsObject());
  std::vector<ShortKeyCmd> cmds;
  ASSERT_TRUE(LoadShortKeyCmds(GetShortKeyFile(""), cmds));
  EXPECT_EQ(cmds.size(), doc.MemberCount());
  size_t keys = 0;
  for (const ShortKeyCmd& c : cmds) {
    EXPECT_FALSE(c.bIsCmd) << c.strName;
    keys += c.bFn ? 1 : 0;
  }
  EXPECT_GE(keys, 6u);
  EXPECT_LT(keys, cmds.size()) << "wizard codes too";

  ASSERT_EQ(MakeHost(), 1);
  zt::headless::MessageSpy spy{host_->m_hWnd};
  spy.Only({WM_STEP_MANAGER});
  for (size_t id = 0; id <= keys; ++id) {
    spy.Clear();
    host_->SendMessage(WM_COMMAND, MAKEWPARAM(id, 1), 0);
    RunUntilIdle();
    EXPECT_EQ(spy.Count(WM_STEP_MANAGER), id < keys ? 1 : 0) << id;
  }
}
