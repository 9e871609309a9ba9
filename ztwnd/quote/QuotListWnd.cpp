/*
 * Runs the page that shows the contracts of one market, or the watch list, in a grid under a strip
 * of market tabs. A tab click only changes the step; OnStepManager reads the step and LoadMarket
 * replaces the table and asks for its contracts. They arrive as a posted message in OnStaticCodes,
 * or directly from the watch list, and FillRows adds the rows and publishes the current contract.
 * After that a one-second timer lets RedrawGrid apply new quotes and rebuild the changed rows.
 * Handlers that alter the columns set m_bGridStale, which forces a full rebuild.
 */
#include "ztwnd/quote/QuotListWnd.h"

#include <strings.h>

#include <utility>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/win/PostedPayload.h"
#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/format/DataFormatter.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/Subscriptions.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/WindowRoad.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/quote/ZXPZ.h"

namespace {

constexpr UINT_PTR kRedrawTimer = 1;
constexpr int kRowHeight = 30;
const char* const kWatchList = "ZXPZ";

bool SameId(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The layout store shares its columns: the page sizes and sorts its own.
CGridLayout OwnCopy(CGridItemMgr::EmCGridLayout type) {
  // Copying the layout copies only shared pointers, so each column is cloned as well; without
  // that, a width or sort mode set on this page would change the columns held by the layout store.
  CGridLayout copy = CGridItemMgr::GetInstance()->GetCGridItemLayout(type);
  for (int c = 0; c < copy.GetSize(); ++c) copy[c] = std::make_shared<CGridColumn>(*copy[c]);
  return copy;
}

// The cell of a grid click: row in the low half of wParam, column in the
// high half, 0xFFFF for -1.
CCellID CellOf(WPARAM wParam) {
  // Both halves are unsigned in the message, so -1 arrives as 0xFFFF: wParam 0xFFFF0003 is row 3,
  // column -1.
  const auto half = [](unsigned v) { return v == 0xFFFF ? -1 : static_cast<int>(v); };
  return CCellID(half(static_cast<unsigned>(wParam) & 0xFFFF), half((static_cast<unsigned>(wParam) >> 16) & 0xFFFF));
}

// The prefix is part of the stored key: "CurObjID" is kept as "QuoteCurObjID", the name FillRows
// reads back.
void SetGlobal(const char* field, const std::string& value) {
  ZtGlobal::GetInstance()->Set(std::string("Quote") + field, value, true);
}

// The text of one field of a row, with the cell's colour key changed by
// the column's reference fields for a double.
std::string FieldText(const lua_calculator& row, const CGridColumn& column, const CGridColumn::CGRIDFIELD& field,
                      std::string& colour) {
  CDataFormatter& fmt = *CDataFormatter::GetInstance();
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;
  std::string s;
  // The getters are tried from integer to text and the first that succeeds decides the format.
  // Only a double reaches the colour comparison, and a field that no getter finds shows as "-".
  if (row.GetInt64(field.field, i)) return fmt.Format(field.fmt_func, i);
  if (row.GetUInt64(field.field, u)) return fmt.Format(field.fmt_func, static_cast<double>(u));
  if (row.GetDouble(field.field, d)) {
    for (int r = 0; r < column.GetRefFieldSize(); ++r) {
      const std::string& ref = column.GetRefField(r).field;
      double against = 0;
      // A reference that names the field itself leaves `against` at 0, so a change of -0.5 is
      // compared with zero and gets T2. Another reference must be readable as a double, otherwise
      // the next one is tried. The first usable reference ends the loop, and an equal value leaves
      // the colour as it was.
      if (!SameId(ref, field.field) && !row.GetDouble(ref, against)) continue;
      if (d > against) colour = "T3";
      if (d < against) colour = "T2";
      break;
    }
    return fmt.Format(field.fmt_func, d);
  }
  if (row.GetString(field.field, s)) return s;
  return "-";
}

}  // namespace

BEGIN_MESSAGE_MAP(CQuotListWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_CUSTOMTAB_CLICK, &CQuotListWnd::OnNotifyIndiTableMessage)
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_MESSAGE(SSWM_GRIDCTRL_ONDROP, &CQuotListWnd::OnSswmGrdictrlOndrop)
  ON_MESSAGE(SSWM_GRIDCTRL_RESIZECOL, &CQuotListWnd::OnSswmGridctrlResizecol)
  ON_MESSAGE(SSWM_GRIDCTRL_DBLCLKONCELL, &CQuotListWnd::OnSswmGridctrlDblclkoncell)
  ON_MESSAGE(SSWM_GRIDCTRL_CLICKONCELL, &CQuotListWnd::OnSswmGridctrlClickoncell)
  ON_MESSAGE(WM_ZTBUTTON_UP, &CQuotListWnd::OnSswmSsbuttonexButtonup)
  ON_MESSAGE(SSWM_GRIDCTRL_KEYDOWN, &CQuotListWnd::OnSswmGridctrlKeydown)
  ON_MESSAGE(SSWM_GRIDCTRL_CLICKUPFIXROW, &CQuotListWnd::OnSswmGridctrlClickupfixrow)
  ON_MESSAGE(WM_STEP_MANAGER, &CQuotListWnd::OnStepManager)
  ON_MESSAGE(WM_QUOTELIST_STATIC, &CQuotListWnd::OnStaticCodes)
END_MESSAGE_MAP()

CQuotListWnd::CQuotListWnd() {
  ZtCfg cfg;
  m_clrFrame = cfg.GetColor("L1");
  m_clrInnerBack = cfg.GetColor("bg8");
  m_clrStripBack = cfg.GetColor("bg5");
  m_clrTabNormal = cfg.GetColor("bg5");
  m_clrTabHover = RGB(243, 245, 248);
  m_clrTabText = cfg.GetColor("T1");
  m_clrTabCurrent = cfg.GetColor("bg8");
  m_clrGridLine = cfg.GetColor("L4");
  m_clrRow1 = cfg.GetColor("bg8");
  m_clrRow2 = cfg.GetColor("bg8");
  m_clrSelect = cfg.GetColor("bg3");
  m_clrHover = cfg.GetColor("bg4");
  for (const char* field : {"CurExchangeID", "CurObj", "CurObjID", "CurObjName"}) SetGlobal(field, "");
}

CQuotListWnd::~CQuotListWnd() = default;

// Chooses the column set by exact, case-sensitive market id. An id not named here, the watch
// list's included, gets the domestic columns.
CGridItemMgr::EmCGridLayout CQuotListWnd::GetLayoutType(const std::string& marketId) {
  for (const char* id : {"GOLD", "LME", "GC", "PG", "CME"}) {
    if (marketId == id) return CGridItemMgr::EmLayoutInternational;
  }
  if (marketId == "FOREX") return CGridItemMgr::EmLayoutForex;
  return CGridItemMgr::EmLayoutDomestic;
}

// The result indexes both m_vecMarkets and the tab strip, because OnCreate adds one tab per market
// in the same order; -1 means that the market has no tab.
int CQuotListWnd::TabOf(const std::string& marketId) const {
  for (size_t i = 0; i < m_vecMarkets.size(); ++i) {
    if (SameId(m_vecMarkets[i].id, marketId)) return static_cast<int>(i);
  }
  return -1;
}

// Builds the child windows first and then starts the watch list as the first table. The order
// matters at the end: SelectRow needs the grid, and ReqStatic needs the tabs' market list and an
// existing table.
int CQuotListWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_pTab = std::make_unique<CSSCustomTab>(this);
  m_pTab->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kTabId);
  m_pTab->SetTabWidth(kTabWidth);
  m_pTab->SetTabGap(0);
  m_pTab->setBackgroundClr(m_clrStripBack);
  m_pTab->SetNormalClr(m_clrTabNormal);
  m_pTab->SetHorverClr(m_clrTabHover);
  m_pTab->SetClickClr(m_clrTabCurrent);
  m_pTab->SetTextNormalClr(m_clrTabText);
  m_pTab->SetTextHorverClr(m_clrTabText);
  m_pTab->SetTextClickClr(m_clrTabText);
  m_pTab->SetTabTextFont(5);
  m_pTab->SetClickTabBorderStyle(CSSCustomTab::CLICK_BORDER_SIDES);
  m_pTab->SetClickTabBorderColor(RGB(216, 220, 230));
  m_pTab->SetIndex(kTabId);

  ZtCfg().GetShowMarkets(m_vecMarkets);
  for (const TMarketsInfo& market : m_vecMarkets) m_pTab->AddTab(CString(ZtCfg::UTF8toUNICODE(market.name).c_str()));

  m_pGrid = std::make_unique<CGridCtrlEx>();
  m_pGrid->Create(CRect(0, 0, 0, 0), this, kGridId, WS_CHILD | WS_VISIBLE);
  // Row 0 is the header, so table position p is shown in grid row p + 1; the event handlers,
  // FillRows and RedrawGrid all convert by this offset of one.
  m_pGrid->SetFixedRowCount(1);
  m_pGrid->SetFixedColumnCount(2);
  m_pGrid->SetFixedRowSelection(TRUE);
  m_pGrid->AllowSelectRowInFixedCol(true);
  m_pGrid->AllowReorderColumn(true);
  m_pGrid->EnableHover(TRUE);
  m_pGrid->SetRowResize(FALSE);
  m_pGrid->SetTextBkColor1(m_clrRow1);
  m_pGrid->SetTextBkColor2(m_clrRow2);
  // Headers and the area without rows in the skin's colours too: the grid's
  // own are the system's light ones.
  m_pGrid->SetFixedBkColor(m_clrRow1);
  m_pGrid->SetGridBkColor(m_clrInnerBack);
  m_pGrid->SetGridLineColor(m_clrGridLine);
  m_pGrid->SetFixedEdgeColors(m_clrGridLine, m_clrGridLine);
  m_pGrid->SetSelectColor(m_clrSelect);
  m_pGrid->SetHoverColor(m_clrHover);
  m_pGrid->SetGridLines();
  m_pGrid->SetGridLinesCustom(TRUE);
  m_pGrid->SetSingleRowSelection(TRUE);
  m_pGrid->SetIndex(kGridId);

  ZtCfg cfg;
  for (int entry : {24, 25}) AppendIconStates(m_vecImages, cfg.GetZtNewImgIcon(entry));
  m_pLeftBtn = std::make_unique<CZTButton>();
  m_pRightBtn = std::make_unique<CZTButton>();
  int first = 0;
  for (auto* button : {m_pLeftBtn.get(), m_pRightBtn.get()}) {
    const UINT id = button == m_pLeftBtn.get() ? kLeftBtnId : kRightBtnId;
    button->CreateEx(WS_CHILD | WS_VISIBLE, this, id);
    // Each button takes four consecutive images: the left one 0 to 3, the right one 4 to 7.
    button->SetImageList(m_vecImages[first], m_vecImages[first + 1], m_vecImages[first + 2], m_vecImages[first + 3]);
    button->SetBackColor(m_clrStripBack);
    button->SetIndex(static_cast<int>(id));
    first += 4;
  }

  m_pRatio = std::make_unique<CUnivGoldIndiInfoWnd>();
  // Created without WS_VISIBLE; ReSize shows or hides it according to m_bShowRatio.
  m_pRatio->Create(nullptr, L"", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this, kRatioId);
  m_pRatio->SetBorderStyle(CUnivGoldIndiInfoWnd::EmBorderBottom);

  // The callback captures this window, so OnDestroy has to cancel the registration before the page
  // goes away.
  m_nZXPZReg = CZXPZ::getInstance()->Register([this](unsigned id, long data) { ZXPZCallback(id, data); });
  AfxGetStepManager().AddHwnd(m_hWnd);

  m_layout = OwnCopy(GetLayoutType(kWatchList));
  m_bGridStale = true;
  m_spExchange = std::make_shared<CExchange>(kWatchList);
  SelectRow(m_pGrid->GetFixedRowCount());
  ReqStatic(kWatchList);
  SetTimer(kRedrawTimer, 1000);
  return 0;
}

