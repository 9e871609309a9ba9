/*
 * Gives the cross-hair's data windows their layout and ground, and turns a left press into a
 * caption press posted to the parent.
 */
#include "ztwnd/chart/CrossDataWnd.h"

#include "ztbase/config/ZtCfg.h"

BEGIN_MESSAGE_MAP(CCrossDataWnd, CInfoItem)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CCrossDataWnd::CCrossDataWnd(DrawContext::DataType layout) {
  m_nDataType = layout;
  m_clrBack = ZtCfg().GetColor("bg8");
}

void CCrossDataWnd::OnLButtonDown(UINT flags, CPoint point) {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  CInfoItem::OnLButtonDown(flags, point);
}
