/*
 * Runs a password change from typing to answer. Confirm reads the three edits, checks them and
 * hands the encoded passwords to the virtual SubmitModify, where a derived page picks the request
 * to send. The reply callback holds a window handle and never the page object, and it reports back
 * through posted messages that OnAnswer handles on the UI thread. For the trading password a
 * second message, posted ahead of the answer, carries the new digest to the stored login. The soft
 * keyboard is one window shared by the three edits and retargeted each time it is shown.
 */
#include "ztwnd/trade/ModifyPasswordWnd.h"

#include <algorithm>
#include <memory>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "platform/win/Metrics.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/TradeCrypto.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradePassword.h"
#include "ztwnd/trade/TradeSkin.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kTop = 15;
constexpr int kRowHeight = 25;
constexpr int kRowGap = 10;
constexpr int kLabelRight = 70;
constexpr int kEditX = 80;
constexpr int kEditWidth = 158;
constexpr int kButtonWidth = 108;
constexpr int kButtonHeight = 30;
// Room between an edit and the pad beside it.
constexpr int kPadGap = 2;

// A row takes 35 pixels with its gap: the edits start at 15, 50 and 85, and the confirm button, as
// row 3, at 120. OnSize and OnPaint both call this, which keeps the painted labels level with the
// edits.
int RowTop(int row) { return kTop + row * (kRowHeight + kRowGap); }

}  // namespace

IMPLEMENT_DYNCREATE(CModifyPasswordWnd, CTradeView)
IMPLEMENT_DYNCREATE(CExchModifyPwdWnd, CModifyPasswordWnd)

BEGIN_MESSAGE_MAP(CExchModifyPwdWnd, CModifyPasswordWnd)
  ON_MESSAGE(CExchModifyPwdWnd::WM_EXCH_PWD_CHANGED, &CExchModifyPwdWnd::OnPasswordChanged)
END_MESSAGE_MAP()
IMPLEMENT_DYNCREATE(CFundModifyPwdWnd, CModifyPasswordWnd)

BEGIN_MESSAGE_MAP(CModifyPasswordWnd, CTradeView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CModifyPasswordWnd::OnButtonDown)
  ON_MESSAGE(WM_EDITEX_CLICK, &CModifyPasswordWnd::OnEditClick)
  ON_MESSAGE(WM_EDITEX_KILLFOCUS, &CModifyPasswordWnd::OnEditKillFocus)
  ON_MESSAGE(WM_PSWEDIT_KEYBOARD, &CModifyPasswordWnd::OnShowKeyboard)
  ON_MESSAGE(CModifyPasswordWnd::WM_MODIFY_PWD_ANSWER, &CModifyPasswordWnd::OnAnswer)
END_MESSAGE_MAP()

CModifyPasswordWnd::CModifyPasswordWnd() = default;
CModifyPasswordWnd::~CModifyPasswordWnd() = default;

CPswEditEx* CModifyPasswordWnd::GetEdit(UINT id) const {
  // The slot is the distance from kOldEditId, so 1003 gives slot 1. An id outside 1002 to 1004
  // gives null, and so does a slot that OnCreate has not filled or OnDestroy has emptied.
  return id >= kOldEditId && id <= kConfirmEditId ? m_pEdits[id - kOldEditId].get() : nullptr;
}

int CModifyPasswordWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CTradeView::OnCreate(cs) == -1) return -1;
  for (UINT id = kOldEditId; id <= kConfirmEditId; ++id) {
    auto edit = std::make_unique<CPswEditEx>();
    // Scrolls sideways, so a password is never cut at the edit's width.
    edit->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, id);
    edit->SetIndex(static_cast<int>(id));
    edit->SetBkGndColor(kWhite, kWhite, kWhite);
    edit->SetFatherBackColor(kWhite);
    edit->SetExType(CEditEx::EX_PASSWORD);
    edit->SetPswReplacedChar(L'*');
    // The right margin keeps the typed characters clear of the keyboard button at the edit's right
    // end.
    edit->SetMargins(5, CPswEditEx::kButtonWidth);
    m_pEdits[id - kOldEditId] = std::move(edit);
  }
  m_pConfirm = zt_controls::MakeFacedButton(this, kConfirmId, L"确定", zt_controls::TradeBlueFace(kWhite),
                                            &TradeSkin.ConfirmBtnFont);
  m_keyboard.Create(m_hWnd);
  return 0;
}

void CModifyPasswordWnd::OnSize(UINT type, int cx, int cy) {
  CTradeView::OnSize(type, cx, cy);
  for (int row = 0; row < 3; ++row) {
    if (m_pEdits[row] && m_pEdits[row]->GetSafeHwnd() != nullptr)
      m_pEdits[row]->MoveWindow(kEditX, RowTop(row), kEditWidth, kRowHeight);
  }
  if (m_pConfirm && m_pConfirm->GetSafeHwnd() != nullptr)
    m_pConfirm->MoveWindow(kEditX, RowTop(3), kButtonWidth, kButtonHeight);
}

