/*
 * Shows the customer's codes and name in one pane and the account's fund figures in another, each
 * built from CZTButton children used as text fields. A request goes out through the trade API; a
 * static handler parses the reply and posts an owned copy to the pane as WM_INOUT_DATA, and the
 * pane's handler takes the copy and updates the buttons. The customer texts are one set for the
 * whole process, while each fund pane keeps its own figures and can also be filled directly
 * through ShowFunds. The fund pane must make its buttons before SetCaptions runs, which uses them
 * unchecked.
 */
#include "ztwnd/trade/InOutInfo.h"

#include <cwchar>

#include "ZTControls/drawing/MemDC.h"
#include "platform/base/SysTime.h"
#include "platform/win/PostedPayload.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/trade/TradeListFormat.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSkin.h"

namespace {

constexpr COLORREF kTitleBack = RGB(237, 239, 242);
constexpr int kTitleHeight = 30;

// The customer pane's values, shared by every page of the process.
struct CustomerTexts {
  CString code;
  CString name;
  CString agency;
};
// Used without a lock, so on the UI thread only: OnAccountReply posts its texts instead of writing
// them here.
CustomerTexts& Customer() {
  static CustomerTexts texts;
  return texts;
}

// Skips buttons that were never made or have lost their window, and leaves each slot null, so
// Place and ShowText ignore them afterwards.
void DestroyButtons(std::unique_ptr<CZTButton>* buttons, int count) {
  for (int i = 0; i < count; ++i) {
    if (buttons[i] && buttons[i]->GetSafeHwnd() != nullptr) buttons[i]->DestroyWindow();
    buttons[i].reset();
  }
}

void Place(CZTButton* button, int x, int y, int w, int h) {
  if (button != nullptr && button->GetSafeHwnd() != nullptr) button->MoveWindow(x, y, w, h);
}

void ShowText(CZTButton* button, const CString& text) {
  if (button == nullptr) return;
  button->SetButtonText(text);
  if (button->GetSafeHwnd() != nullptr) button->Invalidate(FALSE);
}

// The pane's client area with its title strip.
void PaintBackground(CDC& dc, const CRect& rc, COLORREF back) {
  dc.FillSolidRect(&rc, back);
  CRect strip(rc.left, rc.top, rc.right, rc.top + kTitleHeight);
  dc.FillSolidRect(&strip, kTitleBack);
}

CString TextOr(bool has, const CString& text) { return has ? text : CString(L"-"); }

}  // namespace

Gdiplus::SizeF MeasureTextOutline(Gdiplus::Font* font, const Gdiplus::StringFormat* format, const CString& text) {
  return MeasureGdipText(font, format, text);
}

// For UTF-8 text that was decoded as ANSI: the inner conversion recovers the bytes, which are then
// decoded as UTF-8. The last round trip passes the result through the ANSI code page, so a
// character outside that page does not survive it.
void RedecodeUtf8Text(CString& text) {
  const std::wstring decoded = zt::Utf8ToWide(UnicodeToAnsi(text));
  text = AnsiToUnicode(UnicodeToAnsi(CString(decoded.c_str())));
}

// ---- Customer pane -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CInOutInfo, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_INOUT_DATA, &CInOutInfo::OnInOutData)
END_MESSAGE_MAP()

CInOutInfo::CInOutInfo() = default;
CInOutInfo::~CInOutInfo() = default;

// Button 0 is the title; label and value of a row follow in pairs, so row 2 has its label at 5 and
// its value at 6. An invalid row gives null, as does a row whose buttons are gone.
CZTButton* CInOutInfo::GetLabel(int row) const { return row >= 0 && row < 3 ? m_pButtons[1 + row * 2].get() : nullptr; }

CZTButton* CInOutInfo::GetValue(int row) const { return row >= 0 && row < 3 ? m_pButtons[2 + row * 2].get() : nullptr; }

