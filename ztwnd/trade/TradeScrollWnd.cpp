/*
 * Builds an editable list of stop-loss and take-profit rows for one position and turns it into the
 * changes to request. The rows and the map from control id to row index are process-wide, so only
 * one list can be alive at a time: creation empties them, destruction destroys the controls but
 * leaves the records. AppendRow and DeleteRow keep both in step and then call FitRows, which sets
 * the scrolled height and sends a size message. Resize places the controls and the rectangles
 * DrawMain paints in. BuildBracketRequests compares the rows with the stored orders given to
 * SetPosition, so that call has to come first.
 */
#include "ztwnd/trade/TradeScrollWnd.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/trade/TradeHelpers.h"
#include "ztwnd/trade/TradeSkin.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kAreaWidth = 400;
constexpr int kEditWidth = 58;
constexpr int kEditGap = 20;
constexpr int kButtonGap = 10;
constexpr int kFirstColumn = 163;
constexpr int kLastColumn = 54;
constexpr int kButtonReach = 2;  // the delete button stands out of its row

std::unique_ptr<CEditEx> MakeRowEdit(CWnd* list, const CString& text) {
  auto edit = std::make_unique<CEditEx>();
  const UINT id = NextBracketRowId();
  // Scrolled up, a row passes under the title strip, which stays on top.
  edit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), list, id);
  edit->SetIndex(static_cast<int>(id));
  edit->SetBkGndColor(kWhite, kWhite, kWhite);
  edit->SetFatherBackColor(kWhite);
  edit->SetFont(TradeSkin.NormalFont);
  edit->SetWindowText(text);
  return edit;
}

void DestroyRowControls(BracketRow& row) {
  DestroyChildren(row.lotsEdit, row.stopLossEdit, row.takeProfitEdit, row.deleteButton);
  // The images go last, after the button that draws with them.
  row.images.clear();
}

// A control without a window reads as empty text, so once the list is destroyed a row counts as
// having no lots and no prices.
std::string TextOf(const CEditEx* edit) {
  if (edit == nullptr || edit->GetSafeHwnd() == nullptr) return {};
  CString text;
  edit->GetWindowText(text);
  return UnicodeToAnsi(text);
}

// The id is asked from the live window, so this has to run before the control is destroyed.
void Drop(std::map<UINT, int>& ids, CWnd* control) {
  if (control != nullptr && control->GetSafeHwnd() != nullptr) ids.erase(static_cast<UINT>(control->GetDlgCtrlID()));
}

}  // namespace

TradeScrollLayout TradeScrollLayoutValues;

// Until this has run, the global lacks the configured title font. The font is read after the
// reset, which would otherwise overwrite it.
void SetDefaultTradeScrollLayout() {
  TradeScrollLayoutValues = TradeScrollLayout();
  TradeScrollLayoutValues.TitleFont = ZtCfg().GetFontStyle(3);
}

// A row's place in the vector equals its index; AppendRow sets this up and DeleteRow restores it.
// The controls are held by pointer, so they stay where they are when the vector grows.
std::vector<BracketRow>& BracketRows() {
  static std::vector<BracketRow> rows;
  return rows;
}

// A row's four controls each have an entry with the same index. With two rows there are eight
// entries; deleting row 0 leaves four, changed from 1 to 0.
std::map<UINT, int>& BracketRowIds() {
  static std::map<UINT, int> ids;
  return ids;
}

// Ids count upwards and are not reused after a deletion, so a late message from a deleted row's
// control finds no row instead of a wrong one. A first row takes 1001 to 1003 for its edits and
// 1004 for its button. The counter is unguarded: UI thread only.
UINT NextBracketRowId() {
  static UINT next = 1001;
  return next++;
}

int EditWholeNumber(const CEditEx* edit) {
  const std::string text = TextOf(edit);
  // Nine digits always fit an int.
  return IsNumericText(2, text) && text.size() <= 9 ? std::atoi(text.c_str()) : 0;
}

// Zero stands for a typed 0 as well as for text that is no number; ReadBracketPrice tells the two
// apart.
double EditNumber(const CEditEx* edit) {
  const std::string text = TextOf(edit);
  return IsNumericText(1, text) ? std::strtod(text.c_str(), nullptr) : 0;
}

