// CSoftKeyboard: the on-screen number pad of the password pages. A hidden
// top-most pop-up of ten digit keys, whose digits are shuffled each time
// the pad is made, and a Backspace key; each key edits the text of the
// target edit directly, which for a password edit (CEditEx in password
// mode) is its real text, the mask following. The owner shows and places
// the pad and chooses its target. UI thread only.
#pragma once

#include "platform/mfc/Button.h"
#include "platform/mfc/Wnd.h"
#include "ztwnd/ZtWndExport.h"

class ZTWND_API CSoftKeyboard : public CWnd {
 public:
  static constexpr UINT kFirstDigitKey = 1001;
  static constexpr UINT kBackspaceKey = 1011;
  static constexpr int kKeyCount = 11;
  static constexpr int kWidth = 94;
  static constexpr int kHeight = 126;
  // Most characters a key leaves in the target.
  static constexpr int kMaxText = 31;
  // Posted to itself when a key lost the focus.
  static constexpr UINT WM_CHECK_FOCUS = WM_USER + 1;

  CSoftKeyboard();
  ~CSoftKeyboard() override;

  // The hidden pad at (0, 0), owned by `owner`, with the owner's font.
  BOOL Create(HWND owner);
  void SetTarget(HWND edit) { m_hTarget = edit; }
  HWND GetTarget() const { return m_hTarget; }
  // Key 1001 to 1011.
  CButton* GetKey(UINT id);

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnPaint();
  afx_msg void OnKey(UINT id);
  afx_msg void OnKeyKillFocus(UINT id);
  afx_msg LRESULT OnCheckFocus(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ShuffleDigits();

  HWND m_hTarget = nullptr;
  CButton m_keys[kKeyCount];
};
