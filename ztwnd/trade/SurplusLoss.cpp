/*
 * Builds labels and buttons from a caption table, two tick edits and a scrolling row list, then
 * turns what the user typed into one request. SetPosition must come first, because OnCreate reads
 * the position while it builds the controls and loads the stored rows. OnSize places the children
 * and records the divider heights that OnPaint draws. Button presses reach OnButtonDown, which
 * adds or clears rows, closes the popup or runs Confirm: check the rows, send, wait briefly,
 * close. The reply takes a separate path through a static callback that shares only a window
 * handle and an event with the view.
 */
#include "ztwnd/trade/SurplusLoss.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "platform/base/SysTime.h"
#include "platform/win/PostedPayload.h"
#include "protocol/msgid.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/framework/tables/TradeTables.h"
#include "ztwnd/trade/TabListArea.h"
#include "ztwnd/trade/TradeListFormat.h"
#include "ztwnd/trade/TradeQuery.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/TradeSysWnd.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = zt_controls::kTradeBlue;
constexpr COLORREF kRed = RGB(224, 102, 102);
constexpr COLORREF kGrey = RGB(204, 204, 204);
constexpr const wchar_t kCaption[] = L"提示";
constexpr int kMargin = 26;
constexpr int kAnswerChars = 50;
// m_pControls is indexed by id minus this value, so id 1001 is slot 0 and id 1013 is slot 12.
constexpr UINT kFirstControl = 1001;

// An id without a table entry gets an empty string, never null, so OnCreate can put the result
// straight into a CString.
const wchar_t* CaptionOf(UINT id) {
  for (const auto& entry : ztwnd_tables::SurplusLossControls) {
    if (static_cast<UINT>(entry.id) == id) return entry.caption;
  }
  return L"";
}

// A label of several lines, one under the other: a button draws one line.
class CLinesLabel : public CZTButton {
 public:
  // Splits at each line feed and adds whatever follows the last one, so a text with one line feed
  // gives two lines and an empty text gives one empty line.
  explicit CLinesLabel(const CString& text) {
    int start = 0;
    for (int end; (end = text.Find(L'\n', start)) >= 0; start = end + 1)
      m_lines.push_back(text.Mid(start, end - start));
    m_lines.push_back(text.Mid(start));
    EnableCustomDarw(TRUE);
  }

 protected:
  void CustomDraw(CDC* pDC) override {
    CRect rc;
    GetClientRect(&rc);
    // Whole-pixel division: at a height of 60, three lines get 20 pixels each, while seven get 8
    // and leave 4 unused at the bottom.
    const int pitch = m_lines.empty() ? 0 : rc.Height() / static_cast<int>(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) {
      const RECT line{rc.left, rc.top + pitch * static_cast<int>(i), rc.right,
                      rc.top + pitch * static_cast<int>(i + 1)};
      DrawGdipText(pDC, RGB(0, 0, 0), m_lines[i], line, TradeSkin.NormalFont.lfHeight, TradeSkin.NormalFont.lfFaceName,
                   0, 1, FW_NORMAL);
    }
  }

 private:
  std::vector<CString> m_lines;
};

// Skips a control that is null or has no window, which lets OnSize run while some children do not
// exist.
void Place(CWnd* control, int x, int y, int width, int height) {
  if (control != nullptr && control->GetSafeHwnd() != nullptr) control->MoveWindow(x, y, width, height);
}

}  // namespace

// ---- The view ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CSurplusLoss, CWnd)

BEGIN_MESSAGE_MAP(CSurplusLoss, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CSurplusLoss::OnButtonDown)
END_MESSAGE_MAP()

CSurplusLoss::CSurplusLoss()
    : m_pList(std::make_unique<CTradeScrollWnd>()), m_spSaved(std::make_shared<CEvent>()), m_clrBack(kWhite) {}

CSurplusLoss::~CSurplusLoss() = default;

// Calling this after creation would not refresh the view: OnCreate has by then composed the
// position line and loaded the rows. The list gets the same values because it builds the requests.
void CSurplusLoss::SetPosition(const CString& contract, const CString& direction, int lots,
                               const StopOrderGroups& stored) {
  m_strContract = contract;
  m_strDirection = direction;
  m_nMaxLots = lots;
  m_mapStored = stored;
  if (m_pList) m_pList->SetPosition(contract, direction, lots, stored);
}

