/*
 * Turns tabs, menu, keys and bus commands into navigation steps and shows the chart that the
 * current step names. GoPeriodStep edits a copy of the current step and hands it to the step
 * manager; WM_STEP_MANAGER then leads through OnStepManager and RefreshWindow to
 * ShowCurrentWindow, the one place that assigns m_nCurPeriod. Until that runs, the other methods
 * still see the old period. Both charts are created hidden in OnCreate, share one rectangle and
 * may be missing, so HasKLine and HasMinLine guard their use. The bus registration made in
 * OnCreate ends in OnDestroy.
 */
#include "ztwnd/chart/KLineMainWnd.h"

#include <map>
#include <utility>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/mfc/Menu.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chart/QuoteMinLineWnd.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/tables/ChartTables.h"

namespace {

const char* const kBusTarget = "klineMainWnd";
// Mapped to a handler that does nothing, which keeps this message from the default processing.
constexpr UINT kIgnoredMessage = 2252;

// Rows are found by code, not by position. For codes 0 to 7 the tab equals the code, which
// OnTabClick relies on; wire periods follow no such order: the week is code 3, tab 3, wire 10, and
// three minutes is code 9, no tab, wire 15. kCycleKline has no row because it is resolved to a
// real period first. The texts go into the global store as they stand, so their spelling is part
// of the value.
constexpr KlineCycleEntry kCycles[] = {
    {kCycleTimeShare, 0, 0, ""},
    {kCycleTwoDays, 1, 0, ""},
    {kCycleDay, 2, 9, "klinepreiod_day"},
    {kCycleWeek, 3, 10, "klinepreiod_week"},
    {kCycleMonth, 4, 11, "klinepreiod_month"},
    {kCycleQuarter, 5, 12, "klinepreiod_quarter"},
    {kCycleHalfYear, 6, 13, "klinepreiod_harfyear"},
    {kCycleYear, 7, 14, "klinepreiod_year"},
    {kCycleMin1, -1, 1, "klinepreiod_min1"},
    {kCycleMin3, -1, 15, "klinepreiod_min3"},
    {kCycleMin5, -1, 2, "klinepreiod_min5"},
    {kCycleMin15, -1, 3, "klinepreiod_min15"},
    {kCycleMin30, -1, 4, "klinepreiod_min30"},
    {kCycleMin60, -1, 5, "klinepreiod_min60"},
    {kCycleMin120, -1, 6, "klinepreiod_min120"},
    {kCycleMin180, -1, 7, "klinepreiod_min180"},
    {kCycleMin240, -1, 8, "klinepreiod_min240"},
};

// The numbers are EmKlineCycle codes written out, so a change to that enum has to be repeated
// here. 17 is kCycleKline, which ShowCurrentWnd resolves before it steps.
const std::map<std::string, int>& MenuPeriods() {
  static const std::map<std::string, int> table = {
      {"menuitem_analyze_timeShare", 0},     {"menuitem_analyze_kline", 17},     {"menuitem_analyze_1Min", 8},
      {"menuitem_analyze_3Min", 9},          {"menuitem_analyze_5Min", 10},      {"menuitem_analyze_15Min", 11},
      {"menuitem_analyze_30Min", 12},        {"menuitem_analyze_60Min", 13},     {"menuitem_analyze_120Min", 14},
      {"menuitem_analyze_180Min", 15},       {"menuitem_analyze_240Min", 16},    {"menuitem_analyze_klineDay", 2},
      {"menuitem_analyze_klineWeek", 3},     {"menuitem_analyze_klineMonth", 4}, {"menuitem_analyze_klineSesaon", 5},
      {"menuitem_analyze_klineHalfYear", 6}, {"menuitem_analyze_klineYear", 7},
  };
  return table;
}

// The page's own time-share window.
class MinLineChart : public ITimeShareChart {
 public:
  // A failed creation leaves no window handle, which the page skips.
  MinLineChart(CWnd* parent, UINT id) { wnd_.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 0, 0), parent, id); }
  // Not null even after a failed creation, so callers have to look at the window handle, as
  // HasMinLine does.
  CWnd* Window() override { return &wnd_; }
  void ShowMinLine(const std::string& contract, int period) override { wnd_.ShowMinLine(contract, period); }
  void HideCrossHair() override {
    if (wnd_.GetSafeHwnd() != nullptr) wnd_.HideCrossHair();
  }
  void OnArrowKey(MSG* msg) override { wnd_.OnArrowKey(msg); }
  void SwitchContractByWheel(int direction) override { wnd_.SwitchContractByWheel(direction); }

 private:
  CQuoteMinLineWnd wnd_;
};