// Folds the records of one group into its two sides. Lots and time come from the last record: a
// take profit at 560 for 3 lots followed by a stop loss at 540 for 2 gives both prices and 2 lots.
// Without records neither side is set.
BracketGroup MergeStopOrders(const std::string& idNum, const std::vector<StopOrderRecord>& records) {
  BracketGroup group;
  group.idNum = idNum;
  for (const StopOrderRecord& r : records) {
    if (r.BracketFlag == ztproto::BRACKETFLAG_EARN) {
      group.takeProfitPrice = r.OnEventPrice;
      group.takeProfitTicks = r.OrderPrice;
      group.hasTakeProfit = true;
    } else if (r.BracketFlag == ztproto::BRACKETFLAG_DEFICIT) {
      group.stopLossPrice = r.OnEventPrice;
      group.stopLossTicks = r.OrderPrice;
      group.hasStopLoss = true;
    }
    group.lots = r.CountNumber;
    group.setTime = r.LastUpdateTime;
  }
  return group;
}

// ---- Title strip ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTradeScrollWndTitle, CWnd)

BEGIN_MESSAGE_MAP(CTradeScrollWndTitle, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CTradeScrollWndTitle::CTradeScrollWndTitle() = default;
CTradeScrollWndTitle::~CTradeScrollWndTitle() = default;

std::vector<CRect> CTradeScrollWndTitle::TitleRects(const CRect& client) const {
  std::vector<CRect> rects;
  int x = 0;
  // The shorter list decides, so DrawTitles can index the titles by rectangle. Widths 100 and 80
  // give 0 to 100 and 100 to 180.
  const size_t n = std::min(m_vecTitles.size(), m_vecWidths.size());
  for (size_t i = 0; i < n; ++i) {
    CRect r(x, client.top, x + m_vecWidths[i], client.bottom);
    // The last column's caption sits over its buttons.
    if (i == 4) r.OffsetRect(10, 0);
    rects.push_back(r);
    x += m_vecWidths[i];
  }
  return rects;
}

void CTradeScrollWndTitle::DrawTitles(CDC* pDC, const CRect& client) const {
  const TradeScrollLayout& layout = TradeScrollLayoutValues;
  const std::vector<CRect> rects = TitleRects(client);
  for (size_t i = 0; i < rects.size(); ++i) {
    DrawGdipText(pDC, layout.TitleColor, m_vecTitles[i], rects[i], layout.TitleFont.lfHeight,
                 layout.TitleFont.lfFaceName, 0, 1, 400);
  }
}

void CTradeScrollWndTitle::OnPaint() {
  CPaintDC dc(this);
  // Declared after the paint context, so it is destroyed first, while its target still exists.
  XXXMS_MEMDC mem(&dc);
  CRect rc;
  GetClientRect(&rc);
  DrawTitles(&mem, rc);
}

// ---- List ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTradeScrollWnd, CScrollPanel)

BEGIN_MESSAGE_MAP(CTradeScrollWnd, CScrollPanel)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CTradeScrollWnd::OnButtonDown)
END_MESSAGE_MAP()

BEGIN_ZT_MSGMAP(CTradeScrollWnd, CZtCmdTarget)
  ON_ZT_MSG(ZTM_DYNA_UPDATED, &CTradeScrollWnd::OnDynaUpdated)
END_ZT_MSGMAP()

CTradeScrollWnd::CTradeScrollWnd() : m_pTitle(std::make_unique<CTradeScrollWndTitle>()) {}
CTradeScrollWnd::~CTradeScrollWnd() = default;

// The strip is gone after OnDestroy, hence the test; the list keeps its own copy.
void CTradeScrollWnd::SetTitles(const std::vector<CString>& titles) {
  m_vecTitles = titles;
  if (m_pTitle) m_pTitle->SetTitles(titles);
}

void CTradeScrollWnd::SetColumnWidths(const std::vector<int>& widths) {
  m_vecWidths = widths;
  if (m_pTitle) m_pTitle->SetColumnWidths(widths);
}

// Only stores the values and makes no rows. The stored groups are a copy, so later changes to the
// caller's map do not affect what BuildBracketRequests compares with.
void CTradeScrollWnd::SetPosition(const CString& contract, const CString& direction, int lots,
                                  const StopOrderGroups& stored) {
  m_strContract = contract;
  m_strDirection = direction;
  m_nLots = lots;
  m_mapStored = stored;
}

int CTradeScrollWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CScrollPanel::OnCreate(cs) == -1) return -1;
  // The previous list destroyed the controls; its records go now.
  BracketRows().clear();
  BracketRowIds().clear();
  if (m_pTitle) {
    m_pTitle->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, kTitleId);
    m_pTitle->ShowWindow(SW_SHOW);
  }
  return 0;
}

