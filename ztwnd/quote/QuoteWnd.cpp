/*
 * Turns incoming quote records into named calculator values and keeps three child buttons in step
 * with the current contract. Each record setter takes the calculator from GetCalculator, fills it
 * and ends in Publish, which hands it back and repaints; SetDyna and SetMmp also run the script in
 * between. The icon buttons follow m_strCurObj: a click only passes a request on, and the
 * callbacks later reread the state and swap the images. The buttons live from OnCreate to
 * OnDestroy, so the code that refreshes them allows for null.
 */
#include "ztwnd/quote/QuoteWnd.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/framework/store/Warner.h"
#include "ztwnd/quote/ZXPZ.h"

namespace {

constexpr int kStatusFont = 5;
// Light enough to read on the dark panel.
constexpr COLORREF kStatusText = 0xA0938A;
constexpr COLORREF kButtonDefault = static_cast<COLORREF>(-1);

const std::vector<std::string> kDynaOutputs = {"Change", "ChangeRatio", "Amplitude", "AveragePrice"};
const std::vector<std::string> kMmpOutputs = {"CommitteePoor", "CommitteeRatio"};

std::string QuoteScript() { return ZtCfg().GetCfgDirectory() + "skin/modules/lua/quote.lua"; }

// The four states of each icon, in the order given.
std::vector<CSkinImage> IconImages(std::initializer_list<int> icons) {
  std::vector<CSkinImage> images;
  ZtCfg cfg;
  for (int icon : icons) AppendIconStates(images, cfg.GetZtNewImgIcon(icon));
  return images;
}

void ShowImages(CZTButton* button, const std::vector<CSkinImage>& images, size_t group) {
  // Group n uses images n * 4 to n * 4 + 3, so group 2 starts at index 8 and needs a vector of 12.
  // A null button or too short a vector changes nothing, which covers calls before OnCreate and
  // after OnDestroy.
  if (button == nullptr || images.size() < (group + 1) * 4) return;
  const size_t i = group * 4;
  button->SetImageList(images[i], images[i + 1], images[i + 2], images[i + 3]);
}

// One book side, level 1 up: the levels given, the rest forgotten so that
// they show as missing rather than as an older book's.
template <typename T, typename Set>
void SetLevels(lua_calculator& calc, const char* name, const std::vector<T>& values, Set set) {
  // With three values for BuyPrice, BuyPrice1 to BuyPrice3 are set and BuyPrice4 and BuyPrice5
  // removed; entries past the fifth are ignored.
  for (int level = 0; level < CQuoteWnd::kBookLevels; ++level) {
    const std::string var = name + std::to_string(level + 1);
    if (static_cast<size_t>(level) < values.size()) {
      (calc.*set)(var, values[static_cast<size_t>(level)]);
    } else {
      calc.Remove(var);
    }
  }
}

}  // namespace

IMPLEMENT_DYNAMIC(CQuoteWnd, CInfoItem)

BEGIN_MESSAGE_MAP(CQuoteWnd, CInfoItem)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CQuoteWnd::OnSswmSsbuttonexButtondown)
END_MESSAGE_MAP()

BEGIN_ZT_MSGMAP(CQuoteWnd, CZtCmdTarget)
  ON_ZT_MSG(ZTM_WARNINGS_UPDATED, &CQuoteWnd::CallBackWarn)
END_ZT_MSGMAP()

CQuoteWnd::CQuoteWnd(int dataType) : m_vecZXPZImages(IconImages({21, 20})), m_vecWarnImages(IconImages({18, 17, 19})) {
  m_nDataType = dataType;
  m_clrBack = ZtCfg().GetColor("bg1");
}

CQuoteWnd::~CQuoteWnd() {
  // Covers an object that goes away without OnDestroy. The registered lambda holds this, so it
  // must not outlive the object; -1 means there is no registration.
  if (m_nZXPZReg >= 0) CZXPZ::getInstance()->Cancel(m_nZXPZReg);
}

int CQuoteWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CInfoItem::OnCreate(cs) == -1) return -1;
  m_pZXPZBtn = std::make_unique<CZTButton>();
  m_pWarnBtn = std::make_unique<CZTButton>();
  m_pStatusBtn = std::make_unique<CZTButton>();
  const std::pair<CZTButton*, UINT> buttons[] = {
      {m_pZXPZBtn.get(), kZXPZBtnId}, {m_pWarnBtn.get(), kWarnBtnId}, {m_pStatusBtn.get(), kStatusBtnId}};
  for (const auto& [button, id] : buttons) {
    button->CreateEx(WS_CHILD | WS_VISIBLE, this, id);
    button->SetBackColor(m_clrBack);
  }
  m_pStatusBtn->SetBtnTextFont(kStatusFont);
  m_pStatusBtn->SetPureTextColor(kStatusText, kButtonDefault, kButtonDefault, kStatusText);
  RefreshZXPZButton();
  RefreshWarnButton();
  // Registered last, once the buttons exist and show their first state. The id is kept because
  // Cancel needs it.
  m_nZXPZReg = CZXPZ::getInstance()->Register([this](unsigned id, long data) { ZXPZCallback(id, data); });
  return 0;
}

void CQuoteWnd::OnSize(UINT type, int cx, int cy) {
  CInfoItem::OnSize(type, cx, cy);
  CRect rc;
  GetClientRect(&rc);
  // Both icon buttons are 20 by 20 and hang on the right edge: in a client area 300 wide they span
  // 245 to 265 and 268 to 288, a gap of 3. The status text keeps its 200 by 20 at the left.
  m_rcZXPZBtn = CRect(rc.right - 55, rc.top + 7, rc.right - 35, rc.top + 27);
  m_rcWarnBtn = CRect(rc.right - 32, rc.top + 7, rc.right - 12, rc.top + 27);
  m_rcStatusBtn = CRect(rc.left + 8, rc.top + 30, rc.left + 208, rc.top + 50);
  if (m_pZXPZBtn && m_pZXPZBtn->m_hWnd) m_pZXPZBtn->MoveWindow(&m_rcZXPZBtn);
  if (m_pWarnBtn && m_pWarnBtn->m_hWnd) m_pWarnBtn->MoveWindow(&m_rcWarnBtn);
  if (m_pStatusBtn && m_pStatusBtn->m_hWnd) m_pStatusBtn->MoveWindow(&m_rcStatusBtn);
}

void CQuoteWnd::OnDestroy() {
  // The callback goes first, so no change report reaches buttons being destroyed. Setting the id
  // to -1 keeps the destructor from cancelling a second time.
  if (m_nZXPZReg >= 0) CZXPZ::getInstance()->Cancel(m_nZXPZReg);
  m_nZXPZReg = -1;
  for (std::unique_ptr<CZTButton>* button : {&m_pZXPZBtn, &m_pWarnBtn, &m_pStatusBtn}) {
    if (*button && (*button)->m_hWnd) (*button)->DestroyWindow();
    button->reset();
  }
  m_vecZXPZImages.clear();
  m_vecWarnImages.clear();
  CInfoItem::OnDestroy();
}

// ---- Values ----------------------------------------------------------------------------

void CQuoteWnd::Publish(std::shared_ptr<lua_calculator> calc) {
  SetCalculator(std::move(calc));
  // The setters also work before the window exists: the values are stored and the repaint is
  // skipped.
  if (m_hWnd) InvalidateRect(nullptr, TRUE);
}

void CQuoteWnd::SetStatic(const tagIVStatic& info) {
  std::shared_ptr<lua_calculator> calc = GetCalculator();
  calc->SetString("Obj", info.strObj);
  calc->SetString("InstrumentID", info.strCode);
  calc->SetString("InstrumentName", info.strName);
  calc->SetDouble("PreSettlementPrice", info.dPreSettle);
  calc->SetDouble("PreClosePrice", info.dPreClose);
  SetLimitPrices(*calc, info.dUpperLimit, info.dLowerLimit);
  Publish(std::move(calc));
}

void CQuoteWnd::SetDyna(const tagIVDyna& dyna) {
  std::shared_ptr<lua_calculator> calc = GetCalculator();
  calc->SetDouble("OpenPrice", dyna.dOpen);
  calc->SetDouble("HighestPrice", dyna.dHigh);
  calc->SetDouble("LowestPrice", dyna.dLow);
  calc->SetDouble("LastPrice", dyna.dLast);
  calc->SetInt64("Volume", dyna.nVolume);
  calc->SetDouble("Amount", dyna.dAmount);
  // Runs after the inputs are set, so that the derived values belong to this snapshot.
  calc->RunFile(QuoteScript(), kDynaOutputs);
  Publish(std::move(calc));
}