// Selects a whole row, the fixed columns included. A row outside the grid, or a grid that has no
// columns yet, is ignored, so callers may use it before the first RedrawGrid.
void CQuotListWnd::SelectRow(int row) {
  if (row < 0 || row >= m_pGrid->GetRowCount() || m_pGrid->GetColumnCount() == 0) return;
  m_pGrid->SetSelectedRange(row, 0, row, m_pGrid->GetColumnCount() - 1, TRUE, TRUE);
}

// The static-code request and the watch list registration end first, so that neither is left
// pointing at a page being taken down. Child windows are destroyed before their objects are
// released, and dropping the table cancels its quote subscriptions. RedrawGrid, OnSize and several
// handlers test these pointers for null.
void CQuotListWnd::OnDestroy() {
  if (m_nStaticReq >= 0) {
    if (CDataCenter* center = CDataCenter::getInstance()) center->ReqCancel(m_nStaticReq, ztproto::ServiceStaticCode);
    m_nStaticReq = -1;
  }
  CZXPZ::getInstance()->Cancel(m_nZXPZReg);
  m_nZXPZReg = -1;
  for (CWnd* child :
       {static_cast<CWnd*>(m_pTab.get()), static_cast<CWnd*>(m_pGrid.get()), static_cast<CWnd*>(m_pLeftBtn.get()),
        static_cast<CWnd*>(m_pRightBtn.get()), static_cast<CWnd*>(m_pRatio.get())}) {
    if (child != nullptr && child->m_hWnd != nullptr) child->DestroyWindow();
  }
  m_pTab.reset();
  m_pGrid.reset();
  m_pLeftBtn.reset();
  m_pRightBtn.reset();
  m_pRatio.reset();
  m_vecImages.clear();
  m_spExchange.reset();
  KillTimer(kRedrawTimer);
  CWnd::OnDestroy();
}

