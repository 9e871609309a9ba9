/*
 * Turns each observed showing of a message box into one posted message to a hidden window, whose
 * window procedure takes the front step off the queue and runs it. The box travels as a bare
 * handle and is looked up again on arrival.
 */
#include "ZTControls/tests/BoxScript.h"

#include "platform/headless/Headless.h"
#include "platform/mfc/Afx.h"

namespace zt_controls_test {

namespace {

constexpr UINT WM_RUN_STEP = WM_APP + 40;  // lParam the shown box

}  // namespace

// A hidden window whose posted messages run the steps.
class BoxScript::CRunner : public CWnd {
 public:
  explicit CRunner(BoxScript& script) : script_(script) {
    CreateEx(0, nullptr, L"box script", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
  }
  ~CRunner() override { DestroyWindow(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_RUN_STEP) return CWnd::WindowProc(message, wParam, lParam);
    auto* box = dynamic_cast<CMsgBoxDlgEx*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
    // A box destroyed before the message arrives uses up no step, so the next box gets it.
    if (box == nullptr || script_.steps_.empty()) return 0;
    // Taken off the queue before it runs: a step that opens another box re-enters here, and must
    // find the following step in front.
    Step step = std::move(script_.steps_.front());
    script_.steps_.pop_front();
    step(*box);
    return 0;
  }

 private:
  BoxScript& script_;
};

BoxScript::BoxScript() : runner_(std::make_unique<CRunner>(*this)) { zt::win::AddMessageObserver(this); }

// Observing ends before runner_ is destroyed with the members, so OnMessage never posts through a
// dead runner.
BoxScript::~BoxScript() { zt::win::RemoveMessageObserver(this); }

void BoxScript::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM, zt::win::Delivery) {
  // A zero wParam means the window is being hidden.
  if (message != WM_SHOWWINDOW || !wParam) return;
  if (dynamic_cast<CMsgBoxDlgEx*>(CWnd::FromHandlePermanent(hwnd)) == nullptr) return;
  runner_->PostMessage(WM_RUN_STEP, 0, reinterpret_cast<LPARAM>(hwnd));
}

POINT BoxScript::CentreOf(CMsgBoxDlgEx& box, UINT id) {
  CRect rc;
  // The id must belong to an existing child, as the result is used unchecked.
  box.GetDlgItem(static_cast<int>(id))->GetWindowRect(&rc);
  return rc.CenterPoint();
}

void BoxScript::Click(POINT p) {
  zt::headless::MouseDown(p.x, p.y);
  zt::headless::MouseUp(p.x, p.y);
}

void BoxScript::PressOn(CMsgBoxDlgEx& box, UINT id) { Click(CentreOf(box, id)); }

}  // namespace zt_controls_test
