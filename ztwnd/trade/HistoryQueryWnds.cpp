/*
 * Supplies the filters, the queries and the cell texts of the history pages on top of the common
 * date strip and grid. A query runs from SendQuery, which turns the chosen filter texts into
 * codes, to the trade API; its reply comes back through a static handler that parses it and posts
 * it to the page's window. TakeReply keeps the parsed message in m_pReply, from which RecordCount
 * and CellText serve the grid. The two intermediate classes own the filter combos and leave the
 * columns to their subclasses; the contract one also leaves the sending to them. The combos live
 * from OnCreate to OnDestroy, so layout and filter reading accept a null pointer.
 */
#include "ztwnd/trade/HistoryQueryWnds.h"

#include <cstdlib>

#include "ZTControls/ControlMessages.h"
#include "protocol/msgid.pb.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/trade/TradeHelpers.h"
#include "ztwnd/trade/TradeListFormat.h"
#include "ztwnd/trade/TradeSkin.h"

namespace {

constexpr const wchar_t* kAll = L"全部";

// Creates the combo with an empty rectangle; LayoutControls places it later. Each item is added
// with its own text as its data, which is what SelectedText reads back. The items must include
// kAll, since that is selected at the start.
std::unique_ptr<CComBoxEx> MakeFilter(CWnd* parent, UINT id, const std::vector<CString>& items) {
  auto combo = std::make_unique<CComBoxEx>();
  combo->Create(CRect(0, 0, 0, 0), parent, id);
  combo->SetIndex(static_cast<int>(id));
  combo->SetFont(TradeSkin.font3);
  combo->SetFatherBackColor(history_strip::kPageBack);
  for (const CString& item : items) combo->AddString(item, item);
  combo->SetCurSel(CString(kAll));
  return combo;
}

CString SelectedText(const CComBoxEx* combo) {
  if (combo == nullptr) return {};
  const wchar_t* text = combo->GetDataText(combo->GetCurSel());
  return text != nullptr ? CString(text) : CString();
}

CString Number(const wchar_t* format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

CString Count(long long value) {
  CString text;
  text.Format(L"%lld", value);
  return text;
}

// Used for the texts of TradeTypeText and OrderStatusText; contract codes and serial numbers go
// through AnsiToUnicode instead.
CString Utf8(const std::string& text) { return CString(zt::Utf8ToWide(text)); }

}  // namespace

// ---- Direction pages -----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CHistoryDirectionWnd, CHistoryQueryBase)
IMPLEMENT_DYNCREATE(CHistoryInOutMoneyWnd, CHistoryDirectionWnd)
IMPLEMENT_DYNCREATE(CHistoryMoneyChangeWnd, CHistoryDirectionWnd)

BEGIN_MESSAGE_MAP(CHistoryDirectionWnd, CHistoryQueryBase)
  ON_WM_CREATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CHistoryDirectionWnd::CHistoryDirectionWnd() = default;
CHistoryDirectionWnd::~CHistoryDirectionWnd() = default;

int CHistoryDirectionWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CHistoryQueryBase::OnCreate(cs) == -1) return -1;
  m_pDirection = MakeFilter(this, kDirectionId, {kAll, L"存入", L"取出"});
  return 0;
}

// The combo's window is destroyed before the object is freed, and only if it was created. The
// reply in m_pReply is not released here; it stays until the page object goes or a new reply
// replaces it.
void CHistoryDirectionWnd::OnDestroy() {
  CHistoryQueryBase::OnDestroy();
  if (m_pDirection && m_pDirection->GetSafeHwnd() != nullptr) m_pDirection->DestroyWindow();
  m_pDirection.reset();
}

// Compares the displayed text itself, so a change to an item in OnCreate must be made here too.
// DirectionText turns the same codes back into words.
std::string CHistoryDirectionWnd::AccessWayOf(const CString& direction) {
  if (direction == L"存入") return "1";
  if (direction == kAll) return "";
  return "2";
}

// The label spans 20 to 80, the combo 80 to 260, and the date controls follow from x = 260. The
// check lets the page be laid out while there is no combo.
void CHistoryDirectionWnd::LayoutControls() {
  m_rcDirectionLabel.SetRect(20, 10, 80, 38);
  if (m_pDirection) m_pDirection->MoveWindow(80, 11, kComboWidth, kControlHeight);
  LayoutDates(80 + kComboWidth, 23);
}

void CHistoryDirectionWnd::DrawLabels(CDC* pDC) {
  DrawLabel(pDC, L"存取方向", m_rcDirectionLabel);
  DrawLabel(pDC, L"起止日期", m_rcDateLabel);
  DrawDateGap(pDC);
}