void CModifyPasswordWnd::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, kWhite);
  const LOGFONTW font = ZtCfg().GetFontStyle(1);
  static const wchar_t* const kLabels[] = {L"原密码", L"新密码", L"确认密码"};
  for (int row = 0; row < 3; ++row) {
    const RECT box{rc.left, rc.top + RowTop(row), kLabelRight, rc.top + RowTop(row) + kRowHeight};
    DrawGdipText(&dc, RGB(0, 0, 0), kLabels[row], box, font.lfHeight, font.lfFaceName, 2, 2, FW_NORMAL);
  }
}

// OnPaint fills the whole client area from a buffer, so erasing first would only add flicker.
BOOL CModifyPasswordWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CModifyPasswordWnd::OnDestroy() {
  m_requests.DropAll();
  CTradeView::OnDestroy();
  if (m_keyboard.GetSafeHwnd() != nullptr) m_keyboard.DestroyWindow();
  if (m_pConfirm && m_pConfirm->GetSafeHwnd() != nullptr) m_pConfirm->DestroyWindow();
  m_pConfirm.reset();
  for (auto& edit : m_pEdits) {
    if (edit && edit->GetSafeHwnd() != nullptr) edit->DestroyWindow();
    edit.reset();
  }
}

void CModifyPasswordWnd::OnLButtonDown(UINT flags, CPoint point) {
  if (m_keyboard.GetSafeHwnd() != nullptr) m_keyboard.ShowWindow(SW_HIDE);
  CTradeView::OnLButtonDown(flags, point);
}

LRESULT CModifyPasswordWnd::OnButtonDown(WPARAM, LPARAM lParam) {
  if (static_cast<UINT>(lParam) == kConfirmId) Confirm();
  return 0;
}

LRESULT CModifyPasswordWnd::OnEditClick(WPARAM, LPARAM) { return 0; }

bool CModifyPasswordWnd::FocusStaysHere() const {
  HWND focus = ::GetFocus();
  // GetFocus sees only this thread's windows, so null also covers the focus having gone to another
  // program; the pad is then hidden.
  if (focus == nullptr) return false;
  // IsChild is false for the window itself, hence the two tests here and again for the pad.
  if (focus == m_hWnd || ::IsChild(m_hWnd, focus)) return true;
  HWND pad = m_keyboard.GetSafeHwnd();
  return pad != nullptr && (focus == pad || ::IsChild(pad, focus));
}

LRESULT CModifyPasswordWnd::OnEditKillFocus(WPARAM, LPARAM) {
  if (m_keyboard.GetSafeHwnd() != nullptr && !FocusStaysHere()) m_keyboard.ShowWindow(SW_HIDE);
  return 0;
}

