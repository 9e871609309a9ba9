/*
 * Loads the tradable contracts and their saved stop settings, lets the user edit them as rows of
 * controls, and sends back the rows that changed. RefreshView starts two requests, and their
 * replies reach OnAutoStopResponse as posted messages. Once both are in, it merges them into the
 * process-wide page list and calls RebuildList, whose new list window makes its controls from that
 * list. OnSave pairs controls with records by position, so a change of the page list has to be
 * followed by a rebuild.
 */
#include "ztwnd/trade/AutoTradeSellWnd.h"

#include <cstdlib>
#include <cwchar>
#include <string>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "platform/win/PostedPayload.h"
#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeQuery.h"
#include "ztwnd/trade/TradeScrollWnd.h"
#include "ztwnd/trade/TradeSkin.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kHintColor = RGB(168, 174, 187);
constexpr const wchar_t kHint[] = L"个最小变动价位";
constexpr const wchar_t kCaption[] = L"提示";
constexpr int kPerRow = 3;

// The presence of the head and of its code is tested first, because an unset protobuf field reads
// as its default value and could not be told from a real answer.
template <class Head>
bool Succeeded(bool hasHead, const Head& head) {
  return hasHead && head.has_hrspcode() && head.hrspcode() == ztproto::SUCCESS;
}

// Draws one caption with GDI+ in a weight-400 font of that height and face.
void DrawCaptionText(CDC* dc, const wchar_t* text, const RECT& rect, const LOGFONTW& style, COLORREF color) {
  DrawGdipText(dc, color, text, rect, style.lfHeight, style.lfFaceName, 0, 2, FW_NORMAL);
}

// A switched-off record gets the hint instead of its number, even when ticks are stored: Shown
// false with 300 ticks still gives an edit without "300". The edit starts with no size;
// CTScrollWnd::Resize places it.
std::unique_ptr<CEditEx> MakeTickEdit(CWnd* list, const AutoStopRecord& record, int index, std::int32_t ticks,
                                      LOGFONTW& hintFont) {
  auto edit = std::make_unique<CEditEx>();
  edit->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), list,
               static_cast<UINT>(record.Index));
  edit->SetBkGndColor(kWhite, kWhite, kWhite);
  edit->SetFatherBackColor(kWhite);
  edit->SetIndex(index);
  edit->SetFont(TradeSkin.NormalFont);
  // Whole numbers of price steps only.
  edit->SetExType(CEditEx::EX_NUMBER);
  edit->SetInterger(true);
  edit->SetAllowNegative(0);
  edit->SetAllowDot(0);
  if (record.Shown) {
    CString text;
    text.Format(L"%d", ticks);
    edit->SetWindowText(text);
  } else {
    edit->SetDefaultString(kHint);
    edit->SetDefaultTextFont(hintFont, kHintColor);
  }
  return edit;
}

}  // namespace

AutoStopStyle AutoStopStyleValues;

// A function-local static, built on first use and shared by the whole process. The reference lets
// OnAutoStopResponse replace the contents, which the next list window reads in its OnCreate.
std::vector<AutoStopRecord>& AutoStopPageList() {
  static std::vector<AutoStopRecord> list;
  return list;
}

std::vector<AutoStopRow>& AutoStopRows() {
  static std::vector<AutoStopRow> rows;
  return rows;
}

// The tradable list comes by value, so the caller's copy stays unmerged and can be merged again
// with newer settings. Contracts without a stored record keep their defaults: switched off, zero
// ticks.
std::vector<AutoStopRecord> MergeAutoStopLists(std::vector<AutoStopRecord> tradable,
                                               const std::vector<AutoStopRecord>& stored) {
  for (const AutoStopRecord& s : stored) {
    for (AutoStopRecord& t : tradable) {
      if (t.ContractCode == s.ContractCode) {
        t = s;
        // One stored record fills at most one tradable entry. If two stored records share a code,
        // both write to that same entry and the later one stays: A with 100 ticks, then A with
        // 200, leaves 200.
        break;
      }
    }
  }
  return tradable;
}

