/*
 * Gives edit tests a live parent and user-like input: SetUp creates the parent under the host and
 * has the spy watch it, and Type and Keys return once the message loop is idle, so results can be
 * checked directly.
 */
#include "ZTControls/tests/EditFixture.h"

#include <cwchar>

#include "ZTControls/ControlMessages.h"

using namespace zt::headless;

namespace zt_controls_test {

LRESULT CParentWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_EDITEX_QUERYPASTE) return pasteAnswer;
  // The sent form carries a character (8 for Backspace), the posted one a key.
  if (message == WM_EDITEX_SPECIALKEY && wParam != VK_RETURN && wParam != VK_ESCAPE && wParam != VK_UP &&
      wParam != VK_DOWN) {
    specialTexts.emplace_back(static_cast<UINT>(wParam), reinterpret_cast<const CString*>(lParam)->Str());
  }
  if (onMessage) onMessage(message, wParam, lParam);
  return CWnd::WindowProc(message, wParam, lParam);
}

void EditFixture::SetUp() {
  ControlTest::SetUp();
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(kParent), &host, 1));
  spy->Watch(parent.m_hWnd);
}

void EditFixture::TearDown() {
  // Destroying the window still sends messages, and the callback may refer to locals of a test
  // body that has already ended.
  parent.onMessage = nullptr;
  parent.DestroyWindow();
  ControlTest::TearDown();
}

void EditFixture::Type(const std::wstring& text) {
  TypeText(text);
  RunUntilIdle();
}

void EditFixture::Keys(std::initializer_list<UINT> keys) {
  PressKeys(keys);
  RunUntilIdle();
}

void EditFixture::PutClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::wmemcpy(static_cast<wchar_t*>(GlobalLock(block)), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  // The clipboard owns the block from here on, so it is not freed; its size includes the
  // terminating null.
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

std::wstring EditFixture::TextOf(CWnd& wnd) {
  CString text;
  wnd.GetWindowText(text);
  return text.Str();
}

}  // namespace zt_controls_test