int CInOutInfo::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  LOGFONTW font{};
  font.lfHeight = -12;
  font.lfWeight = FW_NORMAL;
  std::wcsncpy(font.lfFaceName, L"Microsoft Yahei", LF_FACESIZE - 1);
  for (int i = 0; i < 7; ++i) {
    auto& button = m_pButtons[i];
    button = std::make_unique<CZTButton>();
    button->CreateEx(WS_CHILD | WS_VISIBLE, this, static_cast<UINT>(m_nNextId++));
    button->SetFont(font);
    const bool value = i > 0 && i % 2 == 0;
    button->SetBackColor(i == 0 ? kTitleBack : m_clrBack);
    button->SetDefAlign(FALSE, value ? 1 : 2, value ? -1 : 0);
  }
  m_pButtons[0]->SetButtonText(L"客户信息");
  ReqAccountInfo();
  return 0;
}

void CInOutInfo::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Place(m_pButtons[0].get(), 20, 0, 80, 30);
  // Each row starts with y, label width, value x and value width. The value x is 20 plus the label
  // width: 20 + 100 = 120 in the last row.
  static constexpr int kRows[3][5] = {{40, 80, 100, 150, 0}, {73, 80, 100, 150, 0}, {106, 100, 120, 150, 0}};
  for (int row = 0; row < 3; ++row) {
    Place(m_pButtons[1 + row * 2].get(), 20, kRows[row][0], kRows[row][1], 25);
    Place(m_pButtons[2 + row * 2].get(), kRows[row][2], kRows[row][0], kRows[row][3], 25);
  }
  ShowValues();
}

void CInOutInfo::ShowValues() {
  static const wchar_t* const kLabels[] = {L"交易编码 :", L"客户名称 :", L"所属代理机构 :"};
  const CustomerTexts& texts = Customer();
  const CString* values[] = {&texts.code, &texts.name, &texts.agency};
  for (int row = 0; row < 3; ++row) {
    if (m_pButtons[1 + row * 2]) m_pButtons[1 + row * 2]->SetButtonText(kLabels[row]);
    ShowText(m_pButtons[2 + row * 2].get(), *values[row]);
  }
}

void CInOutInfo::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  PaintBackground(dc, rc, m_clrBack);
}

BOOL CInOutInfo::OnEraseBkgnd(CDC*) { return TRUE; }

void CInOutInfo::OnDestroy() {
  // The buttons go while the pane's window still exists. Dropping the requests at the end keeps
  // their later replies away from the destroyed window.
  DestroyButtons(m_pButtons, 7);
  CWnd::OnDestroy();
  m_requests.DropAll();
}

// Fills the shared texts from the configured user at once, so there is something to show until the
// reply replaces them. It does not touch the buttons; the texts appear with the next ShowValues,
// run by OnSize and OnInOutData. An earlier request is not dropped here.
void CInOutInfo::ReqAccountInfo() {
  TradeUserInfo user;
  ZtCfg().GetTradeUserInfo(user);
  CustomerTexts& texts = Customer();
  texts.code = AnsiToUnicode(user.UserId);
  texts.name = CString(zt::Utf8ToWide(user.UserName).c_str());
  texts.agency = AnsiToUnicode(user.BranchId);
  m_requests.Add(
      AfxGetTradeApi()->ReqAccountInfoQuery(user.UserId, "", "", trade_query::ReplyCallback(m_hWnd, &OnAccountReply)));
}

// Runs on the trading thread and uses only the pane's handle. An error, another message id or an
// empty list ends it without a post, so the pane keeps its texts.
void CInOutInfo::OnAccountReply(HWND pane, const ztproto::BaseMsg& reply) {
  if (trade_query::NotifyError(reply) || reply.head().msgid() != ztproto::Msg_RspAcctNoInfoQuery) return;
  ztproto::TradeRspAcctNoInfoQuery rsp;
  // The partial parse accepts a message with required fields unset; the has_ checks below turn
  // missing ones into "-".
  rsp.ParsePartialFromString(reply.body().msgdata());
  if (rsp.acctnoinfoquery_size() == 0) return;
  // Of several records the last one counts; the size check above keeps the index from becoming -1.
  const auto& last = rsp.acctnoinfoquery(rsp.acctnoinfoquery_size() - 1);
  auto texts = std::make_unique<AccountInfoTexts>();
  texts->acctNo = TextOr(last.has_acctno(), AnsiToUnicode(last.acctno()));
  texts->custName = TextOr(last.has_custname(), CString(zt::Utf8ToWide(last.custname()).c_str()));
  texts->branchId = TextOr(last.has_branchid(), AnsiToUnicode(last.branchid()));
  zt::win::PostOwned(pane, WM_INOUT_DATA, ztproto::Msg_RspAcctNoInfoQuery, std::move(texts));
}