// ---- Caption strip -------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CScrollWndTitle, CWnd)

BEGIN_MESSAGE_MAP(CScrollWndTitle, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CScrollWndTitle::DrawCaptions(CDC* pDC, const CRect& client) const {
  const AutoStopStyle& style = AutoStopStyleValues;
  static const wchar_t* const kCaptions[] = {L"合约代码", L"止损", L"止盈"};
  // Right edges of the three captions, relative to the entry. With the default sizes they span 15
  // to 90, 92 to 180 and 180 to 294; the last two start at the same CaptionX values where Resize
  // puts the edits, so both have to move together.
  const int ends[3] = {style.CheckWidth, style.CaptionX[2], style.EntryWidth()};
  for (int k = 0; k < kPerRow; ++k) {
    // Shifted sideways as the entries are.
    const int x = client.left + style.EntryWidth() * k + m_nOffsetX;
    for (int c = 0; c < 3; ++c) {
      const RECT box{x + style.CaptionX[c], client.top, x + ends[c], client.top + style.H()};
      DrawCaptionText(pDC, kCaptions[c], box, style.Font, style.Text);
    }
  }
}

void CScrollWndTitle::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(rc, AutoStopStyleValues.Back);
  DrawCaptions(&dc, rc);
}

// ---- List window -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTScrollWnd, CScrollPanel)

BEGIN_MESSAGE_MAP(CTScrollWnd, CScrollPanel)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CTScrollWnd::CTScrollWnd() : m_pTitle(std::make_unique<CScrollWndTitle>()) { m_clrBk = kWhite; }
CTScrollWnd::~CTScrollWnd() = default;

int CTScrollWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CScrollPanel::OnCreate(cs) == -1) return -1;
  // The rows are process-wide, so entries left by an earlier list window are dropped before this
  // one adds its own.
  AutoStopRows().clear();
  m_pTitle->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kCaptionId);
  LOGFONTW hint{};
  hint.lfHeight = 15;
  wcscpy(hint.lfFaceName, L"Microsoft Yahei");
  // One row per record in the same order; OnSave relies on this to match row i with record i.
  for (const AutoStopRecord& record : AutoStopPageList()) {
    AutoStopRow row;
    row.Check = std::make_unique<CCheckEx>();
    row.Check->Create(this, static_cast<UINT>(record.Index));
    row.Check->SetBkColorEx(kWhite);
    row.Check->SetImageEx(CImageOpt::AddImage(std::string("img0\\checkbox\\Checkbox_nor.png")),
                          CImageOpt::AddImage(std::string("img0\\checkbox\\Checkbox_down.png")), nullptr, nullptr);
    row.Check->SetItemData(CString(std::to_wstring(record.Index).c_str()));
    row.Check->SetIndex(record.Index);
    row.Check->SetValue(record.Shown ? 1 : 0);
    row.Check->SetFont(TradeSkin.NormalFont);
    row.Check->SetString(AnsiToUnicode(record.ContractCode));
    row.Left = MakeTickEdit(this, record, record.Index, record.DeficitTicks, hint);
    row.Right = MakeTickEdit(this, record, -record.Index, record.EarnTicks, hint);
    AutoStopRows().push_back(std::move(row));
  }
  return 0;
}

