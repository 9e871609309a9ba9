/*
 * Shows a dialog whose two radio choices are separate check controls, kept exclusive by hand.
 * Values go from the global store to the controls at the end of OnCreate, change there as the user
 * clicks, and return to the store when the OK button is released. Resize sets the size and
 * positions, and OnSize calls it once the last control exists. Controls and images live from
 * OnCreate to OnDestroy, so a null control pointer means that there is no window content.
 */
#include "ztwnd/shell/ExitTypeSet.h"

#include <cstdlib>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/win/Metrics.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/WndHelpers.h"

namespace {

constexpr COLORREF kBack = RGB(249, 249, 249);
constexpr COLORREF kBlue = zt_controls::kBlue;
constexpr COLORREF kOkPressed = RGB(6, 123, 255);
constexpr int kLabelLeft = 28;  // the label and the check box
constexpr const char* kRadioOff = "img0\\radio\\Radio_nor.png";
constexpr const char* kRadioOn = "img0\\radio\\Radio_down.png";
constexpr const char* kCheckOff = "img0\\checkbox\\Checkbox_nor.png";
constexpr const char* kCheckOn = "img0\\checkbox\\Checkbox_down.png";

DLGTEMPLATEEX ExitTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFONT | DS_CENTER;
  t.cx = 220;
  t.cy = 148;
  return t;
}

const zt::wnd::DialogResource kExitTemplate(IDD_EXIT_TYPE_SET, ExitTemplate());

// Gives `absent` when the store reports no value for the key, whatever GetBool may have left in
// `value`.
bool StoredBool(const char* key, bool absent) {
  bool value = absent;
  if (!ZtGlobal::GetInstance()->GetBool(key, value)) return absent;
  return value;
}

}  // namespace

BEGIN_MESSAGE_MAP(CExitTypeSet, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_CHECKEX_CHANGED, &CExitTypeSet::OnCheckButtonDown)
  ON_MESSAGE(WM_ZTBUTTON_UP, &CExitTypeSet::OnZTButtonUp)
END_MESSAGE_MAP()

CExitTypeSet::CExitTypeSet() : CPopupWindow(IDD_EXIT_TYPE_SET, nullptr) {}
CExitTypeSet::CExitTypeSet(UINT templateId, CWnd* parent) : CPopupWindow(templateId, parent) {}
// The window goes while this object is still a CExitTypeSet. In the base destructor the message
// map would be the base's, and OnDestroy below would not run.
CExitTypeSet::~CExitTypeSet() { DestroyWindow(); }

INT_PTR CExitTypeSet::DoModal() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CPopupWindow::DoModal();
}

int CExitTypeSet::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  SetTitleText(L"退出方式设置");
  m_clrBack = kBack;
  m_pRadioOff = CSkinImage(std::string(kRadioOff));
  m_pRadioOn = CSkinImage(std::string(kRadioOn));
  m_pCheckOff = CSkinImage(std::string(kCheckOff));
  m_pCheckOn = CSkinImage(std::string(kCheckOn));

  LOGFONTW font = ZtCfg().GetFontStyle(3);
  // The id doubles as the control's index because OnCheckButtonDown tells the choices apart by
  // comparing lParam with these ids.
  auto choice = [&](UINT id, const wchar_t* caption, const char* off, const char* on) {
    auto check = std::make_unique<CCheckEx>();
    check->Create(this, id);
    check->SetIndex(static_cast<int>(id));
    check->SetString(caption);
    check->SetFont(font);
    check->SetBkColorEx(kBack);
    // The check box gives back what it holds: it gets references of its own.
    check->SetImageEx(CImageOpt::AddImage(std::string(off)), CImageOpt::AddImage(std::string(on)), nullptr, nullptr);
    return check;
  };
  m_pExit = choice(kExitId, L"退出程序", kRadioOff, kRadioOn);
  m_pMinimise = choice(kMinimiseId, L"隐藏到任务栏通知区域,不退出程序", kRadioOff, kRadioOn);
  m_pNoAlert = choice(kNoAlertId, L"退出时不再提示", kCheckOff, kCheckOn);

  zt_controls::ButtonFace ok = zt_controls::BlueFace(kBack);
  ok.fill.pressed = kOkPressed;
  m_pOk = zt_controls::MakeFacedButton(this, kOkId, L"确定", ok);
  m_pCancel = zt_controls::MakeFacedButton(this, kCancelId, L"取消", zt_controls::OutlinedFace(kBlue, kBlue));

  // Must follow the creation of the three choices: SetCtrlValueByCfg skips null controls, so an
  // earlier call would show nothing of the store.
  SetCtrlValueByCfg();
  return 0;
}

// With nothing stored, toMin is false and the exit choice is on (1, 0), and the no-alert check is
// on too. One bool drives both radio controls, so they start out opposite.
void CExitTypeSet::SetCtrlValueByCfg() {
  const bool toMin = StoredBool(kExitToMinKey, false);
  if (m_pExit) m_pExit->SetValue(toMin ? 0 : 1);
  if (m_pMinimise) m_pMinimise->SetValue(toMin ? 1 : 0);
  if (m_pNoAlert) m_pNoAlert->SetValue(StoredBool(kExitNoAlertKey, true) ? 1 : 0);
}