// ---- Loading -----------------------------------------------------------------------

void CQuotListWnd::ReqStatic(const std::string& marketId) {
  if (marketId.empty()) return;
  SetGlobal("CurExchangeID", marketId);
  const int tab = TabOf(marketId);
  if (tab < 0) return;
  const TMarketsInfo& market = m_vecMarkets[tab];
  // A market with this flag gets its contracts from the data centre and its rows are filled later
  // by OnStaticCodes. Without the flag the rows come from the watch list and are filled before
  // this call returns; an empty watch list leaves the grid as it is.
  if (market.bNeedReq) {
    // The switches apply to rows added from now on, so they have to be set before the reply lets
    // FillRows call AddContract.
    m_spExchange->SetReqSwitches(true, true, market.bNeedTick);
    CDataCenter* center = CDataCenter::getInstance();
    if (center == nullptr) return;
    if (m_nStaticReq >= 0) center->ReqCancel(m_nStaticReq, ztproto::ServiceStaticCode);
    // The callback is given the window handle and posts the result instead of filling rows itself.
    // Even a reply delivered inside ReqQuote is therefore handled only after m_nStaticReq holds
    // the new id, which OnStaticCodes compares.
    m_nStaticReq = center->ReqQuote(zt_quote::Subscription(ztproto::ServiceStaticCode, marketId),
                                    ReplyToWindow(m_hWnd, &CQuotListWnd::PostStaticCodes));
    return;
  }
  std::vector<std::string> ids;
  if (CZXPZ::getInstance()->GetZXPZs(ids) == 0) return;
  FillRows(ids, true);
}