// Places the rows three across, starting below the caption strip. The strip itself stays at the
// top and full width: it takes only the sideways offset, which it applies while drawing, whereas
// the rows move by both offsets.
void CTScrollWnd::Resize(UINT, int, int, int xOffset, int yOffset) {
  const AutoStopStyle& style = AutoStopStyleValues;
  CRect rc;
  GetClientRect(&rc);
  if (m_pTitle && m_pTitle->GetSafeHwnd() != nullptr) {
    m_pTitle->SetOffsetX(xOffset);
    m_pTitle->MoveWindow(rc.left, rc.top, rc.Width(), style.CaptionHeight());
  }
  const int x0 = rc.left + xOffset;
  int x = x0;
  int y = rc.top + style.CaptionHeight() + yOffset;
  int k = 0;
  auto place = [](CWnd* control, int left, int top, int width, int height) {
    if (control == nullptr || control->GetSafeHwnd() == nullptr) return;
    control->MoveWindow(left, top, width, height);
    control->Invalidate(TRUE);
  };
  for (AutoStopRow& row : AutoStopRows()) {
    place(row.Check.get(), x, y, style.CheckWidth, style.CtrlHeight);
    place(row.Left.get(), x + style.CaptionX[1], y, style.EditWidth, style.CtrlHeight);
    place(row.Right.get(), x + style.CaptionX[2], y, style.EditWidth, style.CtrlHeight);
    x += style.EntryWidth();
    // After the third entry the position wraps to the left edge, one RowPitch lower. With no
    // offsets and H() of 14, the second record sits at x 294, y 24 with its edits at 386 and 474,
    // and the fourth at x 0, y 54.
    if (++k == kPerRow) {
      k = 0;
      x = x0;
      y += style.RowPitch;
    }
  }
  // A sideways scroll leaves the strip's size and place as they were, so it is repainted
  // explicitly to show the captions at the new offset.
  if (m_pTitle && m_pTitle->GetSafeHwnd() != nullptr) m_pTitle->Invalidate();
}

void CTScrollWnd::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(rc, AutoStopStyleValues.Back);
}

// OnPaint fills the whole client area through a memory DC, so erasing first would only add
// flicker.
BOOL CTScrollWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CTScrollWnd::OnDestroy() {
  CScrollPanel::OnDestroy();
  // WM_DESTROY reaches a parent before its child windows are destroyed, so the controls still have
  // their windows here. The row entries themselves stay in the shared vector until the next list's
  // OnCreate clears it.
  for (AutoStopRow& row : AutoStopRows()) DestroyChildren(row.Check, row.Left, row.Right);
  DestroyChildren(m_pTitle);
}

// ---- The page ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CAutoTradeSellWnd, CTradeView)

BEGIN_MESSAGE_MAP(CAutoTradeSellWnd, CTradeView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CAutoTradeSellWnd::OnSave)
  ON_MESSAGE(WM_AUTOSTOP_RESPONSE, &CAutoTradeSellWnd::OnAutoStopResponse)
END_MESSAGE_MAP()

CAutoTradeSellWnd::CAutoTradeSellWnd() = default;

// The page list outlives the page object, so it is emptied here; the next page then starts with an
// empty list until its own replies arrive.
CAutoTradeSellWnd::~CAutoTradeSellWnd() { AutoStopPageList().clear(); }

int CAutoTradeSellWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CTradeView::OnCreate(cs) == -1) return -1;
  // The sizes and the font have to be set before RebuildList, which computes the list's extent
  // from them.
  AutoStopStyleValues = AutoStopStyle();
  AutoStopStyleValues.Font = ZtCfg().GetFontStyle(3);
  RebuildList();
  m_pSave =
      zt_controls::MakeFacedButton(this, kSaveId, L"确定", zt_controls::TradeBlueFace(kWhite), &TradeSkin.NormalFont);
  m_pSave->SetPureTextColor(0xFFFFFF, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1), 0xFFFFFF);
  RefreshView();
  return 0;
}

void CAutoTradeSellWnd::OnSize(UINT type, int cx, int cy) {
  CTradeView::OnSize(type, cx, cy);
  Layout();
}