std::unique_ptr<ITimeShareChart> MakeMinLineChart(CWnd* parent, UINT id) {
  return std::make_unique<MinLineChart>(parent, id);
}

// A local static returned by reference: it is built on first use, whatever the order of static
// initialisation, and SetTimeShareFactory can assign to it.
CKLineMainWnd::TimeShareFactory& Factory() {
  static CKLineMainWnd::TimeShareFactory factory = MakeMinLineChart;
  return factory;
}

// Relies on the minute codes being one unbroken run, 8 to 16; 17 lies just outside.
bool IsMinutePeriod(int code) { return code >= kCycleMin1 && code <= kCycleMin240; }

}  // namespace

// The result points into a static table, so it stays valid and is not freed; -1, the period before
// the first step, gives null.
const KlineCycleEntry* FindKlineCycle(int code) {
  for (const KlineCycleEntry& entry : kCycles) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

std::string SetStrPreiodFromInt(int code) {
  const KlineCycleEntry* entry = FindKlineCycle(code);
  return entry != nullptr ? entry->storedText : "";
}

BEGIN_MESSAGE_MAP(CKLineMainWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
  ON_WM_MOUSEWHEEL()
  ON_MESSAGE(WM_CUSTOMTAB_CLICK, &CKLineMainWnd::OnTabClick)
  ON_MESSAGE(WM_ZTBUTTON_UP, &CKLineMainWnd::OnButtonUp)
  ON_MESSAGE(WM_STEP_MANAGER, &CKLineMainWnd::OnStepManager)
  ON_MESSAGE(kIgnoredMessage, &CKLineMainWnd::OnIgnored)
END_MESSAGE_MAP()

void CKLineMainWnd::SetTimeShareFactory(TimeShareFactory factory) {
  Factory() = factory ? std::move(factory) : TimeShareFactory(MakeMinLineChart);
}

CKLineMainWnd::CKLineMainWnd(std::string contract) : m_strContract(std::move(contract)) {}

CKLineMainWnd::~CKLineMainWnd() = default;

bool CKLineMainWnd::HasKLine() const { return m_pKLineWnd != nullptr && m_pKLineWnd->GetSafeHwnd() != nullptr; }

// Three tests because a replaced factory may return no chart, a chart may have no window, and a
// window may have failed to get a handle.
bool CKLineMainWnd::HasMinLine() const {
  return m_pMinLine != nullptr && m_pMinLine->Window() != nullptr && m_pMinLine->Window()->GetSafeHwnd() != nullptr;
}

// ---- Creation, layout, painting, destruction -------------------------------------------

int CKLineMainWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetWindowText(L"CKLineMainWnd");
  AfxGetStepManager().AddHwnd(m_hWnd);

  m_pKLineWnd = std::make_unique<CKLineWnd>();
  if (!m_pKLineWnd->Create(nullptr, L"", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, m_nNextChildId++)) {
    // Without its window the K-line object is dropped and the page goes on; HasKLine then reports
    // false.
    m_pKLineWnd.reset();
  }
  const UINT minId = static_cast<UINT>(m_nNextChildId++);
  if (Factory()) m_pMinLine = Factory()(this, minId);

  m_pTabs = std::make_unique<CSSCustomTab>(this);
  m_pTabs->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, m_nNextChildId++);
  m_pTabs->SetTabWidth(40);
  m_pTabs->SetTabGap(4);
  // The order is that of codes 0 to 7: a clicked tab's position is used directly as its period
  // code.
  for (const wchar_t* tab : {L"分时", L"两日", L"日K", L"周K", L"月K", L"季度", L"半年", L"年K"})
    m_pTabs->AddTab(tab, 1, 1);
  // Comes back as the lParam of WM_CUSTOMTAB_CLICK, where OnTabClick compares it.
  m_pTabs->SetIndex(kTabIndex);
  m_pTabs->SetCurrentItem(0);
  m_pTabs->SetTabTextFont(5);
  m_pTabs->setBackgroundClr(GetColorBg8());
  m_pTabs->SetNormalClr(GetColorBg8());
  m_pTabs->SetHorverClr(GetColorVol1());
  m_pTabs->SetClickClr(GetColorVol2());
  m_pTabs->SetTextNormalClr(GetColorT1());
  m_pTabs->SetTextClickClr(GetColorT6());

  ZtCfg cfg;
  // The fixed indexes below count on four images from each of these entries: 0 to 3, 4 to 7 and 8
  // to 11, the last four being the F10 button's. The two added afterwards are then 12 and 13, for
  // the minute button. Adding or reordering an entry shifts them all.
  for (int entry : {3, 5, 15}) AppendIconStates(m_vecImages, cfg.GetZtNewImgIcon(entry));
  TZtImgInfoNew images;
  cfg.GetZtNewImg(images);
  m_vecImages.emplace_back(images.btnicon.btn_list);
  m_vecImages.emplace_back(images.btnicon.btn_press);

  m_pF10Btn = std::make_unique<CZTButton>();
  m_pF10Btn->CreateEx(WS_CHILD | WS_VISIBLE, this, static_cast<UINT>(m_nNextChildId++));
  m_pF10Btn->SetImageList(m_vecImages[8], m_vecImages[9], m_vecImages[10], m_vecImages[11]);
  m_pF10Btn->SetBackColor(cfg.GetColor("bg1"));
  m_pF10Btn->SetIndex(kF10Index);

  m_pMinuteBtn = std::make_unique<CZTButton>();
  m_pMinuteBtn->CreateEx(WS_CHILD | WS_VISIBLE, this, static_cast<UINT>(m_nNextChildId++));
  m_pMinuteBtn->SetButtonText(L"分钟");
  m_pMinuteBtn->SetIconImg(m_vecImages[12], 1, 18, 0, m_vecImages[13]);
  m_pMinuteBtn->SetPureButton(1, GetColorBg8(), GetColorVol1(), GetColorVol2(), RGB(0xCC, 0xCC, 0xCC));
  m_pMinuteBtn->SetPureTextColor(GetColorT1(), static_cast<COLORREF>(-1), RGB(0xFF, 0xFF, 0xFF), GetColorT6());
  m_pMinuteBtn->SetBackColor(cfg.GetColor("bg1"));
  m_pMinuteBtn->SetIndex(kMinuteIndex);
  m_pMinuteBtn->SetBtnTextFont(5);

  // Done last, when the controls that a command may touch exist. The lambda holds a plain this, so
  // the registration must not outlive the page; the result is kept so that OnDestroy unregisters
  // only what was registered here.
  m_bRegistered = CCmdCenter::getInstance()->Register(
      kBusTarget, [this](std::string target, std::string params) { return GetMessageFromCenter(target, params); });
  return 0;
}

void CKLineMainWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  CRect client;
  GetClientRect(&client);
  CRect inner = client;
  inner.DeflateRect(1, 1);
  if (m_pF10Btn != nullptr && m_pF10Btn->GetSafeHwnd() != nullptr) {
    m_rcF10 = CRect(inner.right - 40, client.top + 10, inner.right - 10, client.top + 28);
    m_pF10Btn->MoveWindow(&m_rcF10);
  }
  // The tabs are placed before the charts and the minute button, which are both measured from
  // m_rcTabs. In an 800 by 600 client area inner is 1 to 799 by 1 to 599, the tabs run from y 10
  // to 30 and the charts from y 39 to 599.
  if (m_pTabs != nullptr && m_pTabs->GetSafeHwnd() != nullptr) {
    m_rcTabs = CRect(inner.left + 10, inner.top + 9, inner.left + 10 + m_pTabs->GetAllTabWidth(), inner.top + 29);
    m_pTabs->MoveWindow(&m_rcTabs);
  }
  const CRect charts(inner.left, m_rcTabs.bottom + 9, inner.right, inner.bottom);
  if (HasKLine()) {
    m_rcKLine = charts;
    m_pKLineWnd->MoveWindow(&m_rcKLine);
  }
  if (HasMinLine()) {
    m_rcMinLine = charts;
    m_pMinLine->Window()->MoveWindow(&m_rcMinLine);
  }
  if (m_pMinuteBtn != nullptr && m_pMinuteBtn->GetSafeHwnd() != nullptr) {
    m_pMinuteBtn->MoveWindow(m_rcTabs.right + 4, inner.top + 9, 55, 20);
  }
  Invalidate();
}

void CKLineMainWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The whole area gets the line colour first; the second fill then leaves only the edges showing.
  dc.FillSolidRect(&client, ZtCfg().GetColor("L1"));
  // A 1-pixel line on the left, top and bottom edges only.
  CRect inside = client;
  inside.left += 1;
  inside.top += 1;
  inside.bottom -= 1;
  dc.FillSolidRect(&inside, GetColorBg8());
}

void CKLineMainWnd::OnDestroy() {
  // The bus must not call a page that is gone.
  if (m_bRegistered) CCmdCenter::getInstance()->UnRegister(kBusTarget);
  m_bRegistered = false;
  if (HasMinLine()) {
    m_pMinLine->Window()->ShowWindow(SW_HIDE);
    m_pMinLine->Window()->DestroyWindow();
  }
  // Outside the test above, so a chart object that never got a window is freed as well.
  m_pMinLine.reset();
  if (HasKLine()) {
    m_pKLineWnd->ShowWindow(SW_HIDE);
    m_pKLineWnd->DestroyWindow();
  }
  m_pKLineWnd.reset();
  if (m_pTabs != nullptr && m_pTabs->GetSafeHwnd() != nullptr) m_pTabs->DestroyWindow();
  m_pTabs.reset();
  for (CSkinImage& image : m_vecImages) image.Reset();
  // Walks the addresses of the two unique_ptrs, so that reset empties the members themselves.
  for (auto* button : {&m_pF10Btn, &m_pMinuteBtn}) {
    if (*button != nullptr && (*button)->GetSafeHwnd() != nullptr) (*button)->DestroyWindow();
    button->reset();
  }
  CWnd::OnDestroy();
}

// ---- Periods and steps -----------------------------------------------------------------

void CKLineMainWnd::ShowCurrentWnd(int code, int mode) {
  if (mode == 0) return;
  // Resolved first: the K-line code while a K-line is shown is its period.
  if (code == kCycleKline) code = m_nCurPeriod <= kCycleTwoDays ? kCycleDay : m_nCurPeriod;
  // With the week shown, code 17 has become 3 by now and mode 1 or 2 ends here; with a time-share
  // shown it has become 2 and steps to the day.
  if ((mode == 1 || mode == 2) && code == m_nCurPeriod) return;
  GoPeriodStep(code);
}

// Starts from a copy of the current step, so whatever is not set below, such as the contract,
// carries over. m_nCurPeriod is not changed here; ShowCurrentWindow does that when the step is
// shown.
void CKLineMainWnd::GoPeriodStep(int code) {
  if (code == kCycleKline) code = m_nCurPeriod <= kCycleTwoDays ? kCycleDay : m_nCurPeriod;
  if (m_nCurPeriod == kCycleTimeShare || m_nCurPeriod == kCycleTwoDays) HideMinCrossHair();
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  step.m_PageType = STEP_PAGE_CONTRACT_DETAILS;
  step.m_ContractDetailsSC.bIsKLineWnd = code == kCycleTimeShare || code == kCycleTwoDays ? FALSE : TRUE;
  step.m_ContractDetailsSC.emKlineCycle = code;
  // A contract named by the command shows its own chart, not the old one.
  if (!m_strStepContract.empty()) step.m_strContract = CString(m_strStepContract.c_str());
  // Used once: left in place, it would pull a later tab click back to this contract.
  m_strStepContract.clear();
  AfxGetStepManager().GoStep(step);
}