void CTradeScrollWnd::OnSize(UINT type, int cx, int cy) {
  // The rows scroll in what the title leaves.
  CScrollPanel::OnSize(type, cx, std::max(0, cy - TradeScrollLayoutValues.TitleHeight));
  m_rcTitle = CRect(0, 0, cx, TradeScrollLayoutValues.TitleHeight);
  if (m_pTitle && m_pTitle->GetSafeHwnd() != nullptr) {
    m_pTitle->MoveWindow(&m_rcTitle, TRUE);
    m_pTitle->Invalidate(TRUE);
  }
}

// DrawMain fills the whole client area, so erasing first would only add flicker.
BOOL CTradeScrollWnd::OnEraseBkgnd(CDC*) { return TRUE; }

// The parent gets this message before its children are destroyed, so the controls still have
// windows here. The title pointer becomes null, which is why the other methods test it.
void CTradeScrollWnd::OnDestroy() {
  CScrollPanel::OnDestroy();
  for (BracketRow& row : BracketRows()) DestroyRowControls(row);
  if (m_pTitle && m_pTitle->GetSafeHwnd() != nullptr) m_pTitle->DestroyWindow();
  m_pTitle.reset();
}

// ---- Rows ------------------------------------------------------------------------------

void CTradeScrollWnd::AppendRow(const std::string& idNum, const CString& setTime, const CString& lots,
                                const CString& stopLoss, const CString& takeProfit) {
  std::vector<BracketRow>& rows = BracketRows();
  // Taken before the row is added: with two rows present the new one gets index 2.
  const int index = static_cast<int>(rows.size());
  BracketRow row;
  row.idNum = idNum;
  row.index = index;
  row.setTime = setTime;
  row.lotsEdit = MakeRowEdit(this, lots);
  row.stopLossEdit = MakeRowEdit(this, stopLoss);
  row.takeProfitEdit = MakeRowEdit(this, takeProfit);
  CSkinImage images[4] = {
      CSkinImage(std::string("img0\\TradeDeleteBtn\\delete_nor.png")),
      CSkinImage(std::string("img0\\TradeDeleteBtn\\delete_hover.png")),
      CSkinImage(std::string("img0\\TradeDeleteBtn\\delete_click.png")),
      CSkinImage(std::string("img0\\TradeDeleteBtn\\delete_disable.png")),
  };
  row.deleteButton.reset(CZTButton::GetBtnCtrlEx(L"", kWhite, static_cast<COLORREF>(-1),
                                                 static_cast<int>(NextBracketRowId()), images[0], images[1], images[2],
                                                 images[3], this));
  // The button holds no reference of its own: the images are the row's to give back.
  for (CSkinImage& image : images) row.images.push_back(std::move(image));
  for (CWnd* control : std::initializer_list<CWnd*>{row.lotsEdit.get(), row.stopLossEdit.get(),
                                                    row.takeProfitEdit.get(), row.deleteButton.get()}) {
    if (control != nullptr && control->GetSafeHwnd() != nullptr)
      BracketRowIds()[static_cast<UINT>(control->GetDlgCtrlID())] = index;
  }
  // Added before FitRows, so that the height and the layout include the new row.
  rows.push_back(std::move(row));
  FitRows(static_cast<int>(rows.size()) * TradeScrollLayoutValues.RowHeight + 10);
}

// Closes the gap in the indexes first, then removes the row. Deleting 1 of 0, 1, 2 turns 2 into 1,
// so for a moment two rows carry index 1. An index no row has removes nothing.
void CTradeScrollWnd::DeleteRow(int index) {
  std::vector<BracketRow>& rows = BracketRows();
  std::map<UINT, int>& ids = BracketRowIds();
  for (BracketRow& row : rows) {
    if (row.index <= index) continue;
    --row.index;
    for (CWnd* control : std::initializer_list<CWnd*>{row.lotsEdit.get(), row.stopLossEdit.get(),
                                                      row.takeProfitEdit.get(), row.deleteButton.get()}) {
      if (control != nullptr && control->GetSafeHwnd() != nullptr)
        ids[static_cast<UINT>(control->GetDlgCtrlID())] = row.index;
    }
  }
  // Searches from the front and stops at the first match: the row to delete stands before the one
  // just renumbered to the same index.
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    if (it->index != index) continue;
    for (CWnd* control : std::initializer_list<CWnd*>{it->lotsEdit.get(), it->stopLossEdit.get(),
                                                      it->takeProfitEdit.get(), it->deleteButton.get()}) {
      Drop(ids, control);
    }
    DestroyRowControls(*it);
    rows.erase(it);
    break;
  }
  FitRows((static_cast<int>(rows.size()) + 1) * TradeScrollLayoutValues.RowHeight);
  Invalidate();
}