void CHistoryDirectionWnd::SendQuery(const std::string& start, const std::string& end) {
  // The query is sent first, as the argument; ReplaceRequests then drops the callbacks of the
  // earlier requests and keeps the new id. The callback carries the window handle, not a pointer
  // to the page.
  ReplaceRequests(AfxGetTradeApi()->FundDetailHisQuery(start, end, kPageSize, 1,
                                                       AccessWayOf(SelectedText(m_pDirection.get())),
                                                       ReplyCallback(&CHistoryDirectionWnd::OnTransferReply)));
}

// Static, so the trading thread has no page object to touch. The type parsed here is the one
// TakeReply casts to, and the id is the one ReplyId returns; change the three together.
void CHistoryDirectionWnd::OnTransferReply(HWND view, const ztproto::BaseMsg& reply) {
  OnQueryReply<ztproto::TradeRspFundDetailHisQuery>(view, ztproto::Msg_RspFundDetailHisQuery, reply);
}

int CHistoryDirectionWnd::ReplyId() const { return ztproto::Msg_RspFundDetailHisQuery; }

int CHistoryDirectionWnd::RecordCount() const { return m_pReply ? m_pReply->funddetailhisquery_size() : 0; }

// Takes over the message and frees the previous reply. The cast is unchecked and relies on the
// type parsed in OnTransferReply; a null message leaves no reply, and RecordCount then gives 0.
void CHistoryDirectionWnd::TakeReply(std::unique_ptr<google::protobuf::Message> message) {
  m_pReply.reset(static_cast<ztproto::TradeRspFundDetailHisQuery*>(message.release()));
}

namespace {

CString DirectionText(const std::string& accessWay) {
  if (accessWay == "1") return L"存入";
  if (accessWay == "2") return L"取出";
  return {};
}

}  // namespace

// The position in this list is the kind that CellText switches on, so a column moved here needs
// its case label moved too.
std::vector<CHistoryQueryBase::Column> CHistoryInOutMoneyWnd::Columns() const {
  return {{L"日期", false, false},
          {L"转账方向", false, false},
          {L"转账金额", true, true},
          {L"转账流水号", true, true},
          {L"是否入帐", false, false}};
}

int CHistoryInOutMoneyWnd::ColumnWidth(int) const { return 120; }

CString CHistoryInOutMoneyWnd::CellText(int kind, int record) const {
  // Requires a kept reply and a record below RecordCount(), which is 0 while there is no reply.
  const auto& t = m_pReply->funddetailhisquery(record);
  switch (kind) {
    case 0: return trade_list::DateText(t.exchdate());
    case 1: return DirectionText(t.accessway());
    case 2: return Number(L"%.2f", t.exchbal());
    case 3: return AnsiToUnicode(t.serialno());
    // Only "0" reads as 否; any other flag, an empty one included, reads as 是.
    case 4: return t.inaccountflag() == "0" ? L"否" : L"是";
    default: return {};
  }
}

std::vector<CHistoryQueryBase::Column> CHistoryMoneyChangeWnd::Columns() const {
  return {{L"日期", false, false}, {L"时间", false, false}, {L"存取方向", false, false}, {L"发生金额", true, true},
          {L"备注", false, false}, {L"流水号", true, true}, {L"操作来源", false, false}};
}

int CHistoryMoneyChangeWnd::ColumnWidth(int) const { return 150; }

// Kinds 1, 4 and 6 (time, remark and source) have no case and fall to "-".
CString CHistoryMoneyChangeWnd::CellText(int kind, int record) const {
  const auto& t = m_pReply->funddetailhisquery(record);
  switch (kind) {
    case 0: return trade_list::DateText(t.exchdate());
    case 2: return DirectionText(t.accessway());
    case 3: return Number(L"%.2f", t.exchbal());
    case 5: return AnsiToUnicode(t.serialno());
    default: return L"-";
  }
}

// ---- Contract pages ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CHistoryContractWnd, CHistoryQueryBase)
IMPLEMENT_DYNCREATE(CHistoryOrderQueryWnd, CHistoryContractWnd)
IMPLEMENT_DYNCREATE(CHistoryTradeQueryWnd, CHistoryContractWnd)

BEGIN_MESSAGE_MAP(CHistoryContractWnd, CHistoryQueryBase)
  ON_WM_CREATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CHistoryContractWnd::CHistoryContractWnd() = default;
CHistoryContractWnd::~CHistoryContractWnd() = default;