// Beside the edit, right of it, or left of it where the work area ends
// there; always inside the work area.
LRESULT CModifyPasswordWnd::OnShowKeyboard(WPARAM, LPARAM lParam) {
  CPswEditEx* edit = GetEdit(static_cast<UINT>(lParam));
  if (edit == nullptr || edit->GetSafeHwnd() == nullptr || m_keyboard.GetSafeHwnd() == nullptr) return 0;
  CRect at;
  edit->GetWindowRect(&at);
  RECT work{};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  int x = at.right + kPadGap;
  // With a pad 300 wide, a work area ending at 1920 and an edit from 1600 to 1758, x starts at
  // 1760. The pad would end at 2060, so it moves to the left side at 1600 - 2 - 300 = 1298.
  if (x + CSoftKeyboard::kWidth > work.right) x = at.left - kPadGap - CSoftKeyboard::kWidth;
  // std::clamp needs its lower bound not above the upper one, so the work area must be at least as
  // large as the pad, here and for y.
  x = std::clamp(x, static_cast<int>(work.left), static_cast<int>(work.right) - CSoftKeyboard::kWidth);
  const int y = std::clamp(static_cast<int>(at.top), static_cast<int>(work.top),
                           static_cast<int>(work.bottom) - CSoftKeyboard::kHeight);
  m_keyboard.SetTarget(edit->m_hWnd);
  // SWP_NOACTIVATE leaves the activation where it is, so showing the pad does not pull the focus
  // out of the edit. SWP_NOSIZE makes the two zeros ignored.
  m_keyboard.SetWindowPos(&CWnd::wndTopMost, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return 0;
}

void CModifyPasswordWnd::Confirm() {
  CString oldPwd = m_pEdits[0]->GetOriginalPsw();
  CString newPwd = m_pEdits[1]->GetOriginalPsw();
  CString confirmPwd = m_pEdits[2]->GetOriginalPsw();
  const wchar_t* problem = nullptr;
  // The first failed check decides the message. Two empty new passwords count as equal and are
  // caught by the length check, as is "abc12" typed twice, with 5 characters against the minimum
  // of 6. A failed check leaves the edits filled for correction.
  if (oldPwd.IsEmpty()) {
    problem = L"请输入原密码";
  } else if (newPwd != confirmPwd) {
    problem = L"新密码和确认密码不一致";
  } else if (newPwd.GetLength() < kMinLength) {
    problem = L"新密码至少6位";
  }
  if (problem == nullptr) {
    std::string oldBytes = UnicodeToAnsi(oldPwd);
    std::string newBytes = UnicodeToAnsi(newPwd);
    SubmitModify(oldBytes, newBytes);
    // SubmitModify gets references to these strings, so whatever must outlast the call has to be
    // copied or digested inside it.
    WipeSecret(oldBytes);
    WipeSecret(newBytes);
  }
  // Reached on both paths, and before the message box, so these copies are not left in memory
  // while the box is open.
  WipeSecret(oldPwd);
  WipeSecret(newPwd);
  WipeSecret(confirmPwd);
  if (problem != nullptr) CZTMessageBox(m_hWnd, problem, L"提示", MB_OK);
}

// An empty body instead of a pure virtual: IMPLEMENT_DYNCREATE needs a class that can be
// constructed.
void CModifyPasswordWnd::SubmitModify(const std::string&, const std::string&) {}

void CModifyPasswordWnd::AddRequest(std::uint64_t id) { m_requests.Add(id); }

void CModifyPasswordWnd::EmptyEdits() {
  for (auto& edit : m_pEdits) {
    if (edit && edit->GetSafeHwnd() != nullptr) edit->SetInputString(L"");
  }
}

bool CModifyPasswordWnd::NotifyError(HWND page, const ztproto::BaseMsg& reply) {
  // False means the reply holds no error and OnModifyReply goes on to parse it. On an error the
  // page gets a null lParam, which makes OnAnswer empty the edits without opening a second box.
  if (!trade_query::NotifyError(reply)) return false;
  ::PostMessage(page, WM_MODIFY_PWD_ANSWER, 0, 0);
  return true;
}

void CModifyPasswordWnd::PostAnswer(HWND page, const std::string& utf8Text) {
  // An empty server text becomes "-", so the user still sees that an answer came. The string
  // belongs to the message until OnAnswer takes it.
  zt::win::PostOwned(page, WM_MODIFY_PWD_ANSWER, 0,
                     std::make_unique<std::wstring>(utf8Text.empty() ? L"-" : zt::Utf8ToWide(utf8Text)));
}

LRESULT CModifyPasswordWnd::OnAnswer(WPARAM, LPARAM lParam) {
  // Emptied before the box opens, whether the change was accepted or refused, so every new attempt
  // starts from blank edits.
  EmptyEdits();
  if (auto text = zt::win::TakeOwned<std::wstring>(lParam)) CZTMessageBox(m_hWnd, text->c_str(), L"提示", MB_OK);
  return 0;
}

namespace {
// A digest that is wiped when its last holder goes.
struct WipedDigest {
  std::string digest;
  ~WipedDigest() { WipeSecret(digest); }
};
}  // namespace

void CExchModifyPwdWnd::SubmitModify(const std::string& oldPwd, const std::string& newPwd) {
  // Only the digest waits for the answer, as the login keeps it.
  auto digest = std::make_shared<WipedDigest>();
  // Taken now because Confirm wipes newPwd as soon as this method returns, long before a reply may
  // arrive.
  digest->digest = Md5LowerHex(newPwd);
  const HWND page = m_hWnd;
  auto callback = [page, digest](std::shared_ptr<ztproto::BaseMsg> reply) {
    if (!reply) return;
    if (!reply->head().has_error() || reply->head().error().code() == 0) {
      ztproto::TradeRspUpExchPwd parsed;
      // The digest is passed on only if the head has no error, the message id matches, the body
      // parses and the response code is 0. Anything less keeps the old login digest.
      if (reply->head().msgid() == ztproto::Msg_RspUpExchPwd &&
          parsed.ParsePartialFromString(reply->body().msgdata()) && parsed.head().hrspcode() == 0) {
        auto changed = std::make_unique<WipedDigest>();
        changed->digest = digest->digest;
        // Posted before OnModifyReply posts the answer. Messages posted by one thread to one
        // window keep their order, so the login already has the new digest when the answer box
        // opens.
        zt::win::PostOwned(page, WM_EXCH_PWD_CHANGED, 0, std::move(changed));
      }
    }
    OnModifyReply<ztproto::TradeRspUpExchPwd>(page, ztproto::Msg_RspUpExchPwd, *reply);
  };
  AddRequest(AfxGetTradeApi()->UpExchPwd(oldPwd, newPwd, std::move(callback)));
}

LRESULT CExchModifyPwdWnd::OnPasswordChanged(WPARAM, LPARAM lParam) {
  // The replacement happens here, on the UI thread, and not in the callback. The taken object
  // wipes its digest at the end of the statement.
  if (auto changed = zt::win::TakeOwned<WipedDigest>(lParam)) ReplaceTradeLoginPassword(changed->digest);
  return 0;
}

void CFundModifyPwdWnd::SubmitModify(const std::string& oldPwd, const std::string& newPwd) {
  // The shared callback is enough here: no digest is kept and the trade login stays as it is.
  AddRequest(AfxGetTradeApi()->UpFundPwd(oldPwd, newPwd,
                                         ReplyCallback<ztproto::TradeRspUpFundPwd>(ztproto::Msg_RspUpFundPwd)));
}
