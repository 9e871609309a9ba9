/*
 * Turns bus commands into what the floating window shows: the handler reads the status, brings up
 * one of two data windows laid over the same rectangle, sizes the dialog from the layout table and
 * fills that window from the shared cross-hair series. Resizing goes through WM_SIZE, which places
 * the children. The data windows and the button live from WM_CREATE to WM_DESTROY, but the bus
 * registration lasts as long as the object, so the handler checks for a window before it touches
 * them.
 */
#include "ztwnd/chart/TrackingCrossInfoDlg.h"

#include <algorithm>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/chartdraw/CrossInfo.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace {

constexpr const char* kBusTarget = "tracecrossinfoDlg";
constexpr int kCloseIcon = 13;
constexpr int kKlineTable = 1;
constexpr int kMinTable = 2;

// A borderless popup; the dialog sizes itself on its first "Open".
DLGTEMPLATEEX TrackingCrossInfoTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT;
  t.cx = 54;
  t.cy = 120;
  return t;
}

const zt::wnd::DialogResource kTrackingCrossInfoTemplate(IDD_TRACKING_CROSS_INFO_DLG, TrackingCrossInfoTemplate());

}  // namespace

BEGIN_MESSAGE_MAP(CTrackingCrossInfoDlg, CDialog)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CTrackingCrossInfoDlg::OnSswmSsbuttonexButtondown)
END_MESSAGE_MAP()

CTrackingCrossInfoDlg::CTrackingCrossInfoDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
  ZtCfg cfg;
  m_clrBorder = cfg.GetColor("L1");
  m_clrBack = cfg.GetColor("bg8");
  // The callback captures this, so it must not outlive the object; the result is kept so that the
  // destructor removes only a registration that succeeded.
  m_bRegistered = CCmdCenter::getInstance()->Register(
      kBusTarget, [this](std::string target, std::string params) { return GetMessageFromCenter(target, params); });
}

CTrackingCrossInfoDlg::~CTrackingCrossInfoDlg() {
  if (m_bRegistered) CCmdCenter::getInstance()->UnRegister(kBusTarget);
  // Destroyed here because OnDestroy uses members that are gone by the time the base destructor
  // runs.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CTrackingCrossInfoDlg::Create(UINT templateId, CWnd* parent) {
  // Makes this module's state current until return, so the template is looked up here and not in
  // the executable.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CDialog::Create(templateId, parent);
}

int CTrackingCrossInfoDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  SetWindowText(L"CTrackingCrossInfoDlg");
  m_pKlineInfo = std::make_unique<CQuoteKlineInfoWnd>();
  m_pKlineInfo->Create(nullptr, L"m_pQuoteKlineInfoWnd", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this,
                       kKlineInfoId);
  m_pMinInfo = std::make_unique<CQuoteMinInfoWnd>();
  m_pMinInfo->Create(nullptr, L"m_pQuoteMinInfoWnd", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, kMinInfoId);
  AppendIconStates(m_vecImages, ZtCfg().GetZtNewImgIcon(static_cast<EmImgIcon>(kCloseIcon)));
  m_pClose = std::make_unique<CZTButton>();
  m_pClose->CreateEx(WS_CHILD | WS_VISIBLE, this, kCloseId);
  // The button takes four images, so AppendIconStates must have added at least four by now.
  m_pClose->SetImageList(m_vecImages[0], m_vecImages[1], m_vecImages[2], m_vecImages[3]);
  m_pClose->SetBackColor(m_clrBack);
  m_pClose->SetIndex(static_cast<int>(kCloseId));
  return 0;
}

void CTrackingCrossInfoDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  CRect client;
  GetClientRect(&client);
  // With a client area of 80 by 112 the data windows get left 1, top 13, width 78 and height 98,
  // which keeps the border free; the button takes 12 by 12 at left 67, top 1.
  for (CWnd* data : {static_cast<CWnd*>(m_pKlineInfo.get()), static_cast<CWnd*>(m_pMinInfo.get())}) {
    if (data != nullptr && data->GetSafeHwnd() != nullptr) {
      data->MoveWindow(client.left + 1, client.top + kBand + 1, client.Width() - 2, client.Height() - kBand - 2);
    }
  }
  if (m_pClose != nullptr && m_pClose->GetSafeHwnd() != nullptr) {
    m_pClose->MoveWindow(client.right - kBand - 1, client.top + 1, kBand, kBand);
  }
}

void CTrackingCrossInfoDlg::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  XXXMS_MEMDC mem(&paint, client);
  mem.FillSolidRect(&client, m_clrBorder);
  client.DeflateRect(1, 1);
  mem.FillSolidRect(&client, m_clrBack);
}