// Stacks list, note and button from the top, each placed from the bottom of the one before. For a
// client height of 500 and H() of 14, the list spans 15 to 215, the note 245 to 283 and the button
// 307 to 337. It also runs during OnCreate, before the button exists, hence the null checks.
void CAutoTradeSellWnd::Layout() {
  const AutoStopStyle& style = AutoStopStyleValues;
  CRect rc;
  GetClientRect(&rc);
  m_rcList = CRect(rc.left + style.Margin, rc.top + style.TopMargin, rc.right - style.Margin,
                   rc.top + style.TopMargin + static_cast<int>(style.ListShare * rc.Height()));
  m_rcNote = CRect(rc.left + style.Margin, m_rcList.bottom + style.NoteGap, rc.right - style.Margin,
                   m_rcList.bottom + style.NoteGap + 2 * style.H() + 10);
  const int buttonTop = m_rcNote.bottom + style.ButtonGap;
  m_rcButton = CRect(rc.left + style.Margin, buttonTop, rc.left + style.Margin + style.ButtonWidth,
                     buttonTop + style.ButtonHeight);
  if (m_pList && m_pList->GetSafeHwnd() != nullptr) m_pList->MoveWindow(&m_rcList, TRUE);
  if (m_pSave && m_pSave->GetSafeHwnd() != nullptr) m_pSave->MoveWindow(&m_rcButton);
  Invalidate();
}

void CAutoTradeSellWnd::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect rc;
  GetClientRect(&rc);
  const AutoStopStyle& style = AutoStopStyleValues;
  dc.FillSolidRect(rc, style.Back);
  // The note rectangle is split into two halves, one for each line of text.
  CRect upper = m_rcNote;
  upper.bottom = upper.top + m_rcNote.Height() / 2;
  CRect lower = m_rcNote;
  lower.top = upper.bottom;
  DrawGdipText(&dc, style.Text, L"注：设置成交价调整N个最小变动价位触发止损止盈委托。", upper, style.Font.lfHeight,
               style.Font.lfFaceName, 0, 1, FW_NORMAL);
  DrawGdipText(&dc, style.Text,
               L"例：Au(T+D)最小变动价位0.01元，按照300个最小变动价位止损，以多单为例，当最新价到达成交价-3元，"
               L"触发止损条件.",
               lower, style.Font.lfHeight, style.Font.lfFaceName, 0, 1, FW_NORMAL);
}

BOOL CAutoTradeSellWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CAutoTradeSellWnd::OnDestroy() {
  // The callbacks are removed before the window goes. Ids are collected over the page's whole
  // life, answered requests included, and the list is emptied only here.
  if (CTradeCfgApi* cfg = CTradeCfgApi::GetInstance()) {
    for (std::uint64_t id : m_vecCfgIds) cfg->DelCallback(id);
  }
  m_vecCfgIds.clear();
  CTradeView::OnDestroy();
  DestroyChildren(m_pList, m_pSave);
}

void CAutoTradeSellWnd::RefreshView() {
  CTradeCfgApi* cfg = CTradeCfgApi::GetInstance();
  if (cfg == nullptr || GetSafeHwnd() == nullptr) return;
  const HWND page = m_hWnd;
  // The callback captures the window handle and not the page object, so a late reply never follows
  // a dangling pointer.
  auto callback = [page](std::shared_ptr<ztproto::BaseMsg> reply) { OnConfigReply(page, reply); };
  // Both flags are cleared so that the merge waits for a new reply of each kind, in whichever
  // order they come.
  m_bTradableLoaded = false;
  AddRequest(cfg->TradeReqActiveContractCodeGet(callback));
  m_bStoredLoaded = false;
  AddRequest(cfg->TradeReqBracketsGet(callback));
}

void CAutoTradeSellWnd::AddRequest(std::uint64_t id) {
  if (id != CTradeRequestIds::kNotSent) m_vecCfgIds.push_back(id);
}

void CAutoTradeSellWnd::OnConfigReply(HWND page, const std::shared_ptr<ztproto::BaseMsg>& reply) {
  if (reply) zt::win::PostOwned(page, WM_AUTOSTOP_RESPONSE, 0, std::make_unique<ztproto::BaseMsg>(*reply));
}

