// The fixture of the edit, step-edit and spin tests: a parent window (a
// child of the host, watched by the spy) that answers the paste query as a
// test says and copies what sent notifications point to while they are
// valid; typing and key helpers that go through the message loop as a
// user's keys do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ZTControls/edit/EditEx.h"
#include "ZTControls/tests/ControlTest.h"

namespace zt_controls_test {

class CParentWnd : public CWnd {
 public:
  // The answer to WM_EDITEX_QUERYPASTE.
  LRESULT pasteAnswer = 0;
  // The text of each sent WM_EDITEX_SPECIALKEY, after its character.
  std::vector<std::pair<UINT, std::wstring>> specialTexts;
  // Any other message, before the default handling.
  std::function<void(UINT, WPARAM, LPARAM)> onMessage;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class EditFixture : public ControlTest {
 protected:
  // The parent's place in the host.
  static constexpr RECT kParent{0, 0, 400, 300};

  void SetUp() override;
  void TearDown() override;

  // Characters to the focus window, then everything handled.
  static void Type(const std::wstring& text);
  // Keys pressed together, then everything handled.
  static void Keys(std::initializer_list<UINT> keys);
  static void PutClipboard(const std::wstring& text);
  static std::wstring TextOf(CWnd& wnd);

  CParentWnd parent;
};

}  // namespace zt_controls_test
