/*
 * Moves money between the customer's bank and trading account: a form takes a direction, an amount
 * and the fund password, and echoes the amount in Chinese capital numerals. Confirming, by button
 * or Enter, leads to OnButtonDown, which checks the fields, asks the customer and calls
 * ReqFundTransfer. The reply reaches the static OnTransferReply, which has just the window handle
 * and posts a text to OnTransferResult, where the password is cleared and the text shown. The
 * child controls exist from OnCreate to OnDestroy.
 */
#include "ztwnd/trade/InOutMoney.h"

#include <cstdio>
#include <cwchar>
#include <iterator>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "platform/win/PostedPayload.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/trade/TradeHelpers.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradePassword.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/TradeSysHandle.h"

namespace {

// The longest formatted amount in characters: 13 integer digits, the point and two decimals. It
// equals the last index of kUnits, so a longer text would have digits without a unit.
constexpr int kMaxFormatted = 16;
constexpr wchar_t kDigits[] = L"零壹贰叁肆伍陆柒捌玖";
// By the position counted from the right end of "%.2f" (1 = the last).
constexpr const wchar_t* kUnits[] = {L"",   L"分", L"角", L"",   L"元", L"拾", L"佰", L"仟", L"万",
                                     L"拾", L"佰", L"仟", L"亿", L"拾", L"佰", L"仟", L"万"};

// Every non-overlapping occurrence, left to right.
void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  // The search resumes after the inserted text, so the loop ends even if the new text contains the
  // old one.
  for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the tail.
bool EndsWith(const std::wstring& text, const std::wstring& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The amount of a text; 0 for an empty or unreadable one.
double AmountOf(const CString& text) { return text.IsEmpty() ? 0.0 : std::wcstod(text.GetString(), nullptr); }

}  // namespace

// ---- Capital numerals --------------------------------------------------------------

void AppendCapitalDigits(const std::wstring& text, int position, std::wstring& out) {
  // Handles one character per call from the left; r is its place from the right end, so 1005.00
  // starts at r = 7 with 壹仟. Numerals are appended on the way into the recursion, and the merging
  // below the recursive call runs on the way out, once per character.
  const int length = static_cast<int>(text.size());
  if (position >= length) return;
  const wchar_t c = text[position];
  const int value = c >= L'0' && c <= L'9' ? c - L'0' : 0;
  const int r = length - position;
  if (value == 0 && c != L'.') {
    // A zero digit gets no unit, but 亿, 万 and 元 close a group and must be named all the same:
    // 100.00 needs its 元 although that digit is 0.
    const wchar_t* mark = r == 12 ? L"亿" : r == 8 ? L"万" : r == 4 ? L"元" : nullptr;
    if (EndsWith(out, L"零")) {
      if (mark != nullptr) {
        out += mark;
        ReplaceAll(out, std::wstring(L"零") + mark, mark);
      }
    } else if (mark != nullptr) {
      out += mark;
    } else if (r != 3) {
      out += L"零";
    }
    // Added after a mark as well, so that a later digit is set off: 10.05 gives 壹拾元零伍分. Surplus
    // zeros are merged on the way out.
    out += L"零";
  } else {
    if (c != L'.') out += kDigits[value];
    if (r < static_cast<int>(std::size(kUnits))) out += kUnits[r];
  }
  AppendCapitalDigits(text, position + 1, out);
  // One pass shortens a run without always finishing it (零零零 becomes 零零), but the outer calls
  // repeat it. 零万 must go before 亿万: with an all-zero 万 group, as in 100000000.00, 亿零万 first
  // becomes 亿万 and then 亿.
  ReplaceAll(out, L"零零", L"零");
  ReplaceAll(out, L"零亿", L"亿");
  ReplaceAll(out, L"零万", L"万");
  ReplaceAll(out, L"亿万", L"亿");
}

CString ToCapitalAmount(double amount) {
  // Large enough for the longest finite double, which has 309 integer digits.
  char formatted[400];
  const int n = std::snprintf(formatted, sizeof formatted, "%.2f", amount);
  if (n < 0 || n > kMaxFormatted) return CString(L"出错!");
  const std::wstring text(formatted, formatted + n);
  std::wstring out;
  AppendCapitalDigits(text, 0, out);
  // A zero at the end means there is no 分: 1005.00 arrives as 壹仟零伍元零 and becomes 壹仟零伍元整, while
  // 12.50 just loses the zero after 角.
  if (EndsWith(out, L"元零")) ReplaceAll(out, L"元零", L"元整");
  if (EndsWith(out, L"角零")) ReplaceAll(out, L"角零", L"角");
  // Below one yuan the text starts with 元零, so 0.50 goes from 元零伍角 to 伍角. The 元整 step has to come
  // earlier, or 0.00 would be erased to nothing here instead of reaching the last test and
  // becoming 零元整.
  if (out.rfind(L"元零", 0) == 0) out.erase(0, 2);
  // Removes the zero that the merging leaves before the mark: 100.00 arrives as 壹佰零元整.
  ReplaceAll(out, L"零元", L"元");
  if (out == L"元整") out = L"零元整";
  return CString(out.c_str());
}

// ---- Amount rule ---------------------------------------------------------------------

bool MyEditChecker::IsValidAmount(const CString& text) {
  // One scan accepts digits and a single point that is not the first character: "12." passes, ".5"
  // does not. An empty text passes too.
  const int length = text.GetLength();
  int point = -1;
  for (int i = 0; i < length; ++i) {
    const wchar_t c = text[i];
    if (c == L'.') {
      if (point >= 0 || i == 0) return false;
      point = i;
    } else if (c < L'0' || c > L'9') {
      return false;
    }
  }
  // Without a point, up to 12 digits. With one, at most two decimals and 15 characters in all, so
  // 12.34 passes and 12.345 fails.
  if (point < 0) return length <= 12;
  return length - point - 1 <= 2 && length <= 15;
}

// Judges the candidate as a whole and leaves it unchanged; the second text plays no part.
int MyEditChecker::IsValidInput(CString& candidate, const CString&) { return IsValidAmount(candidate) ? TRUE : FALSE; }

int MyEditChecker::IsValidChar(UINT) { return FALSE; }

// ---- The form ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CInOutMoney, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CInOutMoney::OnButtonDown)
  ON_MESSAGE(WM_CHECKEX_CHANGED, &CInOutMoney::OnDirectionCheck)
  ON_MESSAGE(WM_EDITEX_KEYUP, &CInOutMoney::OnEditKeyUp)
  ON_MESSAGE(WM_INOUT_TRANSFER_RESULT, &CInOutMoney::OnTransferResult)
  ON_MESSAGE(WM_EDITEX_QUERYPASTE, &CInOutMoney::OnQueryPaste)
  ON_MESSAGE(CInOutMoney::WM_PAGE_ENTER_KEY, &CInOutMoney::OnEnterKey)
END_MESSAGE_MAP()

CInOutMoney::CInOutMoney() = default;
CInOutMoney::~CInOutMoney() = default;

// Null for an index out of range, and also before OnCreate has made the button or after OnDestroy
// has freed it.
CZTButton* CInOutMoney::GetButton(int index) const {
  return index >= kAmountLabel && index <= kConfirm ? m_pButtons[index - kAmountLabel].get() : nullptr;
}

CCheckEx* CInOutMoney::GetCheck(int index) const {
  return index == kBankToAccount || index == kAccountToBank ? m_pChecks[index - kBankToAccount].get() : nullptr;
}

// The index is not tested, so it must lie between kAmountLabel and kConfirm. The form keeps
// ownership; the returned pointer is valid until OnDestroy.
CZTButton* CInOutMoney::MakeLabel(int index, const wchar_t* text, const LOGFONTW& font) {
  auto& button = m_pButtons[index - kAmountLabel];
  button = std::make_unique<CZTButton>();
  button->CreateEx(WS_CHILD | WS_VISIBLE, this, static_cast<UINT>(m_nNextId++));
  button->SetIndex(index);
  button->SetBackColor(m_clrBack);
  button->SetButtonText(text);
  button->SetFont(font);
  return button.get();
}

int CInOutMoney::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  LOGFONTW font = TradeSkin.NormalBtnFont;
  MakeLabel(kAmountLabel, L"金额", font);
  MakeLabel(kEchoLabel, L"金额大写 :", font);
  MakeLabel(kPasswordLabel, L"资金密码", font);
  CZTButton* confirm = MakeLabel(kConfirm, L"确定", font);
  confirm->SetPureTextColor(0xFFFFFF, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1), 0xFFFFFF);
  confirm->SetPureButton(TRUE, zt_controls::kTradeBlue, zt_controls::kTradeBlueHover, zt_controls::kTradeBluePressed,
                         zt_controls::kFaceDisabled);
  confirm->SetCornorSize(2);
  CZTButton* echo = MakeLabel(kEcho, L"", font);
  echo->SetDefAlign(FALSE, 1, 0);

  m_pAmountEdit = std::make_unique<CEditEx>();
  m_pAmountEdit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this,
                        static_cast<UINT>(m_nNextId++));
  m_pAmountEdit->SetFatherBackColor(m_clrBack);
  m_pAmountEdit->SetbEmpty(0);
  m_pAmountEdit->SetIndex(kAmountEdit);
  auto checker = std::make_unique<MyEditChecker>();
  checker->SetExType(CEditCheckerBase::kMustBeNumber);
  // The edit receives a raw pointer, and this form does not delete the checker afterwards.
  m_pAmountEdit->SetInputChecker(checker.release());
  m_pAmountEdit->SetFont(font);
  m_pAmountEdit->SetInputString(L"");

  m_pPasswordEdit = std::make_unique<CEditEx>();
  m_pPasswordEdit->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 0, 0),
                          this, static_cast<UINT>(m_nNextId++));
  m_pPasswordEdit->SetFatherBackColor(m_clrBack);
  m_pPasswordEdit->SetbEmpty(0);
  m_pPasswordEdit->SetExType(CEditEx::EX_PASSWORD);
  m_pPasswordEdit->SetIndex(kPasswordEdit);
  m_pPasswordEdit->SetPswReplacedChar(L'*');
  m_pPasswordEdit->SetFont(font);
  m_pPasswordEdit->SetInputString(L"");

  static const wchar_t* const kDirections[] = {L"银行>交易账号", L"交易账号>银行"};
  for (int i = 0; i < 2; ++i) {
    auto& check = m_pChecks[i];
    check = std::make_unique<CCheckEx>();
    check->Create(this, static_cast<UINT>(m_nNextId++));
    // Each box gives its own references back to the cache.
    check->SetImageEx(CImageOpt::AddImage(std::string("img/radiobox_normalex.png")),
                      CImageOpt::AddImage(std::string("img/radiobox_selectedex.png")), nullptr, nullptr);
    check->SetBkColorEx(m_clrBack);
    check->SetIndex(kBankToAccount + i);
    check->SetItemData(CString(std::to_wstring(kBankToAccount + i).c_str()));
    check->SetString(kDirections[i]);
    check->SetFont(font);
    // Starts with bank to account. OnButtonDown reads the first box alone, so the two boxes must
    // stay opposite.
    check->SetValue(i == 0 ? 1 : 0);
    check->ShowWindow(SW_SHOW);
  }
  // Shows 零元整 for the still empty amount, which needs the edit and the echo button to exist
  // already.
  OnEditKeyUp(0, 0);
  return 0;
}