// Cuts at the last dot because the code itself may hold one: the first dot would turn
// "Au99.99.SGE" into "Au99". An id without a dot is kept whole.
CString CHistoryContractWnd::ContractText(const std::string& instrumentId) {
  const size_t dot = instrumentId.rfind('.');
  return AnsiToUnicode(dot == std::string::npos ? instrumentId : instrumentId.substr(0, dot));
}

// Puts back the suffix that ContractText strips: "Au99.99" is looked up as "Au99.99.SGE". A
// contract that is not in the map and a null entry both take the fallback.
CString CHistoryContractWnd::PriceFormat(const std::string& prodCode) {
  const auto& contracts = CDataStorage::GetInstance()->GetContractsMap();
  auto it = contracts.find(prodCode + ".SGE");
  if (it == contracts.end() || !it->second) return L"%.2f";
  CString format;
  // The doubled percent sign writes a literal one: with 3 decimals the result is "%.3f".
  format.Format(L"%%.%df", it->second->nPriceDecimals);
  return format;
}

int CHistoryContractWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CHistoryQueryBase::OnCreate(cs) == -1) return -1;
  std::vector<CString> contracts;
  for (const std::string& id : CDataStorage::GetInstance()->GetActiveContractsVec())
    contracts.push_back(ContractText(id));
  // The entry comes after the contracts, yet it is the one selected at the start, because
  // MakeFilter selects by text and not by position.
  contracts.emplace_back(kAll);
  m_pContract = MakeFilter(this, kContractId, contracts);
  m_pTradeType = MakeFilter(this, kTradeTypeId, {kAll, L"延期开多仓", L"延期开空仓", L"延期平多仓", L"延期平空仓"});
  return 0;
}

void CHistoryContractWnd::OnDestroy() {
  CHistoryQueryBase::OnDestroy();
  for (auto* combo : {m_pContract.get(), m_pTradeType.get()}) {
    if (combo != nullptr && combo->GetSafeHwnd() != nullptr) combo->DestroyWindow();
  }
  m_pContract.reset();
  m_pTradeType.reset();
}

void CHistoryContractWnd::LayoutControls() {
  m_rcContractLabel.SetRect(20, 10, 80, 38);
  if (m_pContract) m_pContract->MoveWindow(80, 11, kComboWidth, kControlHeight);
  const int contractRight = 80 + kComboWidth;
  // With the contract combo ending at 260, this label spans 285 to 345 and its combo 345 to 525,
  // where the date controls take over.
  m_rcTradeTypeLabel.SetRect(contractRight + 25, 10, contractRight + 85, 38);
  if (m_pTradeType) m_pTradeType->MoveWindow(m_rcTradeTypeLabel.right, 11, kComboWidth, kControlHeight);
  LayoutDates(m_rcTradeTypeLabel.right + kComboWidth, 22);
}

void CHistoryContractWnd::DrawLabels(CDC* pDC) {
  DrawLabel(pDC, L"合约代码", m_rcContractLabel);
  DrawLabel(pDC, L"交易类型", m_rcTradeTypeLabel);
  DrawLabel(pDC, L"起止日期", m_rcDateLabel);
  DrawDateGap(pDC);
}

void CHistoryContractWnd::SendQuery(const std::string& start, const std::string& end) {
  const CString contract = SelectedText(m_pContract.get());
  // The "all" entry becomes an empty product code; any other entry is the contract text without
  // its exchange suffix.
  const std::string prodCode = contract == kAll ? std::string() : UnicodeToAnsi(contract);
  const std::string exchType = TradeTypeCode(zt::WideToUtf8(SelectedText(m_pTradeType.get()).GetString()));
  ReplaceRequests(Send(start, end, prodCode, exchType));
}

std::uint64_t CHistoryOrderQueryWnd::Send(const std::string& start, const std::string& end, const std::string& prodCode,
                                          const std::string& exchType) {
  return AfxGetTradeApi()->OrderHisQuery(start, end, kPageSize, 1, ReplyCallback(&CHistoryOrderQueryWnd::OnOrderReply),
                                         prodCode, exchType, "");
}

void CHistoryOrderQueryWnd::OnOrderReply(HWND view, const ztproto::BaseMsg& reply) {
  OnQueryReply<ztproto::TradeRspOrderHisQuery>(view, ztproto::Msg_RspOrderHisQuery, reply);
}

int CHistoryOrderQueryWnd::ReplyId() const { return ztproto::Msg_RspOrderHisQuery; }

int CHistoryOrderQueryWnd::RecordCount() const { return m_pReply ? m_pReply->orderhisquery_size() : 0; }

void CHistoryOrderQueryWnd::TakeReply(std::unique_ptr<google::protobuf::Message> message) {
  m_pReply.reset(static_cast<ztproto::TradeRspOrderHisQuery*>(message.release()));
}

