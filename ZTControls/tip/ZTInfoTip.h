// CZTInfoTip: a balloon that shows a one- or multi-line text with an
// optional icon, in a rounded bubble whose tail ends on the point it
// explains. An owner registers child windows as tools and relays its
// mouse messages (from PreTranslateMessage); the tip then shows at the
// top-right corner of the tool under the cursor after a short delay, stays
// while the cursor is in that tool, and hides when it leaves or a mouse
// button goes down. Show anchors it at any point instead. UI thread only.
#pragma once

#include <map>

#include "ZTControls/ZTControlsExport.h"
#include "platform/mfc/Wnd.h"

class ZTCONTROLS_API CZTInfoTip : public CWnd {
 public:
  struct TipToolInfo {
    CString text;
    HICON icon = nullptr;
  };

  CZTInfoTip();
  ~CZTInfoTip() override;

  // A hidden pop-up owned by `parent`, with the default font (12 pixels,
  // "Microsoft Yahei").
  BOOL Create(CWnd* parent);
  using CWnd::Create;
  // Stores or replaces the text and icon shown for the tool's window.
  void AddTool(CWnd* tool, const wchar_t* text, HICON icon);
  void RemoveTool(CWnd* tool);
  // One mouse message of the owner: a move over a tool shows its tip, a move
  // elsewhere hides it, any button down hides it.
  void RelayEvent(MSG* msg);
  // Shows `text` with the tail at `point` (screen; null: the cursor) after
  // the show delay; hidden at the first 500 ms tick the cursor is elsewhere.
  void Show(CString text, CPoint* point);
  void Hide();
  // The icon drawn at the left (its size from its hot spot).
  void SetIcon(HICON icon);
  void SetFont(LOGFONTW font);
  void SetShowDelay(int ms) { m_nDelay = ms; }
  // The balloon's region (bubble and tail) and the window size; always TRUE.
  BOOL GetWindowRegion(CDC* pDC, HRGN* region, CSize* size);

  static constexpr UINT_PTR kShowTimer = 100;
  static constexpr UINT_PTR kHideTimer = 101;
  static constexpr UINT kHidePollMs = 500;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Whether the cursor still calls for the shown tip.
  bool CursorStays() const;
  void StartTimer(UINT_PTR id, UINT ms);

  LPCTSTR m_szClass = nullptr;
  int m_nDelay = 5;
  CPoint m_ptTip{0, 0};
  CString m_strText;
  UINT_PTR m_nTimer = 0;
  HICON m_hIcon = nullptr;
  int m_nIconWidth = 0;
  int m_nIconHeight = 0;
  CFont m_font;
  std::map<HWND, TipToolInfo> m_tools;
  // The tool a relayed tip belongs to; null for a tip shown by Show.
  HWND m_hToolShown = nullptr;
};