void CQuoteWnd::SetTick(const tagIVTick& tick) {
  std::shared_ptr<lua_calculator> calc = GetCalculator();
  calc->SetInt64("NowVolume", tick.nVolume);
  Publish(std::move(calc));
}

void CQuoteWnd::SetMmp(const tagIVMmp& mmp) {
  std::shared_ptr<lua_calculator> calc = GetCalculator();
  SetLevels(*calc, "BuyPrice", mmp.vecBuyPrice, &lua_calculator::SetDouble);
  SetLevels(*calc, "BuyVolume", mmp.vecBuyVolume, &lua_calculator::SetInt64);
  SetLevels(*calc, "SellPrice", mmp.vecSellPrice, &lua_calculator::SetDouble);
  SetLevels(*calc, "SellVolume", mmp.vecSellVolume, &lua_calculator::SetInt64);
  calc->RunFile(QuoteScript(), kMmpOutputs);
  Publish(std::move(calc));
}

// ---- Buttons ---------------------------------------------------------------------------

void CQuoteWnd::SetCurObjID(const std::string& obj) {
  m_strCurObj = obj;
  RefreshZXPZButton();
  RefreshWarnButton();
}

void CQuoteWnd::SetTradeStatus(const std::string& status) {
  if (!m_pStatusBtn) return;
  m_pStatusBtn->SetButtonText(CString(ZtCfg::GBKtoUNICODE(status).c_str()));
  if (m_pStatusBtn->m_hWnd) m_pStatusBtn->Invalidate();
}

void CQuoteWnd::RefreshZXPZButton() {
  m_bShowsZXPZ = CZXPZ::getInstance()->IsZXPZ(m_strCurObj);
  ShowImages(m_pZXPZBtn.get(), m_vecZXPZImages, m_bShowsZXPZ ? 0 : 1);
}

void CQuoteWnd::RefreshWarnButton() {
  const CDataStorage::WarningMap& warnings = CDataStorage::GetInstance()->GetWarnInfosMap();
  const auto it = warnings.find(m_strCurObj);
  // No entry and an entry with a null pointer both count as no warning.
  if (it == warnings.end() || !it->second) {
    m_emWarn = kWarnNone;
  } else {
    m_emWarn = it->second->bActive ? kWarnOn : kWarnOff;
  }
  // The states start at 1, so slot 0 is only filler. kWarnOn is 2 and picks group 0, images 0 to
  // 3, which are icon 18 because the constructor loads 18, 17, 19.
  static constexpr size_t kGroupOf[] = {0, 1, 0, 2};  // images of icon 17, 18, 19 by state
  ShowImages(m_pWarnBtn.get(), m_vecWarnImages, kGroupOf[m_emWarn]);
}

bool CQuoteWnd::CallBackWarn(int) {
  RefreshWarnButton();
  return true;
}

void CQuoteWnd::ZXPZCallback(unsigned, long) { RefreshZXPZButton(); }

LRESULT CQuoteWnd::OnSswmSsbuttonexButtondown(WPARAM, LPARAM lParam) {
  switch (static_cast<UINT>(lParam)) {
    // lParam carries the button's id. m_bShowsZXPZ is left alone here; ZXPZCallback rereads it
    // from the list.
    case kZXPZBtnId: CZXPZ::getInstance()->HandleZXPZ(m_strCurObj); break;
    case kWarnBtnId:
      // The button shows the new state when the store reports the change.
      if (m_emWarn == kWarnNone) {
        CWarner::AfxGetWarnManager()->ShowWarningSettingWnd(m_strCurObj);
      } else {
        // The second argument is true for an active warning and false for an inactive one, so a
        // click asks for the opposite state.
        CDataStorage::GetInstance()->WarningDisable(m_strCurObj, m_emWarn == kWarnOn);
      }
      break;
    default: break;
  }
  return 0;
}