void CKLineMainWnd::SetCurrentInfo(const std::string& contract) {
  ZtGlobal* global = ZtGlobal::GetInstance();
  global->Set(zt::gkey::QuoteCurObjID, contract, true);
  // Codes may hold a point ("Au99.99.SGE"): the exchange follows the last.
  const size_t dot = contract.rfind('.');
  // Without a point only the full id is stored; the separate code and exchange keep their former
  // values.
  if (dot == std::string::npos) return;
  // For "Au99.99.SGE" dot is 7, which gives the code "Au99.99" and the exchange "SGE".
  global->Set(zt::gkey::QuoteCurObj, contract.substr(0, dot), true);
  global->Set(zt::gkey::QuoteCurKlineExchangeID, contract.substr(dot + 1), true);
}

void CKLineMainWnd::SetCurrentPreiod() {
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurKlinePreiod, SetStrPreiodFromInt(m_nCurPeriod), true);
}

void CKLineMainWnd::ShowCurrentF10() {
  // Only the page type changes, so the contract and the period stay in the step.
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  step.m_PageType = STEP_PAGE_F10;
  AfxGetStepManager().GoStep(step);
}

// The message serves as a signal only: its parameters are ignored and the step is read from the
// manager.
LRESULT CKLineMainWnd::OnStepManager(WPARAM, LPARAM) {
  RefreshWindow();
  return 0;
}

void CKLineMainWnd::RefreshWindow() {
  const STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  // Steps to other pages leave the charts, the period and the stored values as they are.
  if (step.m_PageType != STEP_PAGE_CONTRACT_DETAILS) return;
  // Trailing null characters are stripped below, since a std::string counts them and would differ
  // from the same contract without them.
  std::string contract = ZtCfg::UNICODEtoGBK(std::wstring(step.m_strContract.GetString()));
  while (!contract.empty() && contract.back() == '\0') contract.pop_back();
  int period = step.m_ContractDetailsSC.emKlineCycle;
  // The K-line flag wins over a period of 0, which would otherwise open the time-share chart.
  if (step.m_ContractDetailsSC.bIsKLineWnd && period == kCycleTimeShare) period = kCycleDay;
  SetMinuteLook(IsMinutePeriod(period));
  ShowCurrentWindow(period, contract);
}

void CKLineMainWnd::SetMinuteLook(bool selected) {
  if (m_pMinuteBtn == nullptr || m_pMinuteBtn->GetSafeHwnd() == nullptr) return;
  if (selected) {
    // No tab stands for a minute period, so the selection is cleared. The other branch leaves the
    // tabs alone, because ShowCurrentWindow selects the right one.
    if (m_pTabs != nullptr) m_pTabs->SetCurrentItem(-1);
    m_pMinuteBtn->SetBtnCheckedStatus(GetColorMinPreiodBtn(), GetColorMinPreiodBtn(), GetColorT6(), GetColorT6(),
                                      m_vecImages[13]);
  } else {
    m_pMinuteBtn->SetBtnCheckedStatus(GetColorBg8(), GetColorVol1(), GetColorT1(), static_cast<COLORREF>(-1),
                                      m_vecImages[12]);
  }
}

