// The fixture of the main window's tests: a client store session (the
// shipped configuration, skin and images, the manual clock, the
// dispatcher; the simulator when a test starts it), a fresh step history,
// recorders standing for the bus targets of other windows, and the main
// window made modeless with a 1600 x 900 client area (or, for a test that
// says so, the size it gives itself).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/ZTCLIENTDlg.h"
#include "platform/headless/Headless.h"
#include "platform/web/Recorder.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"

namespace zt_client_test {

// Records the commands sent to the named targets as "target?params".
class BusTargets {
 public:
  explicit BusTargets(std::vector<std::string> targets) : targets_(std::move(targets)) {
    for (const std::string& t : targets_) {
      CCmdCenter::getInstance()->Register(t, [this](std::string target, std::string params) {
        sent.push_back(target + "?" + params);
        return true;
      });
    }
  }
  ~BusTargets() {
    for (const std::string& t : targets_) CCmdCenter::getInstance()->UnRegister(t);
  }
  BusTargets(const BusTargets&) = delete;
  BusTargets& operator=(const BusTargets&) = delete;

  std::vector<std::string> Take() { return std::exchange(sent, {}); }
  std::vector<std::string> sent;

 private:
  std::vector<std::string> targets_;
};

class MainWindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1600;
  static constexpr int kHeight = 900;

  void SetUp() override {
    BeforeWindow();
    if (HasFatalFailure()) return;
    AfxGetStepManager() = CStepManager();
    // The real login window is modal: a test that reaches it says how it ends.
    CZTCLIENTDlg::SetLoginRunner([](const std::wstring&) { return static_cast<INT_PTR>(IDCANCEL); });
    CZtCefBrowser::GlobInit();  // as the program starts
    dlg = std::make_unique<CZTCLIENTDlg>();
    ASSERT_TRUE(dlg->Create());
    dlg->ShowWindow(SW_SHOW);
    if (resizeAfterCreation) SetClientSize(kWidth, kHeight);
    // The browsers come into being from the loop.
    zt::headless::RunUntilIdle();
  }
  // Runs before the window and its panes are made (and the data centre with them).
  virtual void BeforeWindow() {}
  // Off: the window keeps the size it gave itself while it was made, as
  // the program runs it.
  bool resizeAfterCreation = true;
  void TearDown() override {
    dlg.reset();
    zt::headless::RunUntilIdle();
    AfxGetStepManager() = CStepManager();
    CZTCLIENTDlg::SetLoginRunner(nullptr);
  }

  // Sizes the window so that its client area is `width` x `height`.
  void SetClientSize(int width, int height) {
    for (int i = 0; i < 2; ++i) {
      CRect window;
      CRect client;
      dlg->GetWindowRect(&window);
      dlg->GetClientRect(&client);
      dlg->MoveWindow(0, 0, width + window.Width() - client.Width(), height + window.Height() - client.Height());
    }
  }
  CRect Client() const {
    CRect client;
    dlg->GetClientRect(&client);
    return client;
  }
  // A pane's rectangle in the main window's client coordinates.
  CRect PaneRect(int index) const {
    CRect r;
    dlg->GetPane(index)->GetWindowRect(&r);
    dlg->ScreenToClient(&r);
    return r;
  }
  std::vector<int> ShownPanes() const {
    std::vector<int> shown;
    for (int i = 0; i < CZTCLIENTDlg::kPaneCount; ++i) {
      if (dlg->IsPaneShown(i)) {
        EXPECT_TRUE(dlg->GetPane(i)->IsWindowVisible()) << "pane " << i;
        shown.push_back(i);
      } else {
        EXPECT_FALSE(dlg->GetPane(i)->GetStyle() & WS_VISIBLE) << "pane " << i;
      }
    }
    return shown;
  }
  // Changes a copy of the current step, goes to it and lets the window follow.
  template <class Change>
  void Step(Change change) {
    STEP_CONF step = AfxGetStepManager().GetCurrentStep();
    change(step);
    AfxGetStepManager().GoStep(step);
    zt::headless::RunUntilIdle();
  }
  void PageType(int type) {
    Step([type](STEP_CONF& s) { s.m_PageType = type; });
  }
  CZtCefBrowser* Browser(int index) const { return dynamic_cast<CZtCefBrowser*>(dlg->GetPane(index)); }
  CefRefPtr<CefBrowser> Engine(int index) const { return zt::web::recorder::BrowserIn(Browser(index)->m_hWnd); }
  bool Bus(const std::string& params) { return CCmdCenter::getInstance()->SendCmdToWnd("ztclientDlg?" + params); }

  zt_test::StoreSession session;
  std::unique_ptr<CZTCLIENTDlg> dlg;
};

}  // namespace zt_client_test
