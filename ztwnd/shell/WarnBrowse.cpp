/*
 * Shows a user's price warnings and the warnings that have fired, as two grids that share one area
 * under a tab strip. Rows are rebuilt from the CDataStorage singleton: a fill copies the store's
 * records into text rows and then into the grid. Tab clicks, buttons and grid clicks send requests
 * to the store or open the condition page, and new data shows at the next fill. The flag
 * m_bListMode picks the grid and buttons that are visible and the grid that Refill rebuilds.
 * OnCreate must have made the children before a mode is applied.
 */
#include "ztwnd/shell/WarnBrowse.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/grid/GridCellButton.h"
#include "ZTControls/grid/GridCtrlEx.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "ZTControls/tab/SSCustomTab.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/Resource.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/shell/WarnText.h"
#include "ztwnd/shell/WarningWnd.h"

namespace {

using zt::warn::ChangeColour;
using zt::warn::Format;
using zt::warn::ShortCode;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kPageBack = RGB(237, 239, 242);
constexpr COLORREF kHover = RGB(242, 246, 255);
constexpr COLORREF kDisabledFace = RGB(204, 204, 204);
constexpr COLORREF kResultText = RGB(10, 10, 10);
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr int kHeaderHeight = 32;
constexpr int kRowHeight = 28;

// The order here is the column order: the texts pushed in FillListGrid and the kCol constants must
// follow it. The last three columns hold the row's buttons and share one heading, so two captions
// are empty.
const wchar_t* const kListHeaders[CWarnBrowse::kListColumns] = {
    L"合约", L"最新价", L"价格涨到", L"价格跌到", L"日涨幅", L"日跌幅", L"涨停", L"跌停", L"操作", L"", L""};
const wchar_t* const kResultHeaders[] = {L"合约", L"预警时间", L"预警原因"};
constexpr int kResultWidths[] = {150, 150, 300};

// The tests run in order and the first match wins: column 0 gets 100, columns 1 to 3 get 80, the
// button columns 35 and what lies between 60.
int ListWidth(int kind) {
  if (kind == 0) return 100;
  if (kind <= 3) return 80;
  if (kind >= CWarnBrowse::kColModify) return 35;
  return 60;
}

// Gives both grids the same look. The id is also set as the grid's index, which OnGridClick
// compares with lParam to tell the grids apart. Row 0 is the fixed heading, so data rows start at
// 1.
void SetUpGrid(CGridCtrlEx& grid, CWnd* parent, UINT id, COLORREF select) {
  grid.Create(CRect(0, 0, 0, 0), parent, id, WS_CHILD | WS_VISIBLE);
  grid.SetIndex(static_cast<int>(id));
  grid.SetFixedRowCount(1);
  grid.SetSelectColor(select);
  grid.SetTextBkColor1(kWhite);
  grid.SetTextBkColor2(kWhite);
  grid.EnableHover(TRUE);
  grid.SetHoverColor(kHover);
  grid.SetGridLines();
  grid.SetGridLinesCustom(FALSE);
}

}  // namespace

IMPLEMENT_DYNAMIC(CWarnBrowse, CWnd)

BEGIN_MESSAGE_MAP(CWarnBrowse, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_CUSTOMTAB_CLICK, &CWarnBrowse::OnTabClick)
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CWarnBrowse::OnButtonDown)
  ON_MESSAGE(SSWM_GRIDCTRL_CLICKONCELL, &CWarnBrowse::OnGridClick)
END_MESSAGE_MAP()

CWarnBrowse::CWarnBrowse(bool listMode) : m_bListMode(listMode), m_clrSelect(ZtCfg().GetLightColor("bg3")) {}

// Destroys the window while the object is still a CWarnBrowse. Left to the CWnd destructor,
// WM_DESTROY would no longer reach this class's OnDestroy.
CWarnBrowse::~CWarnBrowse() { DestroyWindow(); }

