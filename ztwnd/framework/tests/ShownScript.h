// Steps run inside the modal loops of the windows: each time a
// window of class W is shown, the next queued step runs with it, through a
// message posted to a hidden helper window, so the window's own loop
// dispatches it. A window opened inside a step takes the steps after it.
// UI thread only.
#pragma once

#include <deque>
#include <functional>

#include "platform/base/testing/TestWindows.h"
#include "platform/mfc/Afx.h"
#include "platform/win/Layer.h"

namespace zt_test {

template <class W>
class ShownScript final : public zt::win::MessageObserver {
 public:
  using Step = std::function<void(W& wnd)>;

  ShownScript() {
    zt_test::WindowSpec spec;
    spec.style = WS_POPUP;
    spec.handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
      if (msg != kRunStep) return std::nullopt;
      auto* wnd = dynamic_cast<W*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
      if (wnd == nullptr || steps_.empty()) return 0;
      Step step = std::move(steps_.front());
      steps_.pop_front();
      ++ran_;
      step(*wnd);
      return 0;
    };
    runner_ = zt_test::MakeWindow(spec);
    zt::win::AddMessageObserver(this);
  }
  ~ShownScript() override {
    zt::win::RemoveMessageObserver(this);
    ::DestroyWindow(runner_);
  }
  ShownScript(const ShownScript&) = delete;
  ShownScript& operator=(const ShownScript&) = delete;

  void Then(Step step) { steps_.push_back(std::move(step)); }
  bool Done() const { return steps_.empty(); }
  int Ran() const { return ran_; }

  void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM, zt::win::Delivery) override {
    if (message != WM_SHOWWINDOW || !wParam) return;
    if (dynamic_cast<W*>(CWnd::FromHandlePermanent(hwnd)) == nullptr) return;
    ::PostMessage(runner_, kRunStep, 0, reinterpret_cast<LPARAM>(hwnd));
  }

 private:
  static constexpr UINT kRunStep = WM_APP + 61;
  HWND runner_ = nullptr;
  std::deque<Step> steps_;
  int ran_ = 0;
};

}  // namespace zt_test