void CInOutMoney::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  struct Place {
    CWnd* wnd;
    int x, y, w, h;
  };
  // Fixed pixel places that do not depend on cx and cy. The loop tests each child because a size
  // message can come while there are none.
  const Place places[] = {
      {m_pChecks[0].get(), 18, 20, 123, 23},        {m_pChecks[1].get(), 146, 20, 123, 23},
      {GetButton(kAmountLabel), 41, 63, 35, 25},    {m_pAmountEdit.get(), 81, 63, 168, 25},
      {GetButton(kEchoLabel), 18, 108, 60, 25},     {GetButton(kEcho), 81, 108, 168, 25},
      {GetButton(kPasswordLabel), 18, 153, 60, 25}, {m_pPasswordEdit.get(), 81, 153, 168, 25},
      {GetButton(kConfirm), 81, 188, 100, 30},
  };
  for (const Place& p : places) {
    if (p.wnd != nullptr && p.wnd->GetSafeHwnd() != nullptr) p.wnd->MoveWindow(p.x, p.y, p.w, p.h);
  }
  for (CEditEx* edit : {m_pAmountEdit.get(), m_pPasswordEdit.get()}) {
    if (edit != nullptr && edit->GetSafeHwnd() != nullptr) edit->Invalidate(TRUE);
  }
}

