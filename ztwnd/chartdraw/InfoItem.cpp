/*
 * Connects a window to one info layout: WM_CREATE makes the context, SetCalculator puts values in
 * it, and each WM_PAINT lays the elements out anew and draws them through a memory DC.
 */
#include "ztwnd/chartdraw/InfoItem.h"

#include "ZTControls/drawing/MemDC.h"

IMPLEMENT_DYNAMIC(CInfoItem, CWnd)

BEGIN_MESSAGE_MAP(CInfoItem, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CInfoItem::CInfoItem() = default;

CInfoItem::~CInfoItem() {
  // Images still held by the element store go back to the cache.
  MakeInfoImageSet(m_mapDrawItems);
  m_mapDrawItems.clear();
  m_mapContexts.clear();
}

int CInfoItem::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The draw type is the map key, so it must be set before the window is created and not change
  // afterwards, or CurrentContext finds nothing.
  m_mapContexts.emplace(m_nDataType, std::make_shared<DrawContext>(static_cast<DrawContext::DataType>(m_nDataType)));
  return 0;
}

std::shared_ptr<DrawContext> CInfoItem::CurrentContext() const {
  const auto it = m_mapContexts.find(m_nDataType);
  return it == m_mapContexts.end() ? nullptr : it->second;
}

void CInfoItem::SetCalculator(std::shared_ptr<lua_calculator> calculator) {
  if (std::shared_ptr<DrawContext> context = CurrentContext()) context->SetCalculator(std::move(calculator));
}

std::shared_ptr<lua_calculator> CInfoItem::GetCalculator() {
  std::shared_ptr<DrawContext> context = CurrentContext();
  std::shared_ptr<lua_calculator> current = context ? context->GetCalculator() : nullptr;
  return current ? current->Clone() : CreateLuaCalculator();
}

void CInfoItem::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  XXXMS_MEMDC mem(&paint, rc);
  mem.FillSolidRect(&rc, m_clrBack);
  if (std::shared_ptr<DrawContext> context = CurrentContext()) {
    BuildInfoDrawList(*context, rc, m_mapDrawItems, &mem);
    // Cleared after the layout has taken in the current values.
    context->m_bUpdated = 0;
  }
  // An empty client area skips only the drawing; the element lists were still rebuilt.
  if (!rc.IsRectEmpty()) PaintDrawElements(&mem, m_mapDrawItems);
}
