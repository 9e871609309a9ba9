// CDropListPanel: a free-standing drop-down list that a window pops up at
// a rectangle of its own (ShowListWnd), for example remembered accounts
// under a login box. It owns its items (display texts are unique), its row
// height and colours are settable, and it reports to its owner with the
// posted WM_DROPLIST_* messages of ControlMessages.h. While shown, a
// keyboard hook of the UI thread and an in-process low-level mouse hook
// steer it (see CListPopup); one panel is shown at a time. A row below the
// last item chooses nothing. UI thread only.
#pragma once

#include <vector>

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/combo/ListPopup.h"

// One item: the display text (its key) and a data text.
struct tagListItemData {
  CString strText;
  CString strData;
};

class ZTCONTROLS_API CDropListPanel : public CListPopup {
 public:
  static constexpr int kDefaultRowHeight = 30;

  // The shown panel's hooks and window.
  static HHOOK m_hKbHook;
  static HHOOK m_hMouseHook;
  static HWND m_hListWnd;

  CDropListPanel();
  ~CDropListPanel() override;

  // The hidden panel, owned by `owner`.
  int Create(CWnd* owner);

  // ---- Items (each change repaints) ----
  // Appends unless an item of that text exists.
  void AddItem(const tagListItemData& item);
  // Appends, in order, every item whose text is not yet in the panel
  // (repeats within `items` are all appended).
  void AddItems(const std::vector<tagListItemData>& items);
  void DeleteItem(int index);
  void DeleteItem(const CString& text);
  void DeleteAll();
  bool GetItem(int index, tagListItemData& item) const;
  bool GetItem(const CString& text, tagListItemData& item) const;
  void GetAllItem(std::vector<tagListItemData>& items) const { items = m_items; }
  int GetCount() const { return static_cast<int>(m_items.size()); }

  // Highlights an existing row, scrolls it into view and posts
  // WM_DROPLIST_SELCHANGE (index, 0) to the owner at once; false otherwise.
  bool SetCurSel(int index);
  // Always false: a text selects nothing.
  bool SetCurSel(const CString& text);
  int GetPrevRow() const { return m_nPrevRow; }

  // Shows the panel at a rectangle of the owner's client area, with the hooks.
  void ShowListWnd(CRect rect);
  // Hides it, removes the hooks and posts WM_DROPLIST_HIDE to the owner and its parent.
  void HideListWnd();

  // ---- Look ----
  void SetItemHight(int height);
  void SetPanelColorBk(COLORREF color) { m_look.back = color; }
  void SetBKClr(COLORREF color) { m_look.back = color; }
  void SetBorderClr(COLORREF color) { m_look.border = color; }
  void SetItemClr(COLORREF normal, COLORREF hot);
  void SetTextClr(COLORREF normal, COLORREF hot);
  void SetIntervalLineClr(COLORREF topNormal, COLORREF topHot, COLORREF bottomNormal, COLORREF bottomHot);
  void SetTopClrNor(COLORREF color) { m_look.topNormal = color; }
  void SetTopClrHot(COLORREF color) { m_look.topHot = color; }
  void SetbottomClrNor(COLORREF color) { m_look.bottomNormal = color; }
  void SetbottomClrHot(COLORREF color) { m_look.bottomHot = color; }
  // Kept; the paint does not use it.
  void SetItemDown(COLORREF color) { m_clrItemDown = color; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int ItemCount() const override { return GetCount(); }
  CString ItemText(int row) const override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  HookSlots Hooks() const override { return Slots(); }
  void ChooseByKey() override;
  void CloseByKey(bool toParent) override { HideAndFocus(toParent); }
  void ChooseByClick() override;
  void HotMoved(int previous) override { m_nPrevRow = previous; }
  static HookSlots Slots();
  static LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam);
  bool Has(const CString& text) const;
  void PostToOwner(UINT message, WPARAM wParam, LPARAM lParam) const;
  // Posts the choice when it differs from the previous row.
  void Choose();
  void HideAndFocus(bool ownerParent);
  void Repaint();

  std::vector<tagListItemData> m_items;
  int m_nPrevRow = -1;
  ListLook m_look;
  COLORREF m_clrItemDown = 0;
  CFont m_font;
};