void CQuotListWnd::DCCallback(int reqId, google::protobuf::Message* msg) { PostStaticCodes(m_hWnd, reqId, msg); }

// Static and without access to the page's members, so it does not depend on the thread that
// delivers the reply. It unpacks the envelope, drops what is not a static-code response, and posts
// one StaticReply for each data entry that carries codes; the rows are changed later, when the
// window handles the message.
void CQuotListWnd::PostStaticCodes(HWND page, int reqId, google::protobuf::Message* msg) {
  const auto* envelope = dynamic_cast<const ztproto::BaseMsg*>(msg);
  if (envelope == nullptr || !envelope->has_head() || !envelope->has_body() ||
      envelope->head().msgid() != ztproto::Msg_Response) {
    return;
  }
  ztproto::Response rsp;
  if (!rsp.ParsePartialFromString(envelope->body().msgdata()) || rsp.service() != ztproto::ServiceStaticCode) return;
  for (const ztproto::QuoteData& data : rsp.data()) {
    if (!data.has_staticcodes()) continue;
    auto reply = std::make_unique<StaticReply>();
    reply->market = data.obj();
    for (const ztproto::InstrumentInfo& info : data.staticcodes().instruments()) {
      // The exchange is appended after a dot, so instrument "X1" of exchange "E" becomes "X1.E";
      // SetCurObj cuts the id at that dot again.
      reply->ids.push_back(info.instrumentid() + "." + data.obj());
    }
    zt::win::PostOwned(page, WM_QUOTELIST_STATIC, static_cast<WPARAM>(reqId), std::move(reply));
  }
}

LRESULT CQuotListWnd::OnStaticCodes(WPARAM wParam, LPARAM lParam) {
  // Ownership is taken before any test, so the payload is freed on the early returns too.
  std::unique_ptr<StaticReply> reply = zt::win::TakeOwned<StaticReply>(lParam);
  // Replies of an earlier load, or of another market, are dropped.
  if (!reply || static_cast<int>(wParam) != m_nStaticReq || !m_spExchange ||
      !SameId(reply->market, m_spExchange->GetMarketId())) {
    return 0;
  }
  // Every push is the exchange's whole table (after a market reset too):
  // contracts it no longer lists go, and the current contract is chosen
  // and published again.
  // Only the load's first fill takes the keyboard focus: a later push must
  // not pull it from another window.
  const std::vector<std::string>& ids = reply->ids;
  const bool takeFocus = !m_bRowsFilled;
  m_bRowsFilled = true;
  m_spExchange->RetainContracts(ids);
  // FillRows reads the first id, so an empty list must not reach it. Only the header row is left
  // to select, and the published current contract stays unchanged.
  if (ids.empty()) {
    RedrawGrid();
    SelectRow(0);
    SetGridFocusRow(0, takeFocus);
    return 0;
  }
  FillRows(ids, takeFocus);
  return 0;
}

// Expects at least one id. The current contract is kept if the new list has it, in any letter
// case; otherwise the first id of the list is chosen, which need not be the top row of a sorted
// table. AddContract skips ids already present, so a repeated push adds only the new ones.
void CQuotListWnd::FillRows(const std::vector<std::string>& ids, bool takeFocus) {
  const std::string current = ZtGlobal::GetInstance()->GetStr("QuoteCurObjID");
  std::string chosen = ids.front();
  for (const std::string& id : ids) {
    if (SameId(id, current)) chosen = id;
    m_spExchange->AddContract(id);
  }
  // The grid must have its new row count before the selection below, since SelectRow ignores rows
  // past the end.
  RedrawGrid();
  // The grid row of the contract as the table holds it now (a sort or an
  // earlier push may have moved it from its place in the list).
  int found = 1;
  for (int position = 0; position < m_spExchange->GetRowCount(); ++position) {
    if (m_spExchange->GetObj(position) == chosen) found = position + 1;
  }
  SelectRow(found);
  SetGridFocusRow(found, takeFocus);
  SetCurObj(chosen);
}