void CInOutMoney::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, m_clrBack);
}

// TRUE reports the background as done; OnPaint fills the whole client area, and erasing first
// would flicker.
BOOL CInOutMoney::OnEraseBkgnd(CDC*) { return TRUE; }

void CInOutMoney::OnDestroy() {
  m_requests.DropAll();
  CWnd::OnDestroy();
  // A parent gets WM_DESTROY before its children, so their windows still exist here and are
  // destroyed ahead of their C++ objects.
  for (auto& button : m_pButtons) {
    if (button && button->GetSafeHwnd() != nullptr) button->DestroyWindow();
    button.reset();
  }
  for (auto* edit : {&m_pAmountEdit, &m_pPasswordEdit}) {
    if (*edit && (*edit)->GetSafeHwnd() != nullptr) (*edit)->DestroyWindow();
    edit->reset();
  }
  for (auto& check : m_pChecks) check.reset();
}

// Enter is swallowed and posted to the form as its own message, so the focused control does not
// get the key. Tab is swallowed with no effect.
BOOL CInOutMoney::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    PostMessage(WM_PAGE_ENTER_KEY, 0, reinterpret_cast<LPARAM>(msg->hwnd));
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) return TRUE;
  return CWnd::PreTranslateMessage(msg);
}

// Joins the path of a pressed confirm button, so the checks in OnButtonDown apply to Enter too.
LRESULT CInOutMoney::OnEnterKey(WPARAM, LPARAM) {
  PostMessage(WM_ZTBUTTON_DOWN, 0, kConfirm);
  return 0;
}