std::vector<CHistoryQueryBase::Column> CHistoryOrderQueryWnd::Columns() const {
  return {{L"委托日期", false, false}, {L"时间", false, false},   {L"合约代码", false, false},
          {L"交易类型", false, false}, {L"委托价格", true, true}, {L"委托数量", true, true},
          {L"已成交", true, true},     {L"已撤单", true, true},   {L"可撤单", true, true},
          {L"委托状态", false, false}, {L"委托单号", true, true}};
}

// The case numbers follow the order of Columns(). Date, time and order number stay blank when the
// reply lacks them, while a missing trade type shows "-".
CString CHistoryOrderQueryWnd::CellText(int kind, int record) const {
  const auto& o = m_pReply->orderhisquery(record);
  switch (kind) {
    case 0: return o.has_entrdate() ? trade_list::DateText(o.entrdate()) : CString();
    case 1: return o.has_entrtime() ? trade_list::TimeText(o.entrtime()) : CString();
    case 2: return AnsiToUnicode(o.prodcode());
    case 3: return o.has_exchtype() ? Utf8(TradeTypeText(o.exchtype())) : CString(L"-");
    case 4: return Number(PriceFormat(o.prodcode()).GetString(), o.entrprice());
    case 5: return Count(o.entramt());
    // The unmatched amount counts as withdrawn: an order for 10 with 4 unmatched shows 6 filled, 4
    // withdrawn and 0 withdrawable.
    case 6: return Count(o.entramt() - o.unmatchamt());
    case 7: return Count(o.unmatchamt());
    case 8: return L"0";
    case 9: return Utf8(OrderStatusText(o.entrstat()));
    case 10: return o.has_orderno() ? AnsiToUnicode(o.orderno()) : CString();
    default: return {};
  }
}

std::uint64_t CHistoryTradeQueryWnd::Send(const std::string& start, const std::string& end, const std::string& prodCode,
                                          const std::string& exchType) {
  return AfxGetTradeApi()->MatchHisQuery(start, end, kPageSize, 1, ReplyCallback(&CHistoryTradeQueryWnd::OnMatchReply),
                                         prodCode, exchType, "");
}

void CHistoryTradeQueryWnd::OnMatchReply(HWND view, const ztproto::BaseMsg& reply) {
  OnQueryReply<ztproto::TradeRspMatchHisQuery>(view, ztproto::Msg_RspMatchHisQuery, reply);
}

int CHistoryTradeQueryWnd::ReplyId() const { return ztproto::Msg_RspMatchHisQuery; }

int CHistoryTradeQueryWnd::RecordCount() const { return m_pReply ? m_pReply->matchhisquery_size() : 0; }

void CHistoryTradeQueryWnd::TakeReply(std::unique_ptr<google::protobuf::Message> message) {
  m_pReply.reset(static_cast<ztproto::TradeRspMatchHisQuery*>(message.release()));
}

std::vector<CHistoryQueryBase::Column> CHistoryTradeQueryWnd::Columns() const {
  return {{L"成交日期", false, false}, {L"时间", false, false}, {L"合约代码", false, false},
          {L"交易类型", false, false}, {L"成交价", true, true}, {L"成交量", true, true},
          {L"成交额", true, true},     {L"手续费", true, true}, {L"成交流水号", true, true}};
}

int CHistoryTradeQueryWnd::ColumnWidth(int column) const {
  // Only the last column, the serial number, is wider: with 9 columns that is column 8. The cast
  // comes before the subtraction, so an empty list gives -1, which matches no real column, instead
  // of a wrapped unsigned value.
  return column == static_cast<int>(m_vecColumns.size()) - 1 ? 140 : 100;
}

CString CHistoryTradeQueryWnd::CellText(int kind, int record) const {
  const auto& d = m_pReply->matchhisquery(record);
  switch (kind) {
    case 0: return trade_list::DateText(d.exchdate());
    case 1: return trade_list::TimeText(d.exchtime());
    case 2: return AnsiToUnicode(d.prodcode());
    case 3: return d.has_exchtype() ? Utf8(TradeTypeText(d.exchtype())) : CString(L"-");
    case 4: return Number(PriceFormat(d.prodcode()).GetString(), d.matchprice());
    case 5: return Count(d.matchamount());
    // The turnover uses the contract's price decimals, while the fee below has a fixed two.
    case 6: return Number(PriceFormat(d.prodcode()).GetString(), d.exchbal());
    case 7: return Number(L"%.2f", d.exchfare());
    case 8: return AnsiToUnicode(d.matchno());
    default: return {};
  }
}