// The window keeps ownership of the button. The result is null for an unknown id, and also for a
// known one before OnCreate has run.
CZTButton* CWarnBrowse::GetButton(UINT id) const {
  switch (id) {
    case kAddId: return m_pAdd.get();
    case kDeleteAllId: return m_pDeleteAll.get();
    case kClearId: return m_pClear.get();
    default: return nullptr;
  }
}

// ---- Creation and layout ------------------------------------------------------------------------

int CWarnBrowse::OnCreate(LPCREATESTRUCT cs) {
  // A failure here leaves the child pointers null, which is why OnDestroy and the fill methods
  // test them.
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_pListGrid = std::make_unique<CGridCtrlEx>();
  SetUpGrid(*m_pListGrid, this, kListGridId, m_clrSelect);
  m_pResultGrid = std::make_unique<CGridCtrlEx>();
  SetUpGrid(*m_pResultGrid, this, kResultGridId, m_clrSelect);

  m_pTab = std::make_unique<CSSCustomTab>(this);
  m_pTab->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kTabId);
  m_pTab->SetIndex(kTabId);
  m_pTab->SetTabWidth(100);
  m_pTab->SetTabGap(1);
  m_pTab->setBackgroundClr(kPageBack);
  m_pTab->AddTab(L"我的预警");
  m_pTab->AddTab(L"预警结果");

  const COLORREF text = ZtCfg().GetLightColor("T4");
  struct ButtonDef {
    std::unique_ptr<CZTButton>* button;
    UINT id;
    const wchar_t* caption;
  };
  // One table drives the three buttons; the id also becomes the index that OnButtonDown switches
  // on. The clear button starts hidden because it shares its corner with the delete-all button.
  for (const ButtonDef& b : {ButtonDef{&m_pAdd, kAddId, L"新增"}, ButtonDef{&m_pDeleteAll, kDeleteAllId, L"全部删除"},
                             ButtonDef{&m_pClear, kClearId, L"清空预警"}}) {
    *b.button = std::make_unique<CZTButton>();
    CZTButton& button = **b.button;
    button.CreateEx(WS_CHILD | (b.id == kClearId ? 0 : WS_VISIBLE), this, b.id);
    button.SetIndex(static_cast<int>(b.id));
    button.SetPureButton(1, kWhite, kWhite, kWhite, kDisabledFace);
    button.SetPureTextColor(text, text, text, text);
    button.SetBackColor(kPageBack);
    button.SetButtonText(b.caption);
  }
  // Comes last because it uses the tab, both grids and all three buttons without a null test.
  ApplyMode();
  return 0;
}

// Brings tab, grids and buttons in line with m_bListMode. It changes visibility only; the rows
// stay as the last fill left them.
void CWarnBrowse::ApplyMode() {
  const bool list = m_bListMode;
  m_pTab->SetCurrentItem(list ? 0 : 1);
  m_pListGrid->ShowWindow(list ? SW_SHOW : SW_HIDE);
  m_pAdd->ShowWindow(list ? SW_SHOW : SW_HIDE);
  m_pDeleteAll->ShowWindow(list ? SW_SHOW : SW_HIDE);
  m_pResultGrid->ShowWindow(list ? SW_HIDE : SW_SHOW);
  m_pClear->ShowWindow(list ? SW_HIDE : SW_SHOW);
}

