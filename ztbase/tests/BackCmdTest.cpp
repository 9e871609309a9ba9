/*
 * Exercises the history of command groups that CBackCmdMenager keeps and the key table that ZtCfg
 * reads from comkey.json. A recorded step is a CCmdAction holding "target?params" commands; going
 * back sends the previous step's commands through CCmdCenter, where a handler registered by the
 * test collects them. SendCmdToBackManager joins the two halves by recording a key's commands as
 * one step.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/cmd/BackCmdManager.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"

namespace {

// Records every command that reaches the target "navigationWnd".
class Recorder {
 public:
  // The handler holds a pointer to this object, so the destructor has to take it out of the
  // command centre before the object is gone. Only the part after '?' is kept: "navigationWnd?A1"
  // is recorded as "A1".
  Recorder() {
    CCmdCenter::getInstance()->Register("navigationWnd", [this](std::string, std::string p) {
      seen.push_back(p);
      return true;
    });
  }
  ~Recorder() { CCmdCenter::getInstance()->UnRegister("navigationWnd"); }
  std::vector<std::string> seen;
};

CCmdAction Step(const std::string& name) {
  return CCmdAction(std::vector<std::string>{"navigationWnd?" + name + "1", "navigationWnd?" + name + "2"});
}

TEST(BackCmdTest, GoingBackResendsThePreviousStepAndANewStepDropsTheRest) {
  Recorder rec;
  // The history is one object for the whole process and is not cleared here, so the positions
  // below hold only if no earlier test in the same process has recorded steps.
  CBackCmdMenager* history = CBackCmdMenager::getInstance();
  history->CmdBack();  // empty: nothing happens
  CCmdAction a = Step("A"), b = Step("B"), c = Step("C"), d = Step("D");
  EXPECT_TRUE(history->AddCmdAction(a));
  history->CmdBack();  // one step: nothing to go back to
  EXPECT_TRUE(rec.seen.empty());
  EXPECT_EQ(history->GetPosition(), 1);

  history->AddCmdAction(b);
  history->AddCmdAction(c);
  EXPECT_EQ(history->GetPosition(), 3);
  history->CmdBack();
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"B1", "B2"}));
  EXPECT_EQ(history->GetPosition(), 2);
  history->CmdBack();
  // The back before this one goes from position 2 to 1 and re-sends A; this one finds no earlier
  // step and sends nothing.
  history->CmdBack();
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"B1", "B2", "A1", "A2"}));
  EXPECT_EQ(history->GetPosition(), 1);

  // Added at position 1, D replaces B and C, which leaves A and D.
  history->AddCmdAction(d);
  EXPECT_EQ(history->GetActionCount(), 2);
  EXPECT_EQ(history->GetPosition(), 2);
  rec.seen.clear();
  history->CmdBack();
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"A1", "A2"}));
}

TEST(BackCmdTest, ComKeysComeFromTheFileInPositionOrder) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Cfg("comkey.json"), R"({"comkeys": [
      {"first": "navigationWnd?one", "second": "", "third": "navigationWnd?hidden"},
      7,
      {"first": "navigationWnd?x", "second": "navigationWnd?y", "third": "navigationWnd?z"},
      {"first": "", "second": "navigationWnd?behind-empty-first"},
      {"first": 5, "second": "navigationWnd?after-non-string"},
      {}
  ]})");
  ZtCfg cfg;
  EXPECT_TRUE(cfg.LoadOtherFile());
  auto info = [&](int key) {
    // The getter appends to the list, so the seeded entry stays first and can be stripped before
    // the comparison.
    std::vector<std::string> out{"kept"};
    cfg.GetComKeyInfo(static_cast<EmComKey>(key), out);
    out.erase(out.begin());
    return out;
  };
  // Reading a key stops at its first empty command, so "third" is not reached.
  EXPECT_EQ(info(0), std::vector<std::string>{"navigationWnd?one"});
  EXPECT_TRUE(info(1).empty());  // a number still takes its place
  EXPECT_EQ(info(2), (std::vector<std::string>{"navigationWnd?x", "navigationWnd?y", "navigationWnd?z"}));
  EXPECT_TRUE(info(3).empty());
  EXPECT_TRUE(info(4).empty());
  EXPECT_TRUE(info(5).empty());
  EXPECT_TRUE(info(6).empty());
  EXPECT_TRUE(info(-1).empty());

  Recorder rec;
  CBackCmdMenager* history = CBackCmdMenager::getInstance();
  cfg.SendCmdToBackManager(static_cast<EmComKey>(5));  // empty: records nothing
  EXPECT_EQ(history->GetActionCount(), 0);
  cfg.SendCmdToBackManager(static_cast<EmComKey>(2));
  cfg.SendCmdToBackManager(static_cast<EmComKey>(0));
  EXPECT_TRUE(rec.seen.empty());  // recording sends nothing
  EXPECT_EQ(history->GetActionCount(), 2);
  // Steps back from key 0, recorded last, to key 2 and sends that key's three commands in order.
  history->CmdBack();
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"x", "y", "z"}));
}

TEST(BackCmdTest, MissingOrMalformedComKeyFileLeavesTheTableEmpty) {
  zt_test::ProgramFolder prog;
  ZtCfg cfg;
  // An empty file, an object where the array of keys belongs, and an array as the root.
  for (const char* bytes : {"", "{\"comkeys\": {\"first\": \"a?\"}}", "[{\"first\": \"a?\"}]"}) {
    zt_test::WriteFile(prog.Cfg("comkey.json"), bytes);
    cfg.LoadOtherFile();
    std::vector<std::string> out;
    cfg.GetComKeyInfo(static_cast<EmComKey>(0), out);
    EXPECT_TRUE(out.empty()) << bytes;
  }
}

// Concurrent steps and backs keep the history consistent, and every re-sent
// group is one that was recorded (run under the thread sanitizer too).
TEST(BackCmdTest, ConcurrentRecordingAndGoingBackStayConsistent) {
  std::atomic<int> sent{0};
  CCmdCenter::getInstance()->Register("titleWnd", [&](std::string, std::string p) {
    EXPECT_EQ(p.rfind("step", 0), 0u);
    ++sent;
    return true;
  });
  CBackCmdMenager* history = CBackCmdMenager::getInstance();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, history] {
      for (int i = 0; i < 300; ++i) {
        // Of its 300 rounds, each thread spends 100 recording and 200 going back; t shifts the
        // pattern so that recording and going back overlap.
        if ((i + t) % 3 == 0) {
          CCmdAction step("titleWnd?step" + std::to_string(i));
          EXPECT_TRUE(history->AddCmdAction(step));
        } else {
          history->CmdBack();
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_GT(sent.load(), 0);
  // Going back stops at the first step, so once something is recorded the position cannot fall
  // below 1.
  EXPECT_GE(history->GetPosition(), 1);
  EXPECT_LE(history->GetPosition(), history->GetActionCount());
}

}  // namespace
