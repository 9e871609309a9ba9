// A main window with short keys as the client program wires them: Translate
// first in its pre-translation, Process first in its command handler. Used
// by the headless tests and by the program the Xvfb test drives. UI thread.
#pragma once

#include <functional>

#include "platform/mfc/Wnd.h"
#include "ztwnd/framework/Accelerators.h"

namespace zt_test {

class CShortKeyHost : public CWnd {
 public:
  CAccelerators accelerators;
  // Every command message and what Process answered.
  std::function<void(WPARAM wParam, LPARAM lParam, int processed)> onCommand;

  BOOL PreTranslateMessage(MSG* msg) override {
    if (accelerators.Translate(m_hWnd, msg)) return TRUE;
    return CWnd::PreTranslateMessage(msg);
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int processed = accelerators.Process(wParam, lParam);
    if (onCommand) onCommand(wParam, lParam, processed);
    return processed ? TRUE : CWnd::OnCommand(wParam, lParam);
  }
};

}  // namespace zt_test