void CWarnBrowse::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A size message that arrives before the children exist is ignored.
  if (!m_pTab) return;
  CRect rc;
  GetClientRect(&rc);
  // The strip ends 201 short of the right edge to leave room for the buttons. With a client width
  // of 800 it starts at -1 and is 600 wide, so it ends at 599, while the add button starts at 680
  // and the other two at 728.
  m_pTab->MoveWindow(rc.left - 1, rc.top - 1, rc.right - 201 - (rc.left - 1), 30);
  m_pAdd->MoveWindow(rc.right - 120, rc.top + 5, 38, 22);
  m_pDeleteAll->MoveWindow(rc.right - 72, rc.top + 5, 62, 22);
  m_pClear->MoveWindow(rc.right - 72, rc.top + 5, 60, 20);
  // Starts at 29, exactly where the tab strip ends (top -1, height 30).
  const CRect grid(rc.left - 1, rc.top + 29, rc.right, rc.bottom);
  m_pListGrid->MoveWindow(&grid);
  m_pResultGrid->MoveWindow(&grid);
  // Both grids are refilled, the hidden one too, so a resize also repeats the quote requests that
  // FillListGrid sends.
  FillListGrid();
  FillResultGrid();
}

void CWarnBrowse::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, kPageBack);
}

// Reports the background as erased, so that Windows does not clear it before OnPaint fills it,
// which would flicker.
BOOL CWarnBrowse::OnEraseBkgnd(CDC*) { return TRUE; }

void CWarnBrowse::OnDestroy() {
  // A condition page opened from here must not outlive the list.
  if (m_pSettingWnd != nullptr && m_pSettingWnd->GetSafeHwnd() != nullptr) m_pSettingWnd->SendMessage(WM_CLOSE);
  // The base call comes after this loop, so the children go first. Only their windows are
  // destroyed here; the objects live on until the members are released.
  for (CWnd* child : {static_cast<CWnd*>(m_pListGrid.get()), static_cast<CWnd*>(m_pResultGrid.get()),
                      static_cast<CWnd*>(m_pTab.get()), static_cast<CWnd*>(m_pAdd.get()),
                      static_cast<CWnd*>(m_pDeleteAll.get()), static_cast<CWnd*>(m_pClear.get())}) {
    if (child != nullptr) child->DestroyWindow();
  }
  m_listRows.clear();
  m_resultRows.clear();
  CWnd::OnDestroy();
}

// ---- Grids --------------------------------------------------------------------------------------

void CWarnBrowse::Refill() {
  // Rebuilds the visible grid only; the other keeps its old rows until it is filled in its own
  // mode or by a resize.
  if (m_bListMode) {
    FillListGrid();
  } else {
    FillResultGrid();
  }
}