LRESULT CInOutInfo::OnInOutData(WPARAM wParam, LPARAM lParam) {
  if (wParam == ztproto::Msg_RspAcctNoInfoQuery) {
    // The lParam carries no type, so it is taken as AccountInfoTexts only under the id that
    // OnAccountReply posts with.
    if (auto texts = zt::win::TakeOwned<AccountInfoTexts>(lParam)) {
      CustomerTexts& shown = Customer();
      shown.code = texts->acctNo;
      shown.name = texts->custName;
      shown.agency = texts->branchId;
    }
  }
  ShowValues();
  return 0;
}

// ---- Fund pane --------------------------------------------------------------------------

namespace {

// The layout of the fund pane.
constexpr int kOriginX = 28;
constexpr int kOriginY = 40;
constexpr int kLabelWidth = 70;
constexpr int kRowHeight = 25;
constexpr int kRowGap = 8;
constexpr int kWideRowGap = 3;
constexpr int kColumnGap = 60;
constexpr int kRightX = kOriginX + kLabelWidth + CInOutCapitalInfo::kValueWidth + kColumnGap;

// A step of 33 pixels gives 40, 73, 106 and 139; the first three equal the customer pane's row
// positions, so rows line up across the two panes.
int RowY(int row) { return kOriginY + row * (kRowHeight + kRowGap); }

}  // namespace

BEGIN_MESSAGE_MAP(CInOutCapitalInfo, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_INOUT_DATA, &CInOutCapitalInfo::OnInOutData)
END_MESSAGE_MAP()

CInOutCapitalInfo::CInOutCapitalInfo() = default;
CInOutCapitalInfo::~CInOutCapitalInfo() = default;

int CInOutCapitalInfo::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  auto make = [this](std::unique_ptr<CZTButton>& button, COLORREF back, const LOGFONTW& font, int dx, int dy) {
    button = std::make_unique<CZTButton>();
    button->CreateEx(WS_CHILD | WS_VISIBLE, this, static_cast<UINT>(m_nNextId++));
    button->SetBackColor(back);
    button->SetFont(font);
    button->SetDefAlign(FALSE, dx, dy);
  };
  for (auto& title : m_pTitles) make(title, kTitleBack, TradeSkin.NormalBtnFont, 2, 0);
  for (int i = 0; i < kLabels; ++i) {
    const LOGFONTW& font = i == 0   ? TradeSkin.BalanceNameBtnFont
                           : i == 5 ? TradeSkin.DynamicRightsNameBtnFont
                                    : TradeSkin.NormalBtnFont;
    make(m_pLabels[i], m_clrBack, font, 2, 0);
    m_pLabels[i]->SetCornorSize(0);
  }
  for (int v = 0; v < kValues; ++v) {
    // Kept in a member because AlignValues must measure each text in the font its button was
    // given.
    m_valueFonts[v] = v == kBalance         ? TradeSkin.BalanceDataBtnFont
                      : v == kDynamicRights ? TradeSkin.DynamicRightsDataBtnFont
                                            : TradeSkin.NormalBtnFont;
    make(m_pValues[v], m_clrBack, m_valueFonts[v], 1, -1);
    m_pValues[v]->SetCornorSize(0);
  }
  SetCaptions();
  ReqFundQuery();
  return 0;
}

void CInOutCapitalInfo::SetCaptions() {
  m_pTitles[0]->SetButtonText(L"资金信息");
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  CString date;
  // Month and day are not padded, so March shows as 3 and not 03. The day is taken at the call and
  // does not move on at midnight by itself.
  date.Format(L"( %d-%d-%d )", now.wYear, now.wMonth, now.wDay);
  m_pTitles[1]->SetButtonText(date);
  // Entries 0 to 3 caption the left column and 5 to 7 the right one, the same indexes by which
  // OnSize places the labels.
  static const wchar_t* const kTexts[] = {L"余额", L"持仓保证金", L"挂单冻结", L"可用资金",
                                          L"",     L"动态权益",   L"余额",     L"浮动盈亏"};
  for (int i = 0; i < kLabels; ++i) m_pLabels[i]->SetButtonText(kTexts[i]);
  CString wide;
  wide.Format(L"( %s )", L"可提资金");
  m_pLabels[kWideRow]->SetButtonText(wide);
  ShowValues();
}