// Replaces the table and its columns for another market. The order matters: the old request is
// cancelled and its id reset before the new one is made, so a reply still in the message queue no
// longer matches in OnStaticCodes, and the new table exists before ReqStatic sets its switches or
// fills it.
void CQuotListWnd::LoadMarket(const std::string& marketId) {
  m_layout = OwnCopy(GetLayoutType(marketId));
  m_layout.BackDefault();
  m_bGridStale = true;
  // A new load ends the old one's subscriptions, the watch list's too.
  if (m_nStaticReq >= 0) {
    if (CDataCenter* center = CDataCenter::getInstance()) center->ReqCancel(m_nStaticReq, ztproto::ServiceStaticCode);
    m_nStaticReq = -1;
  }
  // The next static reply counts as the first fill again and may take the keyboard focus.
  m_bRowsFilled = false;
  m_spExchange = std::make_shared<CExchange>(marketId);
  SelectRow(m_pGrid->GetFixedRowCount());
  ReqStatic(marketId);
}

// Publishes a contract as the current one in three places: the current step, the global values and
// the command bus. An empty id, as GetObj gives for a position outside the table, changes nothing.
void CQuotListWnd::SetCurObj(const std::string& id) {
  if (id.empty()) return;
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  step.m_strContract = CString(ZtCfg::GBKtoUNICODE(id).c_str());
  AfxGetStepManager().SetStep(step, 0);
  // The last dot separates the exchange, because the instrument may contain dots itself: "A1.5.E"
  // gives "A1.5". An id without a dot leaves CurObj as it was.
  const size_t dot = id.rfind('.');
  if (dot != std::string::npos) SetGlobal("CurObj", id.substr(0, dot));
  SetGlobal("CurObjID", id);
  NotifyWndsSwitchObj(id);
}

void CQuotListWnd::NotifyWndsSwitchObj(const std::string& id) {
  CUrlParameter params;
  params.SetParseFunc({}, {});  // bus texts are not encoded
  params.SetString("Obj", id);
  CCmdCenter::getInstance()->SendCmdToWnd("rightinfoWnd?" + params.GetUrlParameter());
}

// A change of the watch list matters only while the watch list is both the loaded table and the
// current step; otherwise the list is read anew when its page is next loaded. The step is entered
// again instead of changing the rows here.
void CQuotListWnd::ZXPZCallback(unsigned, long) {
  if (!m_spExchange || !SameId(m_spExchange->GetMarketId(), kWatchList)) return;
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  if (step.m_PageType != STEP_PAGE_OPTIONAL_LIST) return;
  step.m_OptionalListSC.strExchageId = L"ZXPZ";
  AfxGetStepManager().GoStep(step);
}

// ---- Grid ------------------------------------------------------------------------------

void CQuotListWnd::RedrawGrid() {
  // The timer and the handlers may call this at any time; without a table or a grid there is
  // nothing to draw.
  if (!m_spExchange || !m_pGrid) return;
  m_spExchange->Update();
  const int columns = m_layout.GetSize();
  const int rows = m_spExchange->GetRowCount() + 1;
  // Only the rows whose quotes changed are built again, unless the rows,
  // their order or the columns changed since the last build.
  std::vector<int> changed;
  // TakeChangedRows stands first so that it runs even when the grid is stale: it also restarts the
  // record of changes, and a skipped call would leave old entries for the next redraw. The grid's
  // counts are compared here because the two calls below overwrite them.
  const bool kept = m_spExchange->TakeChangedRows(changed) && !m_bGridStale && m_pGrid->GetColumnCount() == columns &&
                    m_pGrid->GetRowCount() == rows;
  m_bGridStale = false;
  m_pGrid->SetColumnCount(columns);
  m_pGrid->SetRowCount(rows);
  ZtCfg cfg;
  const LOGFONTW font = cfg.GetFontStyle(5);
  const COLORREF header = cfg.GetColor("T1");
  CDataFormatter& fmt = *CDataFormatter::GetInstance();
  GV_ITEM item;
  item.validMask = ITM_TEXT | ITM_TEXTCOLOUR | ITM_FORMAT | ITM_FONT | ITM_MARGIN;
  item.fontSpec = font;
  // Builds one grid row, the header for r = 0. The formatter is shared, so the row's contract has
  // to be selected before its fields are formatted.
  auto build = [&](int r) {
    CExchange::RowPtr row = r > 0 ? m_spExchange->GetRow(r - 1) : nullptr;
    if (row) {
      std::string obj;
      row->GetString("Obj", obj);
      fmt.SelectFmtObj(obj);
    }
    for (int c = 0; c < columns; ++c) {
      const CGridColumn& column = *m_layout[c];
      item.cellRow = r;
      item.cellColumn = c;
      item.drawFormat = column.GetAlign() | DT_SINGLELINE;
      item.marginPx = column.GetMargin();
      std::string text;
      COLORREF colour = header;
      if (r == 0) {
        text = column.GetColumnName();
        // Widths are applied only with the header, that is in a full rebuild, so a changed width
        // or column order shows up only once m_bGridStale is set.
        m_pGrid->SetColumnWidth(c, static_cast<int>(column.GetWidth()));
      } else {
        std::string key = "T1";
        for (int f = 0; f < column.GetFieldSize(); ++f) {
          // Fields and connectors alternate: fields 12 and 15 with the connector "/" give "12/15".
          // All fields of the cell share one colour key, so a later double with a usable reference
          // can replace the colour chosen by an earlier one.
          text += FieldText(*row, column, column.GetField(f), key);
          if (f < column.GetConnectorSize()) text += column.GetConnector(f);
        }
        colour = cfg.GetColor(key);
      }
      item.cellText = CString(ZtCfg::UTF8toUNICODE(text).c_str());
      item.textColour = colour;
      m_pGrid->SetItem(&item);
    }
  };
  if (kept) {
    // No row changed: the grid shows the table already, and a repaint
    // would only draw the same pixels again.
    if (changed.empty()) return;
    for (int position : changed) build(position + 1);
    m_pGrid->Refresh();
    return;
  }
  for (int r = 0; r < rows; ++r) build(r);
  for (int r = 0; r < rows; ++r) m_pGrid->SetRowHeight(r, kRowHeight);
  m_pGrid->Refresh();
}