// The view keeps ownership. A slot is null before OnCreate fills it and again after OnDestroy has
// reset it.
CZTButton* CSurplusLoss::GetControl(UINT id) const {
  if (id < kFirstControl || id >= kFirstControl + kControlCount) return nullptr;
  return m_pControls[id - kFirstControl].get();
}

int CSurplusLoss::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetDefaultTradeScrollLayout();
  for (UINT id = kFirstControl; id < kFirstControl + kControlCount; ++id) {
    CString caption = CaptionOf(id);
    std::unique_ptr<CZTButton> control;
    if (caption.Find(L'\n') >= 0) {
      control = std::make_unique<CLinesLabel>(caption);
      // The label draws its own lines, so the button text set below stays empty.
      caption.Empty();
    } else {
      control = std::make_unique<CZTButton>();
    }
    // Window id and index are separate numbers: m_nNextId starts at 1000, so the first control has
    // window id 1000 but index 1001. Button messages are matched by index.
    control->CreateEx(WS_CHILD | WS_VISIBLE, this, m_nNextId++);
    control->SetIndex(static_cast<int>(id));
    control->SetBackColor(kWhite);
    control->SetFont(TradeSkin.NormalFont);
    switch (id) {
      case kDeleteAllId:
        control->SetPureButton(TRUE, kWhite, kRed, kRed, kGrey);
        control->SetPureTextColor(kRed, kWhite, kWhite, kWhite);
        control->SetBorder(TRUE, kRed);
        control->SetCornorSize(2);
        break;
      case kAddId:
      case kConfirmId:
        zt_controls::ApplyButtonFace(*control, zt_controls::TradeBlueFace(kWhite));
        control->SetCornorSize(2);
        break;
      case kCancelId:
        control->SetPureButton(TRUE, kWhite, zt_controls::kTradeBlueHover, zt_controls::kTradeBluePressed, kGrey);
        control->SetPureTextColor(kBlue, kWhite, kWhite, kWhite);
        control->SetBorder(TRUE, kBlue);
        control->SetCornorSize(2);
        break;
      default:
        // A label: flat white, black text from its left edge.
        control->SetPureButton(TRUE, kWhite, kWhite, kWhite, kWhite);
        control->SetPureTextColor(RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0));
        control->SetDefAlign(FALSE, 0, -1);
        break;
    }
    if (id == kPositionId) {
      // Replaces the table caption. The suffix is formatted first, then contract and direction go
      // in front; with 3 lots the text ends in "可设置3手".
      caption.Format(L"单，可设置%d手", m_nMaxLots);
      caption = m_strContract + L", " + m_strDirection + caption;
    }
    control->SetButtonText(caption);
    m_pControls[id - kFirstControl] = std::move(control);
  }
  for (auto* edit : {&m_pStopTicks, &m_pEarnTicks}) {
    *edit = std::make_unique<CEditEx>();
    (*edit)->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, m_nNextId++);
    (*edit)->SetBkGndColor(kWhite, kWhite, kWhite);
    (*edit)->SetFatherBackColor(kWhite);
    (*edit)->SetFont(TradeSkin.NormalFont);
  }
  std::vector<CString> titles;
  for (const wchar_t* title : ztwnd_tables::SurplusLossColumns) titles.emplace_back(title);
  m_pList->SetTitles(titles);
  // The widths add up to 448, which is what OnSize leaves the list at the default width: 500 less
  // a margin of 26 on each side.
  m_pList->SetColumnWidths({163, 77, 77, 77, 54});
  m_pList->SetBackColor(kWhite);
  m_pList->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, m_nNextId++);
  // The stored orders are asked for nowhere here: the popup is given them.
  LoadRows();
  // The change of size brings a WM_SIZE, and with it the layout at the default size.
  SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

