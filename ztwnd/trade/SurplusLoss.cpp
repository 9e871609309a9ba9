#include "ztwnd/trade/SurplusLoss.h"

#include "ZTControls/drawing/MemDC.h"

IMPLEMENT_DYNCREATE(CSurplusLoss, CWnd)

BEGIN_MESSAGE_MAP(CSurplusLoss, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSurplusLoss::CSurplusLoss() : m_clrBack(RGB(255, 255, 255)) {}
CSurplusLoss::~CSurplusLoss() = default;

void CSurplusLoss::SetPosition(const CString& contract, const CString& direction, int lots,
                               const StopOrderGroups& stored) {
  m_strContract = contract;
  m_strDirection = direction;
  m_nMaxLots = lots;
  m_mapStored = stored;
}

void CSurplusLoss::OnPaint() {
  CPaintDC dc(this);
  XXXMS_MEMDC mem(&dc);
  CRect rc;
  GetClientRect(&rc);
  mem.FillSolidRect(rc, m_clrBack);
}

BOOL CSurplusLoss::OnEraseBkgnd(CDC*) { return TRUE; }