// Turns the row of a grid event into a valid data row or a negative code that the handlers return
// as their result: -1 for no row or a half-set cell, -3 without a table, -2 for the header or
// below the last row. With 5 contracts, rows 1 to 5 pass and row 6 gives -2.
int CQuotListWnd::RowOfEvent(int row, bool signsDiffer) const {
  if (row < 0 || signsDiffer) return -1;
  if (!m_spExchange) return -3;
  if (row < m_pGrid->GetFixedRowCount() || row > m_spExchange->GetRowCount()) return -2;
  return row;
}

LRESULT CQuotListWnd::OnSswmGridctrlClickoncell(WPARAM wParam, LPARAM) {
  const CCellID cell = CellOf(wParam);
  // A cell counts only if both parts are set: row 3 with column -1 is rejected.
  const int row = RowOfEvent(cell.row, (cell.row < 0) != (cell.col < 0));
  if (row < 0) return row;
  SetCurObj(m_spExchange->GetObj(row - 1));
  return 0;
}

LRESULT CQuotListWnd::OnSswmGridctrlKeydown(WPARAM wParam, LPARAM) {
  // Here wParam is the row itself, not a packed cell, so there is no column to check it against.
  const int row = RowOfEvent(static_cast<int>(wParam), false);
  if (row < 0) return row;
  SetCurObj(m_spExchange->GetObj(row - 1));
  return 0;
}

// Opens the details page of the contract by changing the step. The rest of the step is copied from
// the current one, and the table is left alone.
LRESULT CQuotListWnd::OnSswmGridctrlDblclkoncell(WPARAM wParam, LPARAM) {
  const CCellID cell = CellOf(wParam);
  const int row = RowOfEvent(cell.row, (cell.row < 0) != (cell.col < 0));
  if (row < 0) return row;
  const std::string obj = m_spExchange->GetObj(row - 1);
  if (obj.empty()) return 0;
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  step.m_PageType = STEP_PAGE_CONTRACT_DETAILS;
  step.m_ContractDetailsSC.bIsKLineWnd = FALSE;
  step.m_ContractDetailsSC.emKlineCycle = 0;
  step.m_strContract = CString(ZtCfg::GBKtoUNICODE(obj).c_str());
  AfxGetStepManager().GoStep(step);
  return 0;
}

LRESULT CQuotListWnd::OnSswmGridctrlClickupfixrow(WPARAM, LPARAM lParam) {
  const int column = static_cast<int>(lParam);
  if (column < 0 || column >= m_layout.GetSize() || !m_spExchange) return 0;
  // The column's mode is read after this call, so the sort follows the state that this click
  // leaves.
  m_layout.SetSortColumn(column);
  m_bGridStale = true;
  const CGridColumn& sorted = *m_layout[column];
  // A column showing several fields is sorted by its first one. With no sort mode, or no field to
  // sort by, the rows return to the order in which they were added.
  if (sorted.GetSortMode() != CGridColumn::EmSortNone && sorted.GetFieldSize() > 0) {
    m_spExchange->Sort(sorted.GetField(0).field, sorted.GetSortMode());
  } else {
    m_spExchange->Sort("Index", 0);
  }
  RedrawGrid();
  return 0;
}