// Works in two passes: store records to text rows, then text rows to cells. Grid row i + 1 shows
// warnings[i], and OnGridClick relies on that order to find the record again.
void CWarnBrowse::FillListGrid() {
  if (!m_pListGrid) return;
  CDataStorage* store = CDataStorage::GetInstance();
  const auto& warnings = store->GetWarnInfosVec();
  m_listRows.clear();
  for (const auto& w : warnings) {
    std::vector<std::wstring> row;
    row.push_back(zt::Utf8ToWide(ShortCode(w->strContract)));
    std::wstring last;
    // The price cell stays empty for a contract that the store does not know, and no quote is
    // requested for it. The test also keeps at() from throwing.
    if (store->GetContractsMap().count(w->strContract) != 0) {
      store->ReqDyna(w->strContract);
      last = Format(L"%.2f", store->GetContractsMap().at(w->strContract)->dyna.dLastPrice);
    }
    row.push_back(last);
    // A condition that is switched off shows a dash, whatever number is stored with it. Ratios are
    // already in percent: a stored 3.5 shows as 3.50%, not 350%.
    row.push_back(w->bPriceUp ? Format(L"%.2f", w->dPriceUp) : L"-");
    row.push_back(w->bPriceDown ? Format(L"%.2f", w->dPriceDown) : L"-");
    row.push_back(w->bRiseRatio ? Format(L"%.2f%%", w->dRiseRatio) : L"-");
    row.push_back(w->bFallRatio ? Format(L"%.2f%%", w->dFallRatio) : L"-");
    row.push_back(w->bLimitUp ? L"是" : L"否");
    row.push_back(w->bLimitDown ? L"是" : L"否");
    row.push_back(L"修改");
    row.push_back(L"删除");
    // The caption names what a click will do, not the present state: an active warning offers to
    // be disabled.
    row.push_back(w->bActive ? L"禁用" : L"启用");
    m_listRows.push_back(std::move(row));
  }

  CGridCtrlEx& grid = *m_pListGrid;
  const COLORREF text = ZtCfg().GetLightColor("T1");
  const COLORREF buttonText = ZtCfg().GetLightColor("T4");
  grid.SetRowCount(static_cast<int>(m_listRows.size()) + 1);
  grid.SetColumnCount(kListColumns);
  for (int col = 0; col < kListColumns; ++col) {
    grid.SetColumnWidth(col, ListWidth(col));
    grid.SetItemText(0, col, kListHeaders[col]);
    grid.SetItemFormat(0, col, kCentred);
  }
  grid.SetRowHeight(0, kHeaderHeight);
  for (size_t i = 0; i < m_listRows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const auto& w = warnings[i];
    grid.SetRowHeight(row, kRowHeight);
    for (int col = 0; col < kListColumns; ++col) {
      if (col >= kColModify) {
        // The cell type must change before GetCell is called, since the downcast gives null for a
        // plain cell and the caption would then be skipped.
        grid.SetCellType(row, col, RUNTIME_CLASS(CGridCellButton));
        if (auto* button = DYNAMIC_DOWNCAST(CGridCellButton, grid.GetCell(row, col))) {
          button->SetGridCellButtonText(m_listRows[i][col].c_str());
          button->SetGridCellButtonTextClr(buttonText);
          button->SetParentWnd(m_hWnd);
        }
      } else {
        grid.SetItemText(row, col, m_listRows[i][col].c_str());
        grid.SetItemFgColour(row, col, w->bActive ? text : kDisabledText);
      }
      grid.SetItemFormat(row, col, kCentred);
    }
    // Must follow the column loop, because it replaces the colour set there for the price cell.
    // The price of a disabled warning therefore keeps its up or down colour while its other text
    // cells are greyed.
    if (store->GetContractsMap().count(w->strContract) != 0) {
      grid.SetItemFgColour(row, 1, ChangeColour(store->GetContractsMap().at(w->strContract)->dyna.dChange));
    }
  }
  grid.Invalidate(FALSE);
}

void CWarnBrowse::FillResultGrid() {
  if (!m_pResultGrid) return;
  m_resultRows.clear();
  for (const auto& r : CDataStorage::GetInstance()->GetWarnResultInfosVec()) {
    m_resultRows.push_back(
        {zt::Utf8ToWide(ShortCode(r->strContract)), zt::Utf8ToWide(r->strTime), zt::Utf8ToWide(r->strTip)});
  }
  CGridCtrlEx& grid = *m_pResultGrid;
  grid.SetRowCount(static_cast<int>(m_resultRows.size()) + 1);
  // The three columns must match kResultHeaders, kResultWidths and the three texts pushed for each
  // record.
  grid.SetColumnCount(3);
  for (int col = 0; col < 3; ++col) {
    grid.SetColumnWidth(col, kResultWidths[col]);
    grid.SetItemText(0, col, kResultHeaders[col]);
    grid.SetItemFormat(0, col, col == 0 ? kCentred : kLeft);
  }
  grid.SetRowHeight(0, kHeaderHeight);
  for (size_t i = 0; i < m_resultRows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    grid.SetRowHeight(row, kRowHeight);
    for (int col = 0; col < 3; ++col) {
      grid.SetItemText(row, col, m_resultRows[i][col].c_str());
      grid.SetItemFormat(row, col, col == 0 ? kCentred : kLeft);
      grid.SetItemFgColour(row, col, kResultText);
    }
  }
  grid.Invalidate(FALSE);
}

// ---- Commands -----------------------------------------------------------------------------------