void CInOutCapitalInfo::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Place(m_pTitles[0].get(), kOriginX, 0, 55, kTitleHeight);
  Place(m_pTitles[1].get(), kOriginX + 55, 0, 100, kTitleHeight);
  // Left column rows 0-3, the wide row, then the right column rows 0-2.
  for (int row = 0; row < 4; ++row) {
    Place(m_pLabels[row].get(), kOriginX, RowY(row), kLabelWidth, kRowHeight);
    // The row number is also the value's index, so the left values must stay in the order of their
    // captions.
    Place(m_pValues[row].get(), kOriginX + kLabelWidth, RowY(row), kValueWidth, kRowHeight);
  }
  // Below row 3: 139 + 25 + 3 = 167.
  Place(m_pLabels[kWideRow].get(), kOriginX, RowY(3) + kRowHeight + kWideRowGap, kLabelWidth + kValueWidth, kRowHeight);
  for (int row = 0; row < 3; ++row) {
    Place(m_pLabels[5 + row].get(), kRightX, RowY(row), kLabelWidth, kRowHeight);
    // Relies on three consecutive indexes from kDynamicRights on, for equity, balance and floating
    // profit.
    Place(m_pValues[kDynamicRights + row].get(), kRightX + kLabelWidth, RowY(row), kValueWidth, kRowHeight);
  }
}

void CInOutCapitalInfo::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect rc;
  GetClientRect(&rc);
  PaintBackground(dc, rc, m_clrBack);
  // Lines under the first three rows on the left and two on the right.
  struct Line {
    int x;
    int row;
    COLORREF color;
  };
  static constexpr Line kLines[] = {{kOriginX, 0, RGB(224, 224, 224)},
                                    {kOriginX, 1, RGB(225, 225, 225)},
                                    {kOriginX, 2, RGB(225, 225, 225)},
                                    {kRightX, 0, RGB(224, 224, 224)},
                                    {kRightX, 1, RGB(225, 225, 225)}};
  for (const Line& line : kLines) {
    // With the pane's top at 0, row 0 ends at 65 and row 1 starts at 73, so its line at 66 lies in
    // the gap and is not hidden by a button.
    const int y = rc.top + RowY(line.row) + kRowHeight + 1;
    DrawGdipLine(&dc, line.color, POINT{rc.left + line.x, y}, POINT{rc.left + line.x + kLabelWidth + kValueWidth, y});
  }
}

BOOL CInOutCapitalInfo::OnEraseBkgnd(CDC*) { return TRUE; }

void CInOutCapitalInfo::OnDestroy() {
  DestroyButtons(m_pTitles, 2);
  DestroyButtons(m_pLabels, kLabels);
  DestroyButtons(m_pValues, kValues);
  CWnd::OnDestroy();
  m_requests.DropAll();
}

void CInOutCapitalInfo::ReqFundQuery() {
  m_requests.Add(AfxGetTradeApi()->FundQuery(trade_query::ReplyCallback(m_hWnd, &OnFundReply)));
}

void CInOutCapitalInfo::OnFundReply(HWND pane, const ztproto::BaseMsg& reply) {
  if (trade_query::NotifyError(reply) || reply.head().msgid() != ztproto::Msg_RspFundQuery) return;
  ztproto::TradeRspFundQuery rsp;
  rsp.ParsePartialFromString(reply.body().msgdata());
  if (rsp.fundquery_size() == 0) return;
  // Only the first record is used. The braces below fill FundQueryCopy by position, so their order
  // must follow its fields, here and in ShowFunds.
  const auto& f = rsp.fundquery(0);
  auto copy = std::make_unique<FundQueryCopy>(FundQueryCopy{f.currencyid(), f.currbal(), f.currcanuse(), f.currcanget(),
                                                            f.exchfrozbal(), f.posimargin(), f.stormargin(),
                                                            f.exchfare(), f.floatsurplus()});
  zt::win::PostOwned(pane, WM_INOUT_DATA, ztproto::Msg_RspFundQuery, std::move(copy));
}