LRESULT CQuotListWnd::OnSswmGrdictrlOndrop(WPARAM wParam, LPARAM lParam) {
  // Only the page's own layout changes here; the flag makes the next RedrawGrid, from the timer at
  // the latest while the page is visible, rebuild header and cells in the new order.
  m_layout.Swap(static_cast<int>(wParam), static_cast<int>(lParam));
  m_bGridStale = true;
  return 0;
}

LRESULT CQuotListWnd::OnSswmGridctrlResizecol(WPARAM wParam, LPARAM lParam) {
  const int column = static_cast<int>(wParam);
  // The width is stored in the layout because a full rebuild sets every column from there and
  // would otherwise undo the drag.
  if (column >= 0 && column < m_layout.GetSize()) m_layout[column]->SetWidth(static_cast<std::uint32_t>(lParam));
  m_bGridStale = true;
  return 0;
}

void CQuotListWnd::SetGridFocusRow(int row, bool takeFocus) {
  if (row < 0) row = m_pGrid->GetFixedRowCount();
  int column = m_pGrid->GetFocusCell().col;
  // Keeps the focus out of the fixed columns: with two of them, a focus column of -1, 0 or 1
  // becomes 2, while a column further right is kept.
  if (column < m_pGrid->GetFixedColumnCount()) column = m_pGrid->GetFixedColumnCount();
  m_pGrid->SetFocusCell(row, column);
  if (takeFocus) m_pGrid->SetFocus();
}

// A negative row stands for the first row under the header.
void CQuotListWnd::SetGridSelectRow(int row) {
  if (row < 0) row = m_pGrid->GetFixedRowCount();
  SelectRow(row);
}

// ---- Tabs and steps ----------------------------------------------------------------

LRESULT CQuotListWnd::OnNotifyIndiTableMessage(WPARAM wParam, LPARAM lParam) {
  if (static_cast<UINT>(lParam) != kTabId) return 0;
  const int tab = static_cast<int>(wParam);
  // A tab outside the market list gives an empty id, and OnStepManager loads nothing for an empty
  // id.
  const std::string id = tab >= 0 && tab < static_cast<int>(m_vecMarkets.size()) ? m_vecMarkets[tab].id : "";
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  const CString wide(ZtCfg::GBKtoUNICODE(id).c_str());
  if (!SameId(id, kWatchList)) {
    step.m_PageType = STEP_PAGE_CONTRACT_LIST;
    step.m_ContractListSC.strExchageId = wide;
  } else {
    // Opening the watch list also asks the data storage for the optional contracts, before the
    // step changes.
    CDataStorage::GetInstance()->ReqOptionalContracts();
    step.m_PageType = STEP_PAGE_OPTIONAL_LIST;
    step.m_OptionalListSC.strExchageId = wide;
  }
  // A contract chosen in the previous list is not carried over; FillRows sets one again when the
  // new rows arrive.
  step.m_strContract = L"";
  AfxGetStepManager().GoStep(step);
  return 0;
}

// Loads the market named by the current step; steps of other page types are ignored. Each step to
// a list page replaces the table, even if the market is the same, which is how a changed watch
// list is read again.
LRESULT CQuotListWnd::OnStepManager(WPARAM, LPARAM) {
  const STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  std::string id;
  if (step.m_PageType == STEP_PAGE_CONTRACT_LIST) {
    id = ZtCfg::UNICODEtoGBK(step.m_ContractListSC.strExchageId.GetString());
  } else if (step.m_PageType == STEP_PAGE_OPTIONAL_LIST) {
    id = kWatchList;
  } else {
    return 0;
  }
  if (id.empty()) return 0;
  LoadMarket(id);
  const int tab = TabOf(id);
  if (tab >= 0) {
    m_pTab->SetCurrentItem(tab);
    // When the strip is too narrow, only one end of it is visible. If the chosen tab is hidden,
    // the other end is shown, and the ReSize below carries that out.
    if (!m_pTab->IsTabVisable(tab)) m_bShowFirstTabs = !m_bShowFirstTabs;
  }
  m_bShowRatio = SameId(id, "GOLD");
  // Comes last because it reads both flags set above.
  ReSize(InnerRect());
  return 0;
}

LRESULT CQuotListWnd::OnSswmSsbuttonexButtonup(WPARAM, LPARAM lParam) {
  const bool first = static_cast<UINT>(lParam) == kLeftBtnId;
  if (static_cast<UINT>(lParam) != kLeftBtnId && static_cast<UINT>(lParam) != kRightBtnId) return 0;
  // Pressing the button of the side already shown needs no new layout.
  if (first != m_bShowFirstTabs) {
    m_bShowFirstTabs = first;
    ReSize(InnerRect());
  }
  return 0;
}