// Works from the back, where no later row needs renumbering.
void CTradeScrollWnd::DeleteAllRows() {
  while (!BracketRows().empty()) DeleteRow(BracketRows().back().index);
}

// Separates a side left out from a typing error: empty text or "0" is kNone, "560.5" is kSet with
// 560.5, and text that is no number is kInvalid with price 0.
BracketPrice ReadBracketPrice(const CEditEx* edit, double& price) {
  price = 0;
  const std::string text = TextOf(edit);
  if (text.empty()) return BracketPrice::kNone;
  if (!IsNumericText(1, text)) return BracketPrice::kInvalid;
  price = std::strtod(text.c_str(), nullptr);
  return price > 0 ? BracketPrice::kSet : BracketPrice::kNone;
}

// Only kSet makes a side present; kInvalid counts as absent here just as kNone does. The tick
// fields keep their defaults, since a row has no edit for them.
BracketGroup CTradeScrollWnd::GroupOfRow(const BracketRow& row) {
  BracketGroup group;
  group.idNum = row.idNum;
  group.lots = EditWholeNumber(row.lotsEdit.get());
  group.hasStopLoss = ReadBracketPrice(row.stopLossEdit.get(), group.stopLossPrice) == BracketPrice::kSet;
  group.hasTakeProfit = ReadBracketPrice(row.takeProfitEdit.get(), group.takeProfitPrice) == BracketPrice::kSet;
  return group;
}

// -1 for an unknown id, because 0 is a valid row.
int CTradeScrollWnd::RowOfControl(UINT id) {
  auto it = BracketRowIds().find(id);
  return it == BracketRowIds().end() ? -1 : it->second;
}

