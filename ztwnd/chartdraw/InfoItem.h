// CInfoItem: the window base of every panel drawn from an info layout (the
// quote panel, the cross-hair dialog's data windows, the trade window's
// order book). It keeps one DrawContext of its draw type, whose calculator
// holds the values shown, and paints the layout double-buffered.
//
// A derived class sets m_nDataType and m_clrBack in its constructor; on new
// data it takes GetCalculator (a clone), sets the values on it, hands it
// back with SetCalculator and invalidates the window. Values never change
// on a calculator the painter may hold. UI thread only.
#pragma once

#include <map>
#include <memory>

#include "platform/mfc/Wnd.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/InfoLayoutPaint.h"
#include "ztwnd/infolayout/LuaCalculator.h"

class ZTWND_API CInfoItem : public CWnd {
  DECLARE_DYNAMIC(CInfoItem)

 public:
  CInfoItem();
  ~CInfoItem() override;

  // Stores the calculator in the context of the draw type; nothing before
  // WM_CREATE. Does not repaint.
  void SetCalculator(std::shared_ptr<lua_calculator> calculator);
  // A clone of the current values to be filled, or a new empty calculator
  // while there are none.
  std::shared_ptr<lua_calculator> GetCalculator();

  int GetDataType() const { return m_nDataType; }
  // What the last paint laid out, by layer; windows that handle clicks read
  // the elements' click codes here.
  const DrawItemMap& GetDrawItems() const { return m_mapDrawItems; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

  std::map<int, std::shared_ptr<DrawContext>> m_mapContexts;
  int m_nDataType = DrawContext::kNone;
  DrawItemMap m_mapDrawItems;
  COLORREF m_clrBack = 0;

 private:
  std::shared_ptr<DrawContext> CurrentContext() const;
};