// Lays everything out downwards with a running y. From top 0 the dividers fall at 45, 90, 201 and
// 236, the list fills 95 to 201, the tick rows start at 241 and 276, and the bottom buttons at
// 391. Inserting a block means advancing y by its height, or the parts below overlap it.
void CSurplusLoss::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  CRect rc;
  GetClientRect(&rc);
  const int l = rc.left + kMargin;
  const int r = rc.right;
  CZTButton* position = GetControl(kPositionId);
  int width = 0;
  if (position != nullptr && position->GetSafeHwnd() != nullptr) {
    CClientDC dc(this);
    // The position line varies in length, so its label is made as wide as the measured text; the
    // other controls have fixed widths.
    width = CImageOpt::GetTextSize(&dc, TradeSkin.NormalFont, position->GetButtonText().GetString()).cx;
  }
  Place(position, l, rc.top, width, 45);
  int y = rc.top + 45;
  m_lines[0] = y;
  y += 20;
  Place(GetControl(1012), l, y, 100, 25);
  Place(GetControl(kDeleteAllId), r - 76, y, 56, 25);
  Place(GetControl(kAddId), r - 76 - 50, y, 40, 25);
  y += 25;
  m_lines[1] = y;
  if (m_pList && m_pList->GetSafeHwnd() != nullptr) {
    const CRect list(l, y + 5, r - kMargin, y + 111);
    m_pList->MoveWindow(&list, TRUE);
  }
  y += 111;
  m_lines[2] = y;
  y += 10;
  Place(GetControl(1013), l, y, 100, 25);
  y += 25;
  m_lines[3] = y;
  y += 5;
  const struct {
    UINT before;
    CEditEx* edit;
    UINT after;
  } tickRows[] = {{1004, m_pStopTicks.get(), 1005}, {1006, m_pEarnTicks.get(), 1007}};
  for (const auto& row : tickRows) {
    Place(GetControl(row.before), l, y, 165, 25);
    Place(row.edit, l + 165 + 10, y, 46, 25);
    Place(GetControl(row.after), l + 165 + 10 + 46 + 10, y, 165, 25);
    y += 25 + 10;
  }
  Place(GetControl(1008), l, y, 475, 60);
  y += 60 + 20;
  Place(GetControl(1009), l, y, 315, 30);
  Place(GetControl(kCancelId), r - 84, y, 64, 30);
  Place(GetControl(kConfirmId), r - 84 - 74, y, 64, 30);
  // The dividers are painted, not child windows, so they move only with a repaint.
  Invalidate();
}