// Makes the two check boxes act as a radio pair: clicking the chosen one sets it again, so one
// stays selected.
LRESULT CInOutMoney::OnDirectionCheck(WPARAM, LPARAM lParam) {
  const int item = static_cast<int>(lParam);
  if (item != kBankToAccount && item != kAccountToBank) return 0;
  m_pChecks[0]->SetValue(item == kBankToAccount ? 1 : 0);
  m_pChecks[1]->SetValue(item == kAccountToBank ? 1 : 0);
  return 0;
}

// Ignores its parameters, so other methods call it directly to refresh the echo after they change
// the amount.
LRESULT CInOutMoney::OnEditKeyUp(WPARAM, LPARAM) {
  CString text;
  if (m_pAmountEdit) m_pAmountEdit->GetValidStr(text);
  if (CZTButton* echo = GetButton(kEcho)) {
    echo->SetButtonText(ToCapitalAmount(AmountOf(text)));
    if (echo->GetSafeHwnd() != nullptr) echo->Invalidate(TRUE);
  }
  return 0;
}

// A paste into the amount goes in only when it is a decimal number and the
// amount it makes still keeps the amount rule.
LRESULT CInOutMoney::OnQueryPaste(WPARAM, LPARAM lParam) {
  // 1 refuses the paste and 0 lets it in. Any other edit is refused, the password edit included.
  if (!m_pAmountEdit || reinterpret_cast<HWND>(lParam) != m_pAmountEdit->GetSafeHwnd()) return 1;
  std::string pasted;
  if (!ReadClipboardText(m_hWnd, pasted) || !IsNumericText(1, pasted)) return 1;
  CString text;
  m_pAmountEdit->GetWindowText(text);
  int start = 0;
  int end = 0;
  m_pAmountEdit->GetSel(start, end);
  // The text as it would be after the paste: with 23 selected in 1234, pasting 9.5 gives 19.54.
  // Without a selection start equals end and the paste is inserted.
  const CString result = text.Left(start) + AnsiToUnicode(pasted) + text.Mid(end);
  return MyEditChecker::IsValidAmount(result) ? 0 : 1;
}