// Example: a row has a take profit at 560 and no stop loss, while the server holds only a stop
// loss at 540. The result is a new take profit at 560 with the row's lots, then a cancel of the
// stop loss at 540 with the stored lots. Entries come out by idNum, take profit before stop loss.
CTradeCfgApi::BracketOrderRows CTradeScrollWnd::BuildBracketRequests(int stopLossTicks, int takeProfitTicks) const {
  // Each row against what the server holds of its idNum, side by side: a
  // side only the row has is new, one both have is updated, one only the
  // server has is cancelled. A side that is on neither is not sent.
  struct Pair {
    BracketGroup row, stored;
    bool listed = false;
  };
  std::map<std::string, Pair> pairs;
  for (const BracketRow& row : BracketRows()) {
    // Rows are matched by idNum alone, so each needs its own; of two rows sharing one, the later
    // would replace the earlier.
    Pair& p = pairs[row.idNum];
    p.row = GroupOfRow(row);
    p.listed = true;
  }
  // A stored group whose row was deleted gets its entry here with listed still false, which turns
  // its sides into cancels.
  for (const auto& [idNum, records] : m_mapStored) pairs[idNum].stored = MergeStopOrders(idNum, records);
  const std::string contract = UnicodeToAnsi(m_strContract);
  // A short position is covered by buying, a long one by selling.
  const ztproto::BracketSetEnum side = m_strDirection == L"空" ? ztproto::B : ztproto::S;
  CTradeCfgApi::BracketOrderRows entries;
  for (const auto& [idNum, p] : pairs) {
    for (const bool earn : {true, false}) {
      const bool inRow = p.listed && (earn ? p.row.hasTakeProfit : p.row.hasStopLoss);
      const bool stored = earn ? p.stored.hasTakeProfit : p.stored.hasStopLoss;
      if (!inRow && !stored) continue;
      // A cancel has no row values to send, so it repeats the stored price and lots.
      const BracketGroup& from = inRow ? p.row : p.stored;
      ztproto::TradeReqBracketsOrderSet_ReqBracketsOrderSet entry;
      entry.set_contractcode(contract);
      entry.set_orderid("-1");
      entry.set_oneventprice(earn ? from.takeProfitPrice : from.stopLossPrice);
      entry.set_bracketsetenum(side);
      entry.set_countnumber(from.lots);
      entry.set_bracketflagsetenum(earn ? ztproto::BRACKETFLAG_EARN : ztproto::BRACKETFLAG_DEFICIT);
      entry.set_idnum(idNum);
      entry.set_bracketactionsetenum(!inRow   ? ztproto::BRACKETACTION_CANCEL
                                     : stored ? ztproto::BRACKETACTION_UPDATE
                                              : ztproto::BRACKETACTION_NEW);
      // The ticks come from the arguments for cancels too; those merged from the stored records
      // are not sent.
      entry.set_orderprice(earn ? takeProfitTicks : stopLossTicks);
      entry.set_isactive(false);
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

// Does nothing before the window exists.
void CTradeScrollWnd::FitRows(int height) {
  if (GetSafeHwnd() == nullptr) return;
  SetFixedSize(kAreaWidth, height);
  CRect rc;
  GetClientRect(&rc);
  // Sent even though the client size may be unchanged, so that OnSize runs again with the new row
  // count before this call returns. OnSize takes the title height off itself, hence the full
  // client height here.
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
  ShowWindow(SW_SHOW);
}

void CTradeScrollWnd::Resize(UINT, int, int, int xOffset, int yOffset) {
  m_nOffsetX = xOffset;
  m_nOffsetY = yOffset;
  if (m_pTitle && m_pTitle->GetSafeHwnd() != nullptr) {
    // Keeps the strip above the row controls, which clip against their siblings and so vanish
    // beneath it when scrolled.
    m_pTitle->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_pTitle->Invalidate(TRUE);
  }
  const TradeScrollLayout& layout = TradeScrollLayoutValues;
  CRect rc;
  GetClientRect(&rc);
  // The scroll offset shifts the origin of all rows; a yOffset of -40 moves everything up by 40.
  rc.OffsetRect(xOffset, yOffset);
  const int gap = (layout.RowHeight - layout.RowCtrlHeight) / 2;
  const int areaTop = rc.top + layout.TitleHeight + 1;
  for (BracketRow& row : BracketRows()) {
    // With RowHeight 40 and RowCtrlHeight 24 the gap is 8 and the step 40, so row 2 starts 88
    // below areaTop. An odd difference rounds the gap down and makes the step one less than
    // RowHeight.
    const int top = areaTop + gap + (2 * gap + layout.RowCtrlHeight) * row.index;
    const int bottom = top + layout.RowCtrlHeight;
    int x = rc.left + kFirstColumn;
    for (CEditEx* edit : {row.lotsEdit.get(), row.stopLossEdit.get(), row.takeProfitEdit.get()}) {
      if (edit != nullptr && edit->GetSafeHwnd() != nullptr) edit->MoveWindow(x, top, kEditWidth, layout.RowCtrlHeight);
      x += kEditWidth + kEditGap;
    }
    // Swaps the gap after the last edit for the narrower one: the edits start at 163, 241 and 319,
    // the loop ends at 397, and the button goes to 387.
    x += kButtonGap - kEditGap;
    if (row.deleteButton && row.deleteButton->GetSafeHwnd() != nullptr) {
      row.deleteButton->MoveWindow(x, top - kButtonReach, kLastColumn, layout.RowCtrlHeight + 2 * kButtonReach);
    }
    // The time column has no control; DrawMain paints its text here, so this has to follow each
    // scroll.
    row.rect = CRect(rc.left, top, rc.left + kFirstColumn, bottom);
  }
  Invalidate();
}

// The rectangles already include the scroll offset from the last Resize, so none is added.
void CTradeScrollWnd::DrawMain(CDC* pDC, int, int) {
  const TradeScrollLayout& layout = TradeScrollLayoutValues;
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(rc, layout.Back);
  for (const BracketRow& row : BracketRows()) {
    DrawGdipText(pDC, layout.TitleColor, row.setTime, row.rect, layout.TitleFont.lfHeight, layout.TitleFont.lfFaceName,
                 0, 1, 400);
  }
}

// The button's id arrives in lParam; an id without a row is ignored.
LRESULT CTradeScrollWnd::OnButtonDown(WPARAM, LPARAM lParam) {
  const int row = RowOfControl(static_cast<UINT>(lParam));
  if (row >= 0) DeleteRow(row);
  return 0;
}

// False only without a window; a contract missing from the map still gives true.
bool CTradeScrollWnd::OnDynaUpdated(int) {
  if (GetSafeHwnd() == nullptr) return false;
  const std::string code = UnicodeToAnsi(m_strContract);
  const auto& contracts = CDataStorage::GetInstance()->GetContractsMap();
  auto it = contracts.find(code + "." + GetExchangeId(code));
  if (it != contracts.end()) it->second->GetDyna();
  return true;
}