void CSurplusLoss::OnPaint() {
  CPaintDC dc(this);
  XXXMS_MEMDC mem(&dc);
  CRect rc;
  GetClientRect(&rc);
  mem.FillSolidRect(rc, m_clrBack);
  const COLORREF line = ZtCfg().GetLightColor("L4");
  for (int y : m_lines) DrawGdipLine(&mem, line, {rc.left + kMargin, y}, {rc.right - kMargin, y});
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CSurplusLoss::OnEraseBkgnd(CDC*) { return TRUE; }

// Child windows still exist when the parent gets WM_DESTROY, so they are destroyed here
// explicitly. The list object stays allocated without a window, which is why other methods test
// its handle as well as the pointer.
void CSurplusLoss::OnDestroy() {
  CWnd::OnDestroy();
  if (m_pList && m_pList->GetSafeHwnd() != nullptr) m_pList->DestroyWindow();
  for (auto& control : m_pControls) {
    if (control && control->GetSafeHwnd() != nullptr) control->DestroyWindow();
    control.reset();
  }
  DestroyChildren(m_pStopTicks, m_pEarnTicks);
}

LRESULT CSurplusLoss::OnButtonDown(WPARAM, LPARAM lParam) {
  switch (static_cast<UINT>(lParam)) {
    case kDeleteAllId:
      if (m_pList) m_pList->DeleteAllRows();
      break;
    // The empty idNum makes AddRow take its new-row path.
    case kAddId: AddRow(L"", L"", L"", L"", L""); break;
    case kCancelId: ClosePopup(); break;
    case kConfirmId: Confirm(); break;
    default: break;
  }
  return 0;
}

// ---- Rows ------------------------------------------------------------------------------------

void CSurplusLoss::AddRow(const CString& lots, const CString& takeProfit, const CString& stopLoss, const CString& idNum,
                          const CString& setTime) {
  if (!m_pList || m_pList->GetSafeHwnd() == nullptr) return;
  // For a new row the texts and time passed in are ignored.
  if (idNum.GetLength() < 2) {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    CString time;
    time.Format(L"%d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    m_pList->AppendRow(MakeBracketIdNum(), time, L"", L"", L"");
  } else {
    // The list takes the stop loss before the take profit, the reverse of this method's
    // parameters; both are plain strings, so the compiler would not notice a swap.
    m_pList->AppendRow(UnicodeToAnsi(idNum), setTime, lots, stopLoss, takeProfit);
  }
  CRect rc;
  GetClientRect(&rc);
  // Sends the view its current size, so that OnSize runs again although nothing was resized.
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
}

void CSurplusLoss::LoadRows() {
  const ztwnd_data::Contract* contract = trade_list::FindContract(UnicodeToAnsi(m_strContract));
  BracketGroup last;
  bool any = false;
  for (const auto& [idNum, records] : m_mapStored) {
    const BracketGroup group = MergeStopOrders(idNum, records);
    CString takeProfit, stopLoss, lots;
    // A pair that lost one of its orders shows that price empty.
    if (group.hasTakeProfit) takeProfit = trade_list::Price(group.takeProfitPrice, contract);
    if (group.hasStopLoss) stopLoss = trade_list::Price(group.stopLossPrice, contract);
    lots.Format(L"%d", group.lots);
    AddRow(lots, takeProfit, stopLoss, AnsiToUnicode(idNum), AnsiToUnicode(group.setTime));
    // Copied because group ends with each pass; after the loop this is the last pair in the map's
    // order. With no stored orders the tick edits are left untouched.
    last = group;
    any = true;
  }
  if (!any) return;
  CString ticks;
  ticks.Format(L"%d", static_cast<int>(last.stopLossTicks));
  if (m_pStopTicks) m_pStopTicks->SetWindowText(ticks);
  ticks.Format(L"%d", static_cast<int>(last.takeProfitTicks));
  if (m_pEarnTicks) m_pEarnTicks->SetWindowText(ticks);
}

std::string CSurplusLoss::MakeBracketIdNum() {
  static unsigned int seed = 0;
  using namespace std::chrono;
  const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  // A day has 86,400,000,000 microseconds, more than 32 bits hold, so the cast keeps the low 32
  // bits: 5,000,000,000 becomes 705,032,704.
  const auto ofDay = static_cast<std::uint32_t>(micros % (86400LL * 1000 * 1000));
  std::srand(++seed);
  std::string id =
      UnicodeToAnsi(CTradeSysWnd::m_cstrAccount) + std::to_string(ofDay) + std::to_string(std::rand() % 10000);
  // Cuts from the front, so the time and random digits survive and the account gives way: 12
  // account characters, 10 time digits and 4 random digits make 26, and the first 6 are dropped.
  if (id.size() > 20) id.erase(0, id.size() - 20);
  return id;
}

// ---- Confirm and the answer --------------------------------------------------------------------

CString CSurplusLoss::CheckRows() const {
  for (const BracketRow& row : BracketRows()) {
    const BracketGroup group = CTradeScrollWnd::GroupOfRow(row);
    double price = 0;
    // Only the status of the two reads counts; the value left in price is not used.
    const bool badPrice = ReadBracketPrice(row.stopLossEdit.get(), price) == BracketPrice::kInvalid ||
                          ReadBracketPrice(row.takeProfitEdit.get(), price) == BracketPrice::kInvalid;
    // With a maximum of 5, lots of 1 and 5 pass while 0 and 6 are refused.
    if (group.lots < 1 || group.lots > m_nMaxLots || badPrice) {
      CString text;
      text.Format(L"止盈止损设置有误：手数应为1至%d手，价格应大于0", m_nMaxLots);
      return text;
    }
    // One side may stay empty, not both.
    if (!group.hasStopLoss && !group.hasTakeProfit) return L"止盈止损设置有误：请填写止损价或止盈价";
  }
  return CString();
}

// A failed check or a declined exit box returns early and leaves the popup open with the result
// flag unchanged.
void CSurplusLoss::Confirm() {
  if (!m_pList) return;
  const CString problem = CheckRows();
  if (!problem.IsEmpty()) {
    CZTMessageBox(m_hWnd, problem.GetString(), kCaption, MB_OK);
    return;
  }
  const CTradeCfgApi::BracketOrderRows entries =
      m_pList->BuildBracketRequests(EditWholeNumber(m_pStopTicks.get()), EditWholeNumber(m_pEarnTicks.get()));
  if (entries.empty()) {
    if (CZTMessageBox(m_hWnd, L"您还没有设置任何止盈止损！是否退出？", kCaption, MB_OKCANCEL) != IDOK) return;
    // The flag is set before ClosePopup, here and below, because the popup copies it while it is
    // closing.
    m_nResult = 0;
    ClosePopup();
    return;
  }
  m_nResult = 0;
  if (CTradeCfgApi* cfg = CTradeCfgApi::GetInstance()) {
    const HWND owner = m_hAnswerWnd;
    // A local copy, because capturing the member would capture this, and the callback may run
    // after the view is gone.
    std::shared_ptr<CEvent> saved = m_spSaved;
    const std::uint64_t id = cfg->TradeReqBracketsOrderSet(
        UnicodeToAnsi(CTradeSysWnd::m_cstrAccount), UnicodeToAnsi(CTradeSysWnd::m_cstrToken), entries,
        [owner, saved](std::shared_ptr<ztproto::BaseMsg> reply) { OnBracketsSetReply(owner, saved, reply); });
    // Bounded: a silent server keeps the dialog at most this long.
    if (id != 0 && id != CTradeRequestIds::kNotSent) m_spSaved->Wait(kAnswerWaitMs);
  }
  ClosePopup();
}

// SendMessage returns only after the popup has handled WM_CLOSE, so callers make this their last
// step.
void CSurplusLoss::ClosePopup() {
  if (CWnd* popup = GetParent()) popup->SendMessage(WM_CLOSE, 0, 0);
}

// A missing head or code counts as failure. The limit applies to the server's message alone, in
// wide characters after conversion, so with the 9-character prefix the text can reach 59.
std::wstring CSurplusLoss::BracketsSetAnswerText(const ztproto::TradeRspBracketsOrderSet& answer) {
  const bool success =
      answer.has_head() && answer.head().has_hrspcode() && answer.head().hrspcode() == ztproto::SUCCESS;
  if (success) return L"止盈止损订单成功!";
  std::wstring message = zt::Utf8ToWide(answer.head().hrspmsg());
  if (message.size() > kAnswerChars) message.resize(kAnswerChars);
  return L"止盈止损订单失败，" + message;
}

// A transport error is reported first, before the message id is looked at; a null reply or another
// message id posts nothing. The posted answer is handed over to PostOwned.
void CSurplusLoss::OnBracketsSetReply(HWND owner, const std::shared_ptr<CEvent>& saved,
                                      const std::shared_ptr<ztproto::BaseMsg>& reply) {
  if (!reply) return;
  auto answer = std::make_unique<CTabListArea::ActionAnswer>();
  const ztproto::BaseError& error = reply->head().error();
  if (error.code() != 0) {
    answer->box = zt::Utf8ToWide(error.message());
    if (answer->box.empty()) answer->box = L"止盈止损订单失败，";
    zt::win::PostOwned(owner, CTabListArea::WM_TABLIST_ACTION_ANSWER, 0, std::move(answer));
    return;
  }
  if (reply->head().msgid() != ztproto::Config_RspTradeRspBracketsOrderSet) return;
  ztproto::TradeRspBracketsOrderSet rsp;
  // Partial parsing accepts a body that lacks required fields; without a response code the text
  // becomes the failure one.
  rsp.ParsePartialFromString(reply->body().msgdata());
  answer->box = BracketsSetAnswerText(rsp);
  // Boxes belong to the UI thread: the list area shows it.
  zt::win::PostOwned(owner, CTabListArea::WM_TABLIST_ACTION_ANSWER, 0, std::move(answer));
  // Signalled after the post, so the text is already on its way when Confirm wakes.
  if (saved) saved->SetEvent();
}