LRESULT CInOutCapitalInfo::OnInOutData(WPARAM wParam, LPARAM lParam) {
  auto copy = wParam == ztproto::Msg_RspFundQuery ? zt::win::TakeOwned<FundQueryCopy>(lParam) : nullptr;
  if (copy) {
    ShowFundCopy(*copy);
  } else {
    m_vecTexts.clear();
    ShowValues();
  }
  return 0;
}

void CInOutCapitalInfo::ShowFunds(const FundSummary& f) {
  ShowFundCopy({f.CurrencyId, f.CurrBal, f.CurrCanUse, f.CurrCanGet, f.ExchFrozBal, f.PosiMargin, f.StorMargin,
                f.ExchFare, f.FloatSurplus});
}

void CInOutCapitalInfo::ShowFundCopy(const FundQueryCopy& fund) {
  m_fund = fund;
  m_vecTexts.clear();
  m_vecTexts.push_back(AnsiToUnicode(m_fund.currencyId));
  // This order sets the indexes ShowValues uses: 0 is the currency, 1 the balance, and so on to
  // the floating profit at 8.
  for (double v : {m_fund.currBal, m_fund.currCanUse, m_fund.currCanGet, m_fund.exchFrozBal, m_fund.posiMargin,
                   m_fund.storMargin, m_fund.exchFare, m_fund.floatSurplus}) {
    m_vecTexts.push_back(trade_list::Money(v));
  }
  ShowValues();
}

void CInOutCapitalInfo::ShowValues() {
  // All nine texts or nothing, which protects the fixed indexes below; before the first figures
  // arrive the captions stay as they were set.
  if (m_vecTexts.size() != 9) return;
  ShowText(m_pValues[kBalance].get(), m_vecTexts[1]);
  ShowText(m_pValues[kRightBalance].get(), m_vecTexts[1]);
  ShowText(m_pValues[kCanUse].get(), m_vecTexts[2]);
  CString wide;
  wide.Format(L"( %s : %s )", L"可提资金", m_vecTexts[3].GetString());
  ShowText(m_pLabels[kWideRow].get(), wide);
  ShowText(m_pValues[kFrozen].get(), m_vecTexts[4]);
  ShowText(m_pValues[kPosiMargin].get(), m_vecTexts[5]);
  ShowText(m_pValues[kFloatSurplus].get(), m_vecTexts[8]);
  CString rights;
  // Balance plus floating profit, read back from the formatted texts: 1000.00 and -50.25 give
  // 949.75. The parse stops at the first character that is not part of a number, so Money must not
  // put in grouping commas.
  rights.Format(L"%.2f",
                std::wcstod(m_vecTexts[1].GetString(), nullptr) + std::wcstod(m_vecTexts[8].GetString(), nullptr));
  ShowText(m_pValues[kDynamicRights].get(), rights);
  // Comes last because the offsets depend on the width of the texts just set.
  AlignValues();
}

// Right-aligned in the value column, each in its own font: the balance and
// the dynamic equity by their outline with a 3-pixel margin, the others by
// their measured string.
void CInOutCapitalInfo::AlignValues() {
  CClientDC window(this);
  Gdiplus::Graphics graphics(window.m_hDC);
  Gdiplus::StringFormat centred(0, 0);
  centred.SetAlignment(Gdiplus::StringAlignmentCenter);
  for (int v = 0; v < kValues; ++v) {
    CZTButton* button = m_pValues[v].get();
    if (button == nullptr) continue;
    const CString& text = button->GetButtonText();
    Gdiplus::Font font(window.m_hDC, &m_valueFonts[v]);
    float x = 0;
    if (v == kBalance || v == kDynamicRights) {
      Gdiplus::StringFormat plain(0, 0);
      x = kValueWidth - MeasureTextOutline(&font, &plain, text).Width - 3;
    } else {
      Gdiplus::RectF bounds;
      graphics.MeasureString(text.GetString(), text.GetLength(), &font, Gdiplus::PointF(0, 0), &centred, &bounds);
      x = kValueWidth - bounds.Width;
    }
    // Cut to whole pixels. A text wider than the column gives a negative offset.
    m_nValueOffsets[v] = static_cast<int>(x);
    button->SetDefAlign(FALSE, m_nValueOffsets[v], 0);
  }
}
