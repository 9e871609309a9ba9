// Steps run inside the modal loop of each message box a test opens: once
// a box is shown, the next queued step runs (through a message posted to a
// helper window, so the box's own loop dispatches it) with the box and
// injects input or reads what it shows. Boxes opened inside a step take
// the steps after it. UI thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "ZTControls/msgbox/MsgBoxDlgEx.h"
#include "platform/win/Layer.h"

namespace zt_controls_test {

class BoxScript final : public zt::win::MessageObserver {
 public:
  using Step = std::function<void(CMsgBoxDlgEx& box)>;

  BoxScript();
  ~BoxScript() override;
  BoxScript(const BoxScript&) = delete;
  BoxScript& operator=(const BoxScript&) = delete;

  // What the next box shown does.
  void Then(Step step) { steps_.push_back(std::move(step)); }
  bool Done() const { return steps_.empty(); }

  void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, zt::win::Delivery how) override;

  // The screen point at the middle of a child of the box.
  static POINT CentreOf(CMsgBoxDlgEx& box, UINT id);
  static void Click(POINT p);
  static void PressOn(CMsgBoxDlgEx& box, UINT id);

 private:
  class CRunner;
  std::unique_ptr<CRunner> runner_;
  std::deque<Step> steps_;
};

}  // namespace zt_controls_test
