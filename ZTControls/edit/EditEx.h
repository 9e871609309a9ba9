// CEditEx: the text input of every window. A native edit (CEdit) that
// paints its own skinned background: a fill colour per state (normal,
// focused, disabled) inside rounded corners, a border that turns hot while
// focused, and a hint text while it is empty and unfocused. Each typed
// character passes one input rule chosen by the extended type (numbers,
// date units, prices, a byte-length limit, password masking) or the
// checkers of EditChecker.h, which the edit owns. It reports to its parent
// with the WM_EDITEX_* messages of ControlMessages.h. Windows create it
// with GetEditExCtrl or derive from it (the step edit, the grid's in-place
// editor). UI thread only.
#pragma once

#include <functional>
#include <memory>

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/edit/EditChecker.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Edit.h"
#include "platform/mfc/Gdi.h"

class ZTCONTROLS_API CEditEx : public CEdit {
  DECLARE_DYNAMIC(CEditEx)

 public:
  // Bits of the extended type; the first rule bit set (in the order of
  // OnChar) decides how a typed character is taken.
  static constexpr unsigned long EX_NUMBER = 0x1;            // digits, one point, a minus; limits and range
  static constexpr unsigned long EX_DATEUNIT = 0x2;          // digits, the point, Y and D (upper-cased)
  static constexpr unsigned long EX_PLAIN = 0x4;             // no rule: the default
  static constexpr unsigned long EX_PRICE = 0x8;             // digits and one point; "Bid" and "Ofr" stay
  static constexpr unsigned long EX_BYTELENGTH = 0x10;       // at most SetTextLength bytes of GBK
  static constexpr unsigned long EX_DATEUNIT_MONTH = 0x100;  // as EX_DATEUNIT, with M
  static constexpr unsigned long EX_PASSWORD = 0x400;        // shows the replacement character

  // The colour sets of the skin's edit style file, by number.
  enum EmEditStyle : int { EDITSTYLE_0 = 0, EDITSTYLE_1 = 1, EDITSTYLE_2 = 2 };

  CEditEx();
  ~CEditEx() override;

  // A visible multi-line child of the system edit class with an empty
  // rectangle; its index is the id. The caller owns it; null on failure.
  static CEditEx* GetEditExCtrl(UINT id, CWnd* parent);

  // Both delete the checker held before and take the new one (null removes it).
  void SetInputChecker(CEditCheckerBase* checker);
  void SetInputDataChecker(CEditDataChecker* checker);

  // ---- Appearance (no repaint unless said) ----
  // Replaces the font and sends it (redraw on).
  void SetFont(LOGFONTW& font);
  using CWnd::SetFont;
  // The hint's font and colour; the edit's own font is sent again unchanged.
  void SetDefaultTextFont(LOGFONTW& font, COLORREF color);
  void SetDefaultString(const CString& hint) { m_strDefault = hint; }
  CString GetDefaultString() const { return m_strDefault; }
  void SetBkGndColor(COLORREF normal, COLORREF focused, COLORREF disabled);
  void SetFatherBackColor(COLORREF color) { m_clrFatherBack = color; }
  void SetTextColor(COLORREF color) { m_clrText = color; }
  void SetBorderColor(COLORREF normal, COLORREF hot);
  void SetDrawBorder(bool draw) { m_bDrawBorder = draw; }
  void SetCornorSize(int width, int height);
  // Kept for subclasses that draw state images.
  void SetCornorType(unsigned int type) { m_nCornorType = type; }
  // The normal, focused, disabled and parent colours of the skin's style.
  void SetEditStyle(EmEditStyle style);

  // ---- Input rules ----
  void SetExType(unsigned long type) { m_dwExType = type; }
  unsigned long GetExType() const { return m_dwExType; }
  void SetPswReplacedChar(wchar_t ch) { m_chPswReplaced = ch; }
  // The real text of a password edit.
  CString GetOriginalPsw() const { return m_strPsw; }
  // Shows the text (masked in password mode), caret at the end; repaints.
  void SetInputString(const CString& text);
  // EM_SETREADONLY; empties the text when `clear`; repaints.
  void SetReadOnlyEx(int readOnly, int clear);
  void SetValRange(double low, double high);
  // The edit's text; false (and the text emptied) when a range is set and
  // the value lies outside it.
  bool GetValidStr(CString& text);
  // Switches of EX_NUMBER.
  void SetCtrlInput(bool checkWhileTyping) { m_bCheckRange = checkWhileTyping; }
  void SetInterger(bool integersOnly) { m_bInteger = integersOnly; }
  void SetAllowNegative(int allow) { m_bAllowNegative = allow; }
  void SetAllowDot(int allow) { m_bAllowDot = allow; }
  // Most digits after the point (EX_NUMBER, EX_PRICE); turns the limit on.
  void SetPointLength(int digits);
  // Most bytes of EX_BYTELENGTH.
  void SetTextLength(int bytes) { m_nTextLength = bytes; }
  void SetGetFocusSelAllFlag(int selectAll) { m_bSelAllOnFocus = selectAll; }
  void SetReturnEnable(bool accept) { m_bReturnEnable = accept; }
  void SetTabParent(bool tabParent) { m_bTabParent = tabParent; }

