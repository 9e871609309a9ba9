// The fixture of the chart window interaction tests: the shipped
// configuration, the in-process simulator with the real data centre, the
// indicator service program, a fresh step history, a host top-level, and
// recorders standing for the bus targets of other windows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/testing/TestWindows.h"
#include "platform/gdi/DrawingSpy.h"
#include "platform/headless/Headless.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztwnd/chart/ChartRefreshThread.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"
#include "ztwnd/chartdraw/tests/IndicatorService.h"
#include "ztwnd/chartdraw/tests/SimulatedMarket.h"
#include "ztwnd/framework/StepManager.h"

namespace zt_chart_test {

// Records every command sent to the named targets, "target?params".
class BusRecorder {
 public:
  explicit BusRecorder(std::vector<std::string> targets) : targets_(std::move(targets)) {
    for (const std::string& t : targets_) {
      CCmdCenter::getInstance()->UnRegister(t);
      CCmdCenter::getInstance()->Register(t, [this](std::string target, std::string params) {
        sent.push_back(target + "?" + params);
        return true;
      });
    }
  }
  ~BusRecorder() {
    for (const std::string& t : targets_) CCmdCenter::getInstance()->UnRegister(t);
  }
  BusRecorder(const BusRecorder&) = delete;
  BusRecorder& operator=(const BusRecorder&) = delete;

  std::vector<std::string> sent;

 private:
  std::vector<std::string> targets_;
};

// Whether the simulator's journal holds the end of the subscription.
inline bool JournalCancelled(ztsim::Simulator& sim, ztproto::ServiceType service, int reqId) {
  for (const auto& r : sim.QuoteRequests()) {
    if (r.request.service() == service && r.request.sub() == ztproto::SubOff &&
        r.reqId == static_cast<std::uint64_t>(static_cast<std::int64_t>(reqId))) {
      return true;
    }
  }
  return false;
}

// The texts of the cross-hair's boxes on the axes that the window shows
// now, in its coordinates: their own colour ("TextT4") tells them from the
// axes' labels and the legends.
inline std::vector<zt::gdi::TextMark> AxisBoxTexts(const zt::gdi::TextSpy& spy, HWND wnd) {
  std::vector<zt::gdi::TextMark> boxes;
  for (const zt::gdi::TextMark& mark : spy.On(wnd)) {
    if (mark.color == GetColorTextT4()) boxes.push_back(mark);
  }
  return boxes;
}

// The text of the one box whose text holds (or, `with` false, lacks) a "/":
// the K-line time box ("2026/03/02") or its price box; "" unless exactly one.
inline std::wstring AxisBoxText(const zt::gdi::TextSpy& spy, HWND wnd, bool with) {
  std::vector<std::wstring> texts;
  for (const zt::gdi::TextMark& mark : AxisBoxTexts(spy, wnd)) {
    if ((mark.text.find(L'/') != std::wstring::npos) == with) texts.push_back(mark.text);
  }
  return texts.size() == 1 ? texts.front() : L"";
}

class ChartWindowTest : public ChartTest {
 protected:
  void SetUp() override {
    Prepare();
    ChartRefreshThread::SetPauseMs(400);
    PrepareKlineFolder(program_, service_);
    if (HasFatalFailure()) return;
    market_.Start();
    if (HasFatalFailure()) return;
    AfxGetStepManager() = CStepManager();
    host_ = zt_test::MakePopup({0, 0, 1200, 700});
  }
  void TearDown() override {
    if (host_ != nullptr) DestroyWindow(host_);
    zt::headless::RunUntilIdle();
    market_.Stop();
    AfxGetStepManager() = CStepManager();
    ChartRefreshThread::SetPauseMs(5000);
  }
  void Step(const std::function<void(STEP_CONF&)>& change) {
    STEP_CONF step = AfxGetStepManager().GetCurrentStep();
    change(step);
    AfxGetStepManager().GoStep(step);
  }

  IndicatorService service_;
  SimulatedMarket market_;
  HWND host_ = nullptr;
};

// A K-line window filling the host, on the contract-details page.
class KLineWindowTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    if (HasFatalFailure()) return;
    wnd_ = std::make_unique<CKLineWnd>();
    ASSERT_TRUE(
        wnd_->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 700), CWnd::FromHandle(host_), 100));
    Step([](STEP_CONF& s) { s.m_PageType = STEP_PAGE_CONTRACT_DETAILS; });
  }
  void TearDown() override {
    if (wnd_ != nullptr && wnd_->m_hWnd != nullptr) wnd_->DestroyWindow();
    wnd_.reset();
    ChartWindowTest::TearDown();
  }
  void ShowDay() {
    wnd_->ShowContract(ztproto::Day, "Au(T+D).SGE");
    ASSERT_TRUE(
        zt::headless::RunUntil([&] { return Main().m_View.m_nTotal > 0 && wnd_->GetFrames().GetCount() > 0; }, 15000));
    zt::headless::RunUntilIdle();
  }
  DrawContext& Main() { return *wnd_->GetContext(DrawContext::kKlineMain); }
  // The view as the key leaves it: the redraw it asks for has not run yet.
  BOOL Key(UINT key) {
    MSG msg{wnd_->m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
    return wnd_->PreTranslateMessage(&msg);
  }
  void View(int shown, int cross, int offset = 0) {
    Main().m_View.m_nShowCount = shown;
    Main().m_View.m_nCrossIndex = cross;
    Main().m_View.m_nOffset = offset;
  }
  std::vector<int> PaneTypes() const {
    std::vector<int> out;
    for (int i = 0; i < wnd_->GetPanes().GetCount(); ++i) out.push_back(wnd_->GetPanes().GetItem(i)->type);
    return out;
  }
  bool Bus(const std::string& params) { return CCmdCenter::getInstance()->SendCmdToWnd("klineWnd?" + params); }

  std::unique_ptr<CKLineWnd> wnd_;
};

}  // namespace zt_chart_test
