/*
 * Shows the account's trade switches as a column of check boxes over one button and moves their
 * values between the store and the local configuration. OnCreate asks the store for the switches,
 * and their arrival reaches OnSettingsUpdated, which sets the boxes and saves the values locally
 * before it tells the parent. The button leads to Save, which sends the box states to the store.
 * Boxes, captions and switches are matched by index, so the control table and the switch table
 * must keep the same order.
 */
#include "ztwnd/trade/TradeSettingsWnd.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/framework/store/TradeSetting.h"
#include "ztwnd/framework/tables/TradeTables.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSkin.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kPageBack = RGB(236, 238, 240);

// Top edge of a row relative to the client area: row 0 lies at 15, row 1 at 15 + 29 = 44, and row
// 4 at 15 + 116 = 131. Layout and painting both use it, which keeps a caption level with its box.
int CheckTop(int row) {
  return CTradeSettingsWnd::kMargin + row * (CTradeSettingsWnd::kCheckSize + CTradeSettingsWnd::kRowGap);
}

}  // namespace

IMPLEMENT_DYNCREATE(CTradeSettingsWnd, CTradeView)

BEGIN_MESSAGE_MAP(CTradeSettingsWnd, CTradeView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CTradeSettingsWnd::OnButtonDown)
END_MESSAGE_MAP()

BEGIN_ZT_MSGMAP(CTradeSettingsWnd, CTradeView)
  ON_ZT_MSG(ZTM_TRADE_SETTING_UPDATED, &CTradeSettingsWnd::OnSettingsUpdated)
END_ZT_MSGMAP()

CTradeSettingsWnd::CTradeSettingsWnd() = default;
CTradeSettingsWnd::~CTradeSettingsWnd() = default;

// An id in range still gives null before OnCreate has made the boxes and after OnDestroy has freed
// them.
CCheckEx* CTradeSettingsWnd::GetCheck(UINT id) const {
  if (id < kFirstCheckId || id >= kFirstCheckId + kCheckCount) return nullptr;
  return m_pChecks[id - kFirstCheckId].get();
}

void CTradeSettingsWnd::RefreshView() { CDataStorage::GetInstance()->ReqTradeSetting(); }

int CTradeSettingsWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CTradeView::OnCreate(cs) == -1) return -1;
  RefreshView();
  m_pSave = zt_controls::MakeFacedButton(this, kSaveId, L"确定", zt_controls::TradeBlueFace(kPageBack),
                                         &TradeSkin.NormalFont);
  for (int i = 0; i < kCheckCount; ++i) {
    auto check = std::make_unique<CCheckEx>();
    check->Create(this, ztwnd_tables::TradeSettingsControls[i].id);
    check->SetIndex(ztwnd_tables::TradeSettingsControls[i].id);
    check->SetBkColorEx(kWhite);
    check->SetImageEx(CImageOpt::AddImage(std::string("img0\\checkbox\\Checkbox_nor.png")),
                      CImageOpt::AddImage(std::string("img0\\checkbox\\Checkbox_down.png")), nullptr, nullptr);
    check->SetFont(TradeSkin.NormalFont);
    // Checked until the server's switches arrive.
    check->SetValue(1);
    m_pChecks[i] = std::move(check);
  }
  return 0;
}

void CTradeSettingsWnd::OnSize(UINT type, int cx, int cy) {
  CTradeView::OnSize(type, cx, cy);
  CRect rc;
  GetClientRect(&rc);
  for (int i = 0; i < kCheckCount; ++i) {
    // A size message can come before the boxes exist or after their windows are gone.
    if (!m_pChecks[i] || m_pChecks[i]->GetSafeHwnd() == nullptr) continue;
    m_pChecks[i]->MoveWindow(rc.left + kMargin, rc.top + CheckTop(i), kCheckSize, kCheckSize);
    m_pChecks[i]->ShowWindow(SW_SHOW);
  }
  if (m_pSave && m_pSave->GetSafeHwnd() != nullptr) {
    // One row gap below the last box: 131 + 19 + 10 = 160 from the client top.
    const int top = rc.top + CheckTop(kCheckCount - 1) + kCheckSize + kRowGap;
    m_pSave->MoveWindow(rc.left + kMargin, top, kButtonWidth, kButtonHeight);
  }
}

void CTradeSettingsWnd::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, kWhite);
  const LOGFONTW font = ZtCfg().GetFontStyle(1);
  for (int i = 0; i < kCheckCount; ++i) {
    const int top = rc.top + CheckTop(i);
    const RECT band{rc.left + kMargin + kCheckSize + kRowGap, top, rc.right, top + kCheckSize};
    DrawGdipText(&dc, RGB(0, 0, 0), ztwnd_tables::TradeSettingsControls[i].caption, band, font.lfHeight,
                 font.lfFaceName, 0, 1, FW_NORMAL);
  }
}

// OnPaint fills the whole client area from a memory context, so erasing here would only add
// flicker.
BOOL CTradeSettingsWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CTradeSettingsWnd::OnDestroy() {
  CTradeView::OnDestroy();
  for (auto& check : m_pChecks) {
    if (check && check->GetSafeHwnd() != nullptr) check->DestroyWindow();
    check.reset();
  }
  DestroyChildren(m_pSave);
}

LRESULT CTradeSettingsWnd::OnButtonDown(WPARAM, LPARAM lParam) {
  if (static_cast<UINT>(lParam) == kSaveId) Save();
  return 0;
}

void CTradeSettingsWnd::Save() {
  CDataStorage* store = CDataStorage::GetInstance();
  // The automatic brackets are not this page's: what the server holds goes back.
  ztwnd_data::TradeSettingData setting = store->GetTradeSetting();
  for (int i = 0; i < kCheckCount; ++i) {
    // A box that does not exist counts as switched on.
    setting.*ztwnd_data::kTradeSettingSwitches[i].setting = !m_pChecks[i] || m_pChecks[i]->GetValue() != 0;
  }
  // The answer goes to the store, which asks for the switches again.
  store->SetTradeSeting(setting);
}

bool CTradeSettingsWnd::OnSettingsUpdated(int) {
  if (GetSafeHwnd() == nullptr) return false;
  ZtCfg cfg;
  TDealInfo deal;
  // The whole record is loaded first because SetDealInfo writes it back whole: fields outside the
  // switches keep their values.
  cfg.GetDealInfo(deal);
  const ztwnd_data::TradeSettingData& setting = CDataStorage::GetInstance()->GetTradeSetting();
  for (int i = 0; i < kCheckCount; ++i) {
    if (!m_pChecks[i]) continue;
    const ztwnd_data::TradeSettingSwitch& s = ztwnd_data::kTradeSettingSwitches[i];
    const bool on = setting.*s.setting;
    m_pChecks[i]->SetValue(on ? 1 : 0);
    deal.*s.dealInfo = on;
  }
  cfg.SetDealInfo(deal);
  // Posted after the configuration is written, since the receiver reads its new state from there.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_TRADE_SETTINGS_CHANGED, 0, 0);
  return true;
}