LRESULT CInOutMoney::OnButtonDown(WPARAM, LPARAM lParam) {
  CString text;
  m_pAmountEdit->GetValidStr(text);
  const double amount = AmountOf(text);
  // Nothing, or nothing above zero, is no amount to move.
  if (text.IsEmpty() || !(amount > 0)) {
    CZTMessageBox(m_hWnd, L"请输入金额", L"提示", MB_OK);
    return 0;
  }
  const std::string accessWay = m_pChecks[0]->GetValue() ? "1" : "2";
  CString fundPwd = m_pPasswordEdit->GetOriginalPsw();
  if (fundPwd.IsEmpty()) {
    CZTMessageBox(m_hWnd, L"请输入资金密码！", L"提示", MB_OK);
    return 0;
  }
  if (static_cast<int>(lParam) == kConfirm) {
    const wchar_t* question = accessWay == "1" ? L"是否转入到您的资金账号？" : L"是否转出您的银行账号？";
    // The handle is kept in a local because the form may be destroyed while the box is open, and
    // members must not be touched then. Amount and direction remain those read before the
    // question.
    HWND self = m_hWnd;
    if (CZTMessageBox(m_hWnd, question, L"资金划转确认", MB_OKCANCEL) == IDOK && ::IsWindow(self)) {
      // Read again: the box ran the message loop.
      WipeSecret(fundPwd);
      fundPwd = m_pPasswordEdit->GetOriginalPsw();
      std::string fundBytes = UnicodeToAnsi(fundPwd);
      if (!fundBytes.empty()) ReqFundTransfer(accessWay, amount, fundBytes);
      WipeSecret(fundBytes);
    }
  }
  // Reached after a refusal as well, so this copy is wiped whether or not a transfer was sent.
  WipeSecret(fundPwd);
  return 0;
}

void CInOutMoney::ReqFundTransfer(const std::string& accessWay, double amount, const std::string& fundPwd) {
  // Without a stored login password the request carries an empty digest. The caller wipes fundPwd
  // after this returns.
  const CTradePassword* login = GetTradeLoginPassword();
  const std::string digest = login != nullptr ? login->Digest() : std::string();
  m_requests.Add(AfxGetTradeApi()->FundTransferHashed(accessWay, amount, digest, fundPwd,
                                                      trade_query::ReplyCallback(m_hWnd, &OnTransferReply)));
}

// Uses no member and shows no box itself, so it does not depend on the form object still existing
// when the reply comes.
void CInOutMoney::OnTransferReply(HWND form, const ztproto::BaseMsg& reply) {
  auto post = [form](bool failed, std::wstring text) {
    // wParam is 1 for a failure and 0 for success. The text travels as an owned pointer that
    // OnTransferResult takes back.
    zt::win::PostOwned(form, WM_INOUT_TRANSFER_RESULT, failed ? 1 : 0, std::make_unique<std::wstring>(std::move(text)));
  };
  // An error in the message head is reported before the body is read; a refusal by the trading
  // side comes later, in hrspcode. A reply of another type is dropped silently.
  const ztproto::BaseError& error = reply.head().error();
  if (error.code() != 0) {
    post(true, L"转账失败: " + zt::Utf8ToWide(error.message()));
    PostTradeNotifyError(static_cast<int>(error.code()), error.message());
    return;
  }
  if (reply.head().msgid() != ztproto::Msg_RspFundTransfer) return;
  ztproto::TradeRspFundTransfer rsp;
  rsp.ParsePartialFromString(reply.body().msgdata());
  if (rsp.head().hrspcode() != 0) {
    post(true, L"资金划转失败，" + zt::Utf8ToWide(rsp.head().hrspmsg()));
    return;
  }
  // The handle is loaded once, so the test and the post use the same value.
  if (HWND trade = pTradeSysWnd.load()) ::PostMessage(trade, WM_TRADE_REFRESH_MONEY, 0, 0);
  post(false, L"资金划转成功!");
}

LRESULT CInOutMoney::OnTransferResult(WPARAM wParam, LPARAM lParam) {
  auto text = zt::win::TakeOwned<std::wstring>(lParam);
  // The amount is cleared on success alone, so a failed transfer can be tried again without
  // retyping it; the password must be entered anew either way.
  if (wParam == 0) m_pAmountEdit->SetInputString(L"");
  m_pPasswordEdit->SetInputString(L"");
  // Setting the text from code is no key press, so the echo is refreshed by hand, before the box
  // opens.
  OnEditKeyUp(0, 0);
  if (text) CZTMessageBox(m_hWnd, text->c_str(), L"", MB_OK);
  for (CEditEx* edit : {m_pAmountEdit.get(), m_pPasswordEdit.get()}) {
    if (edit->GetSafeHwnd() != nullptr) edit->Invalidate(FALSE);
  }
  return 0;
}
