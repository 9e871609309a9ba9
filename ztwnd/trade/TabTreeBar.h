// CTabTreeBar: the function tree on the left of the trade system window, a
// two-level stack of 30-pixel item buttons (CCustomButton) built from the
// trade tree table. Pressing an item selects it, opens its group and posts
// WM_TRADE_TREE_CHANGE with the selected tree type to the parent; a group's
// header selects the child chosen last in that group. One tree bar exists
// at a time. UI thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "platform/mfc/Wnd.h"
#include "ztwnd/ZtWndExport.h"

class CTabTreeBar;
class CCustomButton;

struct TreeItem {
  CString text;
  int type = 0;
  int parentType = -1;  // -1 for a top-level item
  int marked = 0;       // top level: selected; children: the group's choice
  std::shared_ptr<CCustomButton> button;
  int enabled = 1;
};

// One item's button; draws the dot of a group's chosen child.
class ZTWND_API CCustomButton : public CZTButton {
 public:
  explicit CCustomButton(CTabTreeBar* bar) : m_pBar(bar) {}
  void CustomDraw(CDC* pDC) override;

 private:
  CTabTreeBar* m_pBar;
};

class ZTWND_API CTabTreeBar : public CWnd {
  DECLARE_DYNAMIC(CTabTreeBar)

 public:
  static constexpr int kRowHeight = 30;

  CTabTreeBar();
  ~CTabTreeBar() override;

  // Selects the item of the type and opens its group; posts nothing.
  void SelectItem(int type);
  // Enables or disables the item of type 10, when there is one.
  void SetItemEnabled(int enabled);
  // Places the buttons: top-level rows, the open group's children under its header.
  void LayoutItems();

  int GetSelectedType() const { return m_nSelectedType; }
  // The item of the type, null when there is none.
  const TreeItem* FindItem(int type) const;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  struct Group {
    TreeItem* item = nullptr;
    std::vector<TreeItem*> children;  // of a top-level item, in table order
  };
  enum class State { kSelected, kNormal, kDeselected, kChild };

  void ApplyState(TreeItem& item, State state);
  // The top-level item of the type's group and its children; null when none.
  Group* TopGroup(int type);

  std::map<int, TreeItem> m_mapItems;
  std::vector<TreeItem*> m_vecItems;  // table order
  std::map<int, Group> m_mapGroups;
  COLORREF m_clrBackground;
  COLORREF m_clrSelectedBk;
  COLORREF m_clrNormalBk;
  int m_nSelectedType = 0;
};

// The two-line order button of the order-entry panel: a price over an
// action word, in the first text colour while enabled, the second while not.
class ZTWND_API CTabVeneerBtn : public CZTButton {
 public:
  void SetTexts(const CString& first, const CString& second);
  void SetTextColors(COLORREF enabled, COLORREF disabled);
  const CString& GetFirstText() const { return m_strFirst; }
  const CString& GetSecondText() const { return m_strSecond; }
  void CustomDraw(CDC* pDC) override;

 private:
  CString m_strFirst, m_strSecond;
  COLORREF m_clrFirst = 0;
  COLORREF m_clrSecond = 0;
};