void CKLineMainWnd::ShowCurrentWindow(int period, const std::string& contract) {
  // Not a period of its own: only the right-hand column follows the contract, while the chart and
  // m_nCurPeriod stay.
  if (period == kCycleKline) {
    SendChartCommand("rightinfoWnd", {{"Obj", contract}});
    return;
  }
  const KlineCycleEntry* entry = FindKlineCycle(period);
  // The null test matters for negative codes too, which would pass the comparison. Below, the
  // period serves as the tab index as well, 0 or 1.
  if (entry != nullptr && period <= kCycleTwoDays) {
    if (HasMinLine()) {
      if (m_pTabs != nullptr) m_pTabs->SetCurrentItem(period);
      m_pMinLine->ShowMinLine(contract, period);
      HideKLineCrossHair();
      if (HasKLine()) m_pKLineWnd->ShowWindow(SW_HIDE);
      m_pMinLine->Window()->ShowWindow(SW_SHOW);
      m_pMinLine->Window()->SetFocus();
    }
  } else if (entry != nullptr && HasKLine()) {
    if (m_pTabs != nullptr) m_pTabs->SetCurrentItem(entry->tab);
    // Shown first, so the window that takes the series is visible to draw it.
    if (m_nCurPeriod <= kCycleTwoDays) {
      // m_nCurPeriod still holds the previous period here. Between two K-line periods the window
      // is already visible and needs no swap; the initial -1 counts as a time-share, so a new page
      // shows its K-line window too.
      if (HasMinLine()) m_pMinLine->Window()->ShowWindow(SW_HIDE);
      m_pKLineWnd->ShowWindow(SW_SHOW);
    }
    // The chart takes the wire period, not the page's code: the week, code 3, is asked for as 10.
    m_pKLineWnd->ShowContract(entry->wirePeriod, contract);
    m_pKLineWnd->SetFocus();
  }
  SendChartCommand("rightinfoWnd", {{"Obj", contract}});
  // Assigned only after the swap above has used the old value, and before SetCurrentPreiod, which
  // stores the text of this member. A missing chart does not prevent it.
  m_nCurPeriod = period;
  SetCurrentPreiod();
  SendChartCommand("tracecrossinfoDlg", {{"Status", ""}});
}

// ---- Command bus -----------------------------------------------------------------------

bool CKLineMainWnd::GetMessageFromCenter(std::string target, std::string params) {
  if (target != kBusTarget) return false;
  // Taken afresh for each command, so one that names no contract works with the one in the global
  // store.
  m_strContract = ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObjID);
  CUrlParameter url(params, false, false);
  std::string value;
  if (url.GetString("NextWnd", value)) {
    if (value != "klineWnd") return false;
    // The page moves to the day chart first, unless it is there already; then the command, with
    // "Wnd" set, is passed on to the K-line window's own target.
    ShowCurrentWnd(kCycleDay, 2);
    url.SetParseFunc({}, {});
    url.SetString("Wnd", "klineWnd");
    CCmdCenter::getInstance()->SendCmdToWnd("klineWnd?" + url.GetUrlParameter());
    return true;
  }
  std::string command;
  const bool hasMenu = url.GetString("MenuItemCall", command);
  if (std::string obj; url.GetString("Obj", obj) && !obj.empty()) {
    m_strContract = obj;
    m_strStepContract = obj;
    SetCurrentInfo(obj);
    // A contract alone opens its time-share chart. Mode 3 steps even when that period is already
    // shown, because the contract may be another. With a menu item, the contract waits for that
    // item's period.
    if (!hasMenu) {
      ShowCurrentWnd(kCycleTimeShare, 3);
      return true;
    }
  }
  if (!hasMenu) return false;
  auto it = MenuPeriods().find(command);
  if (it == MenuPeriods().end()) {
    // No step follows an unknown item, so the waiting contract must not reach a later one.
    m_strStepContract.clear();
    return false;
  }
  // "DefaultObjValue" is a placeholder and leaves the contract as it is; any other value replaces
  // one given by "Obj".
  if (std::string obj; url.GetString("ObjParam", obj) && obj != "DefaultObjValue") {
    m_strContract = obj;
    m_strStepContract = obj;
    SetCurrentInfo(obj);
  }
  ShowCurrentWnd(it->second, 2);
  // Mode 2 takes no step for the current period, and then GoPeriodStep has not used up the waiting
  // contract.
  m_strStepContract.clear();
  return true;
}