void CAutoTradeSellWnd::RebuildList() {
  // The old window goes first: its OnDestroy walks the shared rows, and if the new list had
  // already filled them, it would tear down the new controls.
  if (m_pList && m_pList->GetSafeHwnd() != nullptr) m_pList->DestroyWindow();
  m_pList = std::make_unique<CTScrollWnd>();
  // Create runs CTScrollWnd::OnCreate before it returns, so the page list must already hold the
  // records to show.
  m_pList->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, kListId);
  const AutoStopStyle& style = AutoStopStyleValues;
  // Rounds up to whole rows: 7 records give (7 + 2) / 3 = 3 rows, none give 0. With the default
  // sizes the content is then 3 * 294 = 882 wide and 90 high below the captions.
  const int rows = (static_cast<int>(AutoStopPageList().size()) + kPerRow - 1) / kPerRow;
  m_pList->SetFixedSize(kPerRow * style.EntryWidth(), style.CaptionHeight() + style.RowPitch * rows);
  m_pList->ShowWindow(SW_SHOW);
  // The list was created with an empty rectangle; this runs OnSize and so Layout, which gives it
  // its place. The zero size in the message does no harm, since Layout reads the client rectangle
  // itself.
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

// Returns the first match as a pointer into m_vecStored, valid only until the next settings reply
// replaces that vector.
const AutoStopRecord* CAutoTradeSellWnd::StoredOf(const std::string& contractCode) const {
  for (const AutoStopRecord& r : m_vecStored) {
    if (r.ContractCode == contractCode) return &r;
  }
  return nullptr;
}

bool CAutoTradeSellWnd::IsShownInStore(const std::string& contractCode) const {
  const AutoStopRecord* stored = StoredOf(contractCode);
  return stored != nullptr && stored->Shown;
}

LRESULT CAutoTradeSellWnd::OnSave(WPARAM, LPARAM lParam) {
  const std::vector<AutoStopRecord>& records = AutoStopPageList();
  std::vector<AutoStopRow>& rows = AutoStopRows();
  if (static_cast<UINT>(lParam) != kSaveId || rows.size() != records.size()) return 0;
  std::vector<CfgApiBrackets> entries;
  for (size_t i = 0; i < rows.size(); ++i) {
    const AutoStopRow& row = rows[i];
    // Leaves before anything is sent, so a row without its controls stops the whole save rather
    // than sending part of it.
    if (!row.Check || !row.Left || !row.Right) return 0;
    const AutoStopRecord& record = records[i];
    CfgApiBrackets entry;
    entry.ContractCode = record.ContractCode;
    entry.ContractMechanismCode = record.ContractMechanismCode;
    entry.DeficitMinPrice = EditWholeNumber(row.Left.get());
    entry.EarnMinPrice = EditWholeNumber(row.Right.get());
    const bool checked = row.Check->GetValue() != 0;
    const AutoStopRecord* stored = StoredOf(record.ContractCode);
    const bool storedOn = stored != nullptr && stored->Shown;
    // A switched-on contract whose distances changed goes too.
    const bool numbersChanged = checked && (stored == nullptr || entry.DeficitMinPrice != stored->DeficitTicks ||
                                            entry.EarnMinPrice != stored->EarnTicks);
    // Skips what needs no update. Stored on with 300/500 and now 300/600 is sent; stored on and
    // now unchecked is sent with isShow false; stored off and still unchecked is skipped, whatever
    // its edits hold.
    if (checked == storedOn && !numbersChanged) continue;
    entry.isShow = checked;
    entries.push_back(entry);
  }
  if (entries.empty()) return 0;
  if (CTradeCfgApi* cfg = CTradeCfgApi::GetInstance()) {
    const HWND page = m_hWnd;
    AddRequest(cfg->TradeReqBracketsSet(
        entries, [page](std::shared_ptr<ztproto::BaseMsg> reply) { OnConfigReply(page, reply); }));
  }
  return 0;
}