  // ---- Owner's numbers ----
  void SetIndex(int index) { m_nIndex = index; }
  // The index, not the window id.
  int GetCtrlID() const { return m_nIndex; }
  void SetCurrentRow(int row) { m_nCurRow = row; }
  int GetCurrentRow() const { return m_nCurRow; }
  void SetCurrentCol(int col) { m_nCurCol = col; }
  int GetCurrentCol() const { return m_nCurCol; }
  void SetbEmpty(int empty) { m_bEmpty = empty; }
  // Moves the top-left corner (parent coordinates), keeping the size; repaints.
  void MoveToPoint(CPoint pt);

  BOOL PreTranslateMessage(MSG* msg) override;
  // Asks the parent before a paste (WM_EDITEX_QUERYPASTE) and keeps the
  // real text of a password edit in step with what the edit shows.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Hover handlers for subclasses' message maps (not in the edit's own).
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseHover(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();

 protected:
  // Rebuilds the background bitmap and brush when the state changed.
  virtual void CreateBrush();

  // ---- Painting pieces of CreateBrush and its overriders ----
  // 2 disabled, 0 read-only, 1 focused, else 0.
  int CurrentState() const;
  // Takes the current state; false when it is the one painted last.
  bool TakeNewState();
  // The skinned look: the state fill, the border and the hint; with
  // `limitRegion`, a multi-line edit's window is first cut to its text rows.
  void PaintSkin(bool limitRegion);
  // A client-sized bitmap drawn by `draw` (GDI+ on it, its client
  // rectangle), and the pattern brush over it; with `limitRegion`, a
  // multi-line edit's window is first cut to its text rows.
  void PaintBitmap(bool limitRegion, const std::function<void(Gdiplus::Graphics&, const CRect&)>& draw);
  // The hint, when the edit is empty and unfocused.
  void DrawHint(Gdiplus::Graphics& graphics);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnEnChange();
  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnPaint();
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnEnable(BOOL enable);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnCalendarUpdate(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  bool IsPassword() const { return (m_dwExType & EX_PASSWORD) != 0; }
  // Default processing of the message being handled, with the real text
  // of a password edit given the same change the shown text got.
  LRESULT DefaultKeepingPassword(UINT message, WPARAM wParam, LPARAM lParam);
  // Shows the replacement character once per real character, caret kept.
  void ShowMask();
  // The typing rules of OnChar; each returns when the key is dropped.
  void TypeNumber(UINT ch);
  void TypeDateUnit(UINT ch, bool months);
  void TypePrice(UINT ch);
  void TypeByteLength();
  // Cuts the digits after the first point to the decimals limit.
  void CutDecimals();
  LRESULT SendToParent(UINT message, WPARAM wParam, LPARAM lParam);
  BOOL PostToParent(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_EDITEX_SPECIALKEY sent with the character and the current text.
  void SendSpecialKey(UINT ch);
  void Refresh();

  CFont m_font;
  LOGFONTW m_lfFont{};
  LOGFONTW m_lfDefault{};
  COLORREF m_clrDefault = RGB(0, 0, 0);
  int m_bHover = 0;
  int m_bTracking = 1;  // the next move arms leave-and-hover tracking
  int m_nLastState = -1;
  COLORREF m_clrBack[3] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  COLORREF m_clrFatherBack = RGB(255, 255, 255);
  COLORREF m_clrText = RGB(0, 0, 0);
  int m_nLeftMargin = 5;
  int m_nRightMargin = 5;
  int m_nCornorWidth = 4;
  int m_nCornorHeight = 4;
  CBitmap m_bmpBack;
  CBrush m_brushBack;
  CBrush m_brushSolid;
  CString m_strDefault;
  std::unique_ptr<CEditCheckerBase> m_pChecker;
  std::unique_ptr<CEditDataChecker> m_pDataChecker;
  int m_bReadOnly = 0;
  int m_nIndex = 0;
  unsigned long m_dwExType = EX_PLAIN;
  int m_nTextLength = 0;
  int m_nPointLength = 0;
  int m_bPointLimit = 0;
  int m_bAllowNegative = 1;
  int m_bAllowDot = 1;
  int m_nCurRow = -1;
  int m_nCurCol = -1;
  int m_bSelAllOnFocus = 1;
  double m_dLow = 0;
  double m_dHigh = 0;
  bool m_bRangeSet = false;
  bool m_bInteger = false;
  bool m_bCheckRange = false;
  unsigned int m_nCornorType = 3;
  bool m_bReturnEnable = true;
  bool m_bTabParent = false;
  bool m_bDrawBorder = true;
  int m_bEmpty = 0;
  wchar_t m_chPswReplaced = 0;
  CString m_strPsw;
  COLORREF m_clrBorderNormal = RGB(220, 224, 230);
  COLORREF m_clrBorderHot = RGB(6, 99, 187);
};