// ---- User input ------------------------------------------------------------------------

LRESULT CKLineMainWnd::OnTabClick(WPARAM wParam, LPARAM lParam) {
  const int tab = static_cast<int>(wParam);
  // The index tells this tab control's clicks from others; a click on the tab of the current
  // period takes no step.
  if (lParam == kTabIndex && tab != m_nCurPeriod) GoPeriodStep(tab);
  return 0;
}

LRESULT CKLineMainWnd::OnButtonUp(WPARAM, LPARAM lParam) {
  if (lParam == kF10Index) {
    ShowCurrentF10();
  } else if (lParam == kMinuteIndex) {
    OpenMinuteMenu();
  }
  return 0;
}

void CKLineMainWnd::OpenMinuteMenu() {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  for (const ztwnd_tables::PeriodEntry& row : ztwnd_tables::MinutePeriodMenu) {
    // The period code doubles as the menu id, so the chosen command can go straight to
    // GoPeriodStep. A code of 0 could not be told from a dismissed menu.
    menu.AppendMenu(MF_STRING | (row.code == m_nCurPeriod ? MF_CHECKED : 0), static_cast<UINT_PTR>(row.code),
                    row.caption);
  }
  CRect button;
  // Screen coordinates, which TrackPopupMenu expects; the menu opens at the button's lower left
  // corner.
  m_pMinuteBtn->GetWindowRect(&button);
  const int command = static_cast<int>(menu.TrackPopupMenu(0x102, button.left, button.bottom, this));
  menu.DestroyMenu();
  if (command != 0 && command != m_nCurPeriod) GoPeriodStep(command);
}

BOOL CKLineMainWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    switch (msg->wParam) {
      case VK_RETURN:
      // TRUE ends the message here, so the focused child sees none of these four keys.
      case VK_F5: SetCurrentWndByKey(); return TRUE;
      case VK_LEFT:
      case VK_RIGHT:
        if (m_pMinLine != nullptr) m_pMinLine->OnArrowKey(msg);
        return TRUE;
      default: break;
    }
  }
  return CWnd::PreTranslateMessage(msg);
}

void CKLineMainWnd::SetCurrentWndByKey() {
  SetMinuteLook(false);
  // A toggle without memory: from the week it goes to the time-share, and the next press goes to
  // the day, not back to the week.
  if (m_nCurPeriod > kCycleTwoDays) {
    GoPeriodStep(kCycleTimeShare);
    HideKLineCrossHair();
    return;
  }
  HideMinCrossHair();
  GoPeriodStep(kCycleDay);
  HideMinCrossHair();
}

BOOL CKLineMainWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // -1 means no step has been shown yet, so there is no chart to switch. Only the sign of delta
  // counts: -120 and -240 both give direction 2, one contract onward.
  if (delta != 0 && m_nCurPeriod != -1) {
    const int direction = delta > 0 ? 1 : 2;
    if (m_nCurPeriod <= kCycleTwoDays) {
      if (m_pMinLine != nullptr) m_pMinLine->SwitchContractByWheel(direction);
    } else if (HasKLine()) {
      m_pKLineWnd->SwitchContract(direction);
    }
  }
  return CWnd::OnMouseWheel(flags, delta, point);
}

void CKLineMainWnd::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  if (show) {
    SetFocus();
  } else {
    // Both are hidden whichever chart is in front; each call copes with a missing chart.
    HideMinCrossHair();
    HideKLineCrossHair();
  }
}

void CKLineMainWnd::HideMinCrossHair() {
  // Needs no handle test here, as MinLineChart makes its own; the K-line window below is tested by
  // HasKLine.
  if (m_pMinLine != nullptr) m_pMinLine->HideCrossHair();
}

void CKLineMainWnd::HideKLineCrossHair() {
  if (HasKLine()) m_pKLineWnd->HideCrossHair();
}

LRESULT CKLineMainWnd::OnIgnored(WPARAM, LPARAM) { return 0; }