LRESULT CWarnBrowse::OnTabClick(WPARAM wParam, LPARAM) {
  CDataStorage* store = CDataStorage::GetInstance();
  if (wParam == 0) {
    store->ReqWarningListDatas();
    m_bListMode = true;
  } else if (wParam == 1) {
    store->ReqWarningResultDatas();
    m_bListMode = false;
  } else {
    return 0;
  }
  ApplyMode();
  Invalidate(FALSE);
  return 0;
}

void CWarnBrowse::RunSettingWnd(const ztwnd_data::TWarningInfo& info, bool modify) {
  CWarningWnd wnd(IDD_WARNING_SETTING, this);
  wnd.SetTitleText(L"预警条件设置");
  wnd.SetWarningInfo(info, modify);
  // The page lives on this stack frame. The pointer is set only while DoModal runs, so that
  // OnDestroy can close an open page, and is cleared before the page goes out of scope.
  m_pSettingWnd = &wnd;
  wnd.DoModal();
  m_pSettingWnd = nullptr;
}

LRESULT CWarnBrowse::OnButtonDown(WPARAM, LPARAM lParam) {
  CDataStorage* store = CDataStorage::GetInstance();
  switch (static_cast<UINT>(lParam)) {
    case kAddId:
      if (store->IsLogin(true)) RunSettingWnd(ztwnd_data::TWarningInfo{}, false);
      break;
    case kDeleteAllId:
      // The empty test comes first, so no question is asked when there is nothing to delete.
      if (!store->GetWarnInfosVec().empty() &&
          CZTMessageBox(m_hWnd, L"是否删除所有合约的预警设置？", L"提示", MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
        store->WarningDeleteAll();
      }
      break;
    case kClearId:
      // The rows go at once; the server's answer brings the list again.
      m_pResultGrid->DeleteNonFixedRows();
      m_resultRows.clear();
      m_pResultGrid->Invalidate(FALSE);
      m_pResultGrid->UpdateWindow();
      store->WaringClearHistory();
      break;
    default: break;
  }
  return 0;
}

LRESULT CWarnBrowse::OnGridClick(WPARAM wParam, LPARAM lParam) {
  if (static_cast<UINT>(lParam) != kListGridId) return 0;
  // The column is in the high word and the row in the low word. The casts to short keep a negative
  // index negative, so a row of -1 fails the range check below instead of becoming 65535.
  const int col = static_cast<short>(HIWORD(wParam));
  const int row = static_cast<short>(LOWORD(wParam));
  CDataStorage* store = CDataStorage::GetInstance();
  const auto& warnings = store->GetWarnInfosVec();
  // Row 0 is the heading, so row 1 maps to the first warning; with 5 warnings, rows 1 to 5 pass.
  if (row < 1 || row > static_cast<int>(warnings.size())) return 0;
  // A copy: the store's tables may change while a box or page runs.
  const ztwnd_data::TWarningInfo warning = *warnings[static_cast<size_t>(row) - 1];
  switch (col) {
    case kColModify:
      // The stored record itself, so that what the grid rounds or leaves
      // out (only once) is kept when it is saved again.
      if (store->IsLogin(true)) RunSettingWnd(warning, true);
      break;
    case kColDelete: {
      std::wstring text = L"是否删除" + zt::Utf8ToWide(ShortCode(warning.strContract)) + L"的预警设置？";
      if (CZTMessageBox(m_hWnd, text.c_str(), L"提示", MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
        store->WarningDelete(warning.strContract);
      }
      break;
    }
    case kColSwitch: {
      auto it = store->GetWarnInfosMap().find(warning.strContract);
      // Passes the present state, not the wanted one: true for an active warning, false for a
      // disabled one. A record that is missing from the map, or null, counts as active.
      const bool enabled = it == store->GetWarnInfosMap().end() || !it->second ? true : it->second->bActive;
      store->WarningDisable(warning.strContract, enabled);
      break;
    }
    default: break;
  }
  return 0;
}