void CQuotListWnd::TabSwitchClicked(bool showFirst, bool relayout) {
  // Afterwards the flag is the opposite of showFirst in either case: an equal flag is flipped, a
  // differing one is left alone.
  if (m_bShowFirstTabs == showFirst) m_bShowFirstTabs = !showFirst;
  if (relayout) ReSize(InnerRect());
}

// ---- Layout and painting -------------------------------------------------------------

CRect CQuotListWnd::InnerRect() const {
  CRect rc;
  GetClientRect(&rc);
  // Leaves one pixel on each side for the frame: a client area of 800 by 600 gives an inner area
  // of 798 by 598.
  rc.DeflateRect(1, 1);
  return rc;
}

void CQuotListWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A size message can arrive while the child windows do not exist, before OnCreate has made them
  // or after OnDestroy has released them.
  if (m_pTab) ReSize(InnerRect());
}

// Lays out the strip, the ratio window and the grid from top to bottom. At most one arrow button
// has a width, on the side where tabs are hidden: the right one while the first tabs are shown. If
// all tabs fit, both are empty and the strip takes the whole width.
void CQuotListWnd::ReSize(CRect inner) {
  if (!m_pTab) return;
  const bool fits = inner.Width() > m_pTab->GetAllTabWidth();
  const int left = !fits && !m_bShowFirstTabs ? kStripHeight : 0;
  const int right = !fits && m_bShowFirstTabs ? kStripHeight : 0;
  m_rcLeftBtn = CRect(inner.left, inner.top, inner.left + left, inner.top + kStripHeight);
  m_rcRightBtn = CRect(inner.right - right, inner.top, inner.right, inner.top + kStripHeight);
  ReSizeTabLRBtn(inner);
  m_rcTab = CRect(m_rcLeftBtn.right, inner.top, m_rcRightBtn.left, inner.top + kStripHeight);
  m_rcRatio = CRect(inner.left, m_rcTab.bottom, inner.right, m_rcTab.bottom + CUnivGoldIndiInfoWnd::kHeight);
  // The ratio window's rectangle is computed even when it is hidden; the grid then starts directly
  // under the tabs and covers that space.
  m_rcGrid = CRect(inner.left, m_bShowRatio ? m_rcRatio.bottom : m_rcTab.bottom, inner.right, inner.bottom);
  m_pLeftBtn->MoveWindow(&m_rcLeftBtn, TRUE);
  m_pRightBtn->MoveWindow(&m_rcRightBtn, TRUE);
  m_pTab->MoveWindow(&m_rcTab, TRUE);
  m_pRatio->MoveWindow(&m_rcRatio, TRUE);
  m_pRatio->ShowWindow(m_bShowRatio ? SW_SHOW : SW_HIDE);
  m_pGrid->MoveWindow(&m_rcGrid, TRUE);
}

// Decides which tabs are visible. All are switched on first, so that the visible width starts from
// the full strip and tabs hidden by an earlier, narrower layout can return.
void CQuotListWnd::ReSizeTabLRBtn(CRect inner) {
  const int count = m_pTab->GetAllTabWidth() / kTabWidth;
  const int current = m_pTab->GetCurrentTab();
  for (int i = 0; i < count; ++i) m_pTab->SetTabVisable(i, 1);
  // From the far end towards the side shown: hide tabs until the rest fit,
  // then keep every one after.
  bool showing = false;
  for (int n = 0; n < count; ++n) {
    const int i = m_bShowFirstTabs ? count - 1 - n : n;
    // The width is tested before each tab is hidden. With five tabs of 100 and a width of 350, 500
    // and 400 are too wide, so two tabs go; 300 fits and the other three stay. While the first
    // tabs are shown, those two are the last ones.
    if (!showing && m_pTab->GetVisableTabWidth() < inner.Width()) showing = true;
    m_pTab->SetTabVisable(i, showing ? 1 : 0);
  }
  // Selects the tab that was current before the visibility changes again.
  if (current >= 0) m_pTab->SetCurrentItem(current);
}

// OnPaint fills the whole client area, so erasing it first would only add flicker.
BOOL CQuotListWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CQuotListWnd::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  XXXMS_MEMDC mem(&paint, rc);
  // The whole area is filled with the frame colour and the inner one painted over it, which leaves
  // the one-pixel border.
  mem.FillSolidRect(&rc, m_clrFrame);
  CRect inner = InnerRect();
  mem.FillSolidRect(&inner, m_clrInnerBack);
  mem.FillSolidRect(inner.left, inner.top, inner.Width(), kStripHeight, m_clrStripBack);
}

void CQuotListWnd::OnTimer(UINT_PTR id) {
  // A hidden page skips the work; its replies wait in the table's store, where a newer one
  // replaces the older of the same request, until the page is visible again.
  if (id == kRedrawTimer && IsWindowVisible()) RedrawGrid();
  CWnd::OnTimer(id);
}