void CTrackingCrossInfoDlg::OnLButtonDown(UINT flags, CPoint point) {
  // Reported as a press on a caption, so Windows runs its own move loop although the dialog has no
  // title bar.
  PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  CDialog::OnLButtonDown(flags, point);
}

void CTrackingCrossInfoDlg::OnDestroy() {
  for (CWnd* child : {static_cast<CWnd*>(m_pKlineInfo.get()), static_cast<CWnd*>(m_pMinInfo.get()),
                      static_cast<CWnd*>(m_pClose.get())}) {
    if (child != nullptr && child->GetSafeHwnd() != nullptr) child->DestroyWindow();
  }
  m_pKlineInfo.reset();
  m_pMinInfo.reset();
  m_pClose.reset();
  m_vecImages.clear();
  CDialog::OnDestroy();
}

// Only the chart whose data the dialog shows drops its cross-hair.
LRESULT CTrackingCrossInfoDlg::OnSswmSsbuttonexButtondown(WPARAM, LPARAM) {
  if (m_pKlineInfo != nullptr && m_pKlineInfo->IsWindowVisible()) {
    CCmdCenter::getInstance()->SendCmdToWnd("klineWnd?Event=tracecrossHide");
  }
  if (m_pMinInfo != nullptr && m_pMinInfo->IsWindowVisible()) {
    CCmdCenter::getInstance()->SendCmdToWnd("quoteMinWnd?Event=tracecrossHide");
  }
  // Hidden last: a child of a hidden window does not count as visible, so hiding first would make
  // both tests above fail and no chart would be told.
  ShowWindow(SW_HIDE);
  return 0;
}

void CTrackingCrossInfoDlg::SizeFor(int table, const std::string& name) {
  std::shared_ptr<CItemTable> layouts = GetInfoLayoutConfig().Find(table);
  // A layout height of 100 gives a dialog 112 high; without the table the height is 0 and only the
  // 12-pixel band remains.
  const int h = layouts != nullptr ? layouts->GetHeight(name) : 0;
  CRect rect;
  GetWindowRect(&rect);
  MoveWindow(rect.left, rect.top, kWidth, h + kBand);
}

bool CTrackingCrossInfoDlg::GetMessageFromCenter(const std::string& target, const std::string& params) {
  if (target != kBusTarget || GetSafeHwnd() == nullptr) return false;
  const CUrlParameter parameters(params, false, false);
  std::string status;
  if (!parameters.GetString("Status", status)) return false;
  ZtGlobal& global = *ZtGlobal::GetInstance();
  const std::string contract = global.GetStr(zt::gkey::QuoteCurObjID);
  if (status == "Close") {
    // Later refresh commands then leave the hidden dialog alone.
    m_bKlineMode = false;
    ShowWindow(SW_HIDE);
    return true;
  }
  if (status == "Open") {
    std::string type;
    parameters.GetString("DataType", type);
    // Shown without taking the activation: the chart keeps the keys.
    const bool hidden = !IsWindowVisible();
    if (type == "KLine") {
      // Only an "Open" that finds the dialog hidden switches windows and resizes; the following
      // ones, sent as the cross-hair moves, just refill.
      if (hidden) {
        ShowWindow(SW_SHOWNA);
        m_pMinInfo->ShowWindow(SW_HIDE);
        m_pKlineInfo->ShowWindow(SW_SHOWNA);
        SizeFor(kKlineTable, global.GetStr(zt::gkey::QuoteCurKlinePreiod));
      }
      SetKlineInfo(contract);
      m_bKlineMode = true;
    } else if (type == "MinLine") {
      if (hidden) {
        ShowWindow(SW_SHOWNA);
        m_pKlineInfo->ShowWindow(SW_HIDE);
        m_pMinInfo->ShowWindow(SW_SHOWNA);
        SizeFor(kMinTable, contract);
      }
      SetMinInfo(contract);
    }
    return true;
  }
  // Any other status is a refresh: the size is taken again since another period can have another
  // layout height.
  if (m_bKlineMode) {
    SizeFor(kKlineTable, global.GetStr(zt::gkey::QuoteCurKlinePreiod));
    SetKlineInfo(contract);
  }
  return true;
}

void CTrackingCrossInfoDlg::SetKlineInfo(const std::string& contract) {
  // No bar for the contract leaves the previous values in place.
  if (std::optional<KlineInfoRecord> bar = CrossInfoBar(CrossInfoKline.get(), contract)) {
    m_pKlineInfo->SetKlineInfo(*bar);
  }
}

void CTrackingCrossInfoDlg::SetMinInfo(const std::string& contract) {
  if (std::optional<MinInfoRecord> minute = CrossInfoMinute(CrossInfoMin.get(), contract)) {
    m_pMinInfo->SetMinInfo(*minute);
  }
}