CCheckEx* CExitTypeSet::GetChoice(UINT id) const {
  switch (id) {
    case kExitId: return m_pExit.get();
    case kMinimiseId: return m_pMinimise.get();
    case kNoAlertId: return m_pNoAlert.get();
    default: return nullptr;
  }
}

void CExitTypeSet::SavaCfg() {
  ZtGlobal* store = ZtGlobal::GetInstance();
  // Only the exit control decides: 1 stores false, 0 stores true. The controls must still exist,
  // since without them this would store true here and false for the no-alert key.
  const bool toMin = !(m_pExit && m_pExit->GetValue() != 0);
  const bool noAlert = m_pNoAlert && m_pNoAlert->GetValue() != 0;
  store->Set(kExitToMinKey, toMin, true);
  store->Set(kExitNoAlertKey, noAlert, true);
  // A failed write keeps the choices in the store for the rest of the run.
  store->Save();
}

// On a 1920 x 1080 screen with a title of 30, the window is 330 x 236 at x = (1920 - 330) / 2 =
// 795 and y = (1080 - 30 - 206) / 2 = 422. The client area is read after the move, so the control
// widths follow the new size.
void CExitTypeSet::Resize() {
  const int title = GetTitleHeight();
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - title - kHeight) / 2;
  SetWindowPos(nullptr, x, y, kWidth, title + kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  CRect client;
  GetClientRect(&client);
  if (m_pExit) m_pExit->MoveWindow(40, 82, client.right - 40, 16);
  if (m_pMinimise) m_pMinimise->MoveWindow(40, 111, client.right - 40, 16);
  if (m_pNoAlert) m_pNoAlert->MoveWindow(kLabelLeft, 156, client.right - kLabelLeft, 16);
  if (m_pOk) m_pOk->MoveWindow(170, 192, 64, 31);
  if (m_pCancel) m_pCancel->MoveWindow(247, 192, 64, 31);
}

void CExitTypeSet::OnSize(UINT type, int cx, int cy) {
  CPopupWindow::OnSize(type, cx, cy);
  // m_pCancel is the last control made, so sizes reported during creation are ignored. Resize may
  // cause another WM_SIZE, but with the size then unchanged the nested call causes no more. A
  // different size is always set back.
  if (m_pCancel) Resize();
}

// WM_DESTROY reaches the parent before its child windows are destroyed, so the control objects are
// released while their windows still exist. OnCreate loads the images again if the dialog is run
// once more.
void CExitTypeSet::OnDestroy() {
  CPopupWindow::OnDestroy();
  m_pExit.reset();
  m_pMinimise.reset();
  m_pNoAlert.reset();
  m_pOk.reset();
  m_pCancel.reset();
  ReleaseImages();
}

void CExitTypeSet::ReleaseImages() {
  for (CSkinImage* image : {&m_pRadioOff, &m_pRadioOn, &m_pCheckOff, &m_pCheckOn}) image->Reset();
}

void CExitTypeSet::OnPaint() {
  CPaintDC paint(this);
  // Declared after the paint DC and so destroyed before it, while the target can still be drawn
  // on.
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kBack);
  const LOGFONTW font = ZtCfg().GetFontStyle(3);
  // In line with the check box below, clear of the dialog's border.
  const RECT box{client.left + kLabelLeft, client.top + 56, client.right, client.top + 69};
  // A LOGFONT height is negative when it means the character height; the text call gets the plain
  // size, for example 12 for -12.
  DrawGdipText(&dc, RGB(0, 0, 0), L"点击关闭按钮:", box, std::abs(font.lfHeight), font.lfFaceName, 0, 1, 400);
}

LRESULT CExitTypeSet::OnCheckButtonDown(WPARAM wParam, LPARAM lParam) {
  // The two exit choices act as one radio group: a click on the chosen one
  // keeps it chosen, so one of them is always on.
  CCheckEx* clicked = lParam == kExitId ? m_pExit.get() : lParam == kMinimiseId ? m_pMinimise.get() : nullptr;
  CCheckEx* other = lParam == kExitId ? m_pMinimise.get() : lParam == kMinimiseId ? m_pExit.get() : nullptr;
  // With exit on, a click on minimise arrives with wParam 1 and turns exit off. A second click on
  // minimise arrives with 0 and is set back to 1. The no-alert check leaves both pointers null and
  // toggles freely.
  if (clicked != nullptr) {
    if (wParam == 0) clicked->SetValue(1);
    if (other != nullptr) other->SetValue(0);
  }
  return 1;
}

LRESULT CExitTypeSet::OnZTButtonUp(WPARAM, LPARAM lParam) {
  if (lParam == kCancelId) EndDialog(IDCANCEL);
  if (lParam == kOkId) {
    // Saved before EndDialog, while the controls still hold the user's choices.
    SavaCfg();
    EndDialog(IDOK);
  }
  return 1;
}
