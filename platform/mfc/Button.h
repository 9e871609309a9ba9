// CButton: a thin wrapper over the "BUTTON" system class. Push buttons draw
// their own face (normal, pushed, focused, disabled) with their text and
// font; with BS_NOTIFY they also report BN_DOUBLECLICKED, BN_SETFOCUS and
// BN_KILLFOCUS to the parent besides BN_CLICKED. UI thread only.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/mfc/Wnd.h"

class ZTPLATFORM_API CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // BST_PUSHED and BST_FOCUS bits, and the check state.
  UINT GetState() const;
  // Shows the button pushed or not.
  void SetState(BOOL pushed);
};