LRESULT CAutoTradeSellWnd::OnAutoStopResponse(WPARAM, LPARAM lParam) {
  std::unique_ptr<ztproto::BaseMsg> reply = zt::win::TakeOwned<ztproto::BaseMsg>(lParam);
  if (!reply) return 0;
  const ztproto::BaseError& error = reply->head().error();
  // An error reply ends here with neither flag set, so it does not count as one of the two replies
  // the merge waits for.
  if (error.code() != 0) {
    CZTMessageBox(m_hWnd, zt::Utf8ToWide(error.message()).c_str(), kCaption, MB_OK);
    return 0;
  }
  const int msgId = reply->head().msgid();
  if (msgId == ztproto::Config_RspActiveContractCodeGet) {
    m_bTradableLoaded = true;
    ztproto::TradeRspActiveContractCodeGet rsp;
    // The partial parse accepts messages that lack required fields; the head is checked
    // afterwards.
    rsp.ParsePartialFromString(reply->body().msgdata());
    if (Succeeded(rsp.has_head(), rsp.head())) {
      std::vector<AutoStopRecord> built;
      for (int i = 0; i < rsp.activecontractcodeget_size(); ++i) {
        const auto& entry = rsp.activecontractcodeget(i);
        if (!entry.isactive()) continue;
        AutoStopRecord record;
        record.ContractMechanismCode = entry.contractmechanismcode();
        record.ContractCode = entry.contractcode();
        // The position in the reply, not in the built list: with entry 1 inactive, entries 0 and 2
        // keep the indexes 0 and 2.
        record.Index = i;
        built.push_back(record);
      }
      if (!built.empty()) m_vecTradable = std::move(built);
    }
  } else if (msgId == ztproto::Config_RspTradeRspBracketsGet) {
    // Set before the result is judged, so it means "answered", not "succeeded". A failed or empty
    // answer keeps the earlier stored list, and the page can still be built from the tradable
    // contracts.
    m_bStoredLoaded = true;
    ztproto::TradeRspBracketsGet rsp;
    rsp.ParsePartialFromString(reply->body().msgdata());
    if (Succeeded(rsp.has_head(), rsp.head())) {
      std::vector<AutoStopRecord> built;
      for (int i = 0; i < rsp.bracketsget_size(); ++i) {
        const auto& entry = rsp.bracketsget(i);
        AutoStopRecord record;
        record.ContractMechanismCode = entry.contractmechanismcode();
        record.ContractCode = entry.contractcode();
        record.Shown = entry.isshow();
        record.EarnTicks = static_cast<std::int32_t>(entry.earnminprice());
        record.DeficitTicks = static_cast<std::int32_t>(entry.deficitminprice());
        record.Index = i;
        built.push_back(record);
      }
      if (!built.empty()) m_vecStored = std::move(built);
    }
  } else if (msgId == ztproto::Config_RspTradeRspBracketsSet) {
    ztproto::TradeRspBracketsSet rsp;
    rsp.ParsePartialFromString(reply->body().msgdata());
    CZTMessageBox(m_hWnd, zt::Utf8ToWide(rsp.head().hrspmsg()).c_str(), kCaption, MB_OK);
    // The server's text is shown for success and failure alike, but the parent is told to query
    // the orders again only after a success.
    if (Succeeded(rsp.has_head(), rsp.head())) {
      if (CWnd* parent = GetParent()) parent->PostMessage(WM_TRADE_QUERY_AUTO_STOP_ORDER, 0, 0);
    }
    return 0;
  } else {
    return 0;
  }
  if (m_bTradableLoaded && m_bStoredLoaded) {
    std::vector<AutoStopRecord> merged = MergeAutoStopLists(m_vecTradable, m_vecStored);
    // Without tradable contracts the merge is empty and the present list stays on screen.
    if (!merged.empty()) {
      AutoStopPageList() = std::move(merged);
      RebuildList();
    }
  }
  return 0;
}
