/*
 * Runs the order-entry panel of the trade window: it shows prices on three order buttons, works
 * out how many lots the funds allow, and sends open and close orders. Store updates and contract
 * changes rebuild the quote caches, from which UpdateButtonCaptions derives the button texts and
 * the prices in m_mapButtonPrices. A button press refreshes these, fills m_draft and
 * s_vecConfirmLines, then passes through OpenOrder or CloseOrder to SendOrder. The reply comes
 * back as a posted message to OnOrderAnswer, which reports the outcome and asks for refreshes. The
 * price edit's text doubles as the price mode, so caches must be rebuilt before captions, and
 * captions before an order reads its price.
 */
#include "ztwnd/trade/TabVeneerBar.h"

#include <cmath>
#include <cwchar>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "platform/mfc/Menu.h"
#include "platform/win/PostedPayload.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/ZtTradeClient.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/framework/tables/TradeTables.h"
#include "ztwnd/trade/OrderConfirmationBox.h"
#include "ztwnd/trade/TradeHelpers.h"
#include "ztwnd/trade/TradeRecords.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/TradeSysWnd.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// A red that reads on the box's white (pure red does not, at 4:1).
constexpr COLORREF kActionRed = RGB(204, 0, 0);

// Layout constants of the panel.
constexpr int kLeftMargin = 20, kTopMargin = 20, kFieldWidth = 128, kRowGap = 10;
constexpr int kLabelWidth = 40, kRowHeight = 23;
constexpr int kMaxLabelGap = 5, kMaxLabelWidth = 200, kMaxLabelHeight = 20, kButtonsGap = 20;

constexpr const char* kLockImage = "img0\\TradeLock\\lock.png";
constexpr const char* kUnlockImage = "img0\\TradeLock\\Unlock.png";
constexpr const char* kSightImage = "img0\\sight.png";

const wchar_t kNoPrice[] = L"当前无有效价格，无法下单";
const wchar_t kNoLots[] = L"委托手数必须大于0，请重新填写";
const wchar_t kFundsLoading[] = L"账户资金正在加载，请稍候再下单";

// The leading number of a text, 0 when it has none (a price-mode word).
double WToF(const CString& text) { return std::wcstod(text.GetString(), nullptr); }
// Parses in base 10 and stops at the first character that is no digit; a text with no leading
// number gives 0, which the order checks then refuse as too few lots.
int WToI(const CString& text) { return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)); }

// The code of an instrument id: the text before its last "." ("Au99.99.SGE").
std::string CodeOf(const std::string& instrumentId) {
  const size_t point = instrumentId.rfind('.');
  return point == std::string::npos ? instrumentId : instrumentId.substr(0, point);
}

// The reverse of CodeOf: appends the exchange to a bare code, giving the id by which the store's
// contract map is keyed. The combo and the caches work with bare codes, so a store lookup starts
// here.
std::string InstrumentOf(const std::string& code) { return code + "." + GetExchangeId(code); }

// Returns a borrowed pointer that the store's map goes on owning, or null for an unknown id.
// Callers look the contract up again for each use instead of keeping the pointer.
const ztwnd_data::Contract* FindContract(const std::string& instrumentId) {
  const auto& contracts = CDataStorage::GetInstance()->GetContractsMap();
  auto it = contracts.find(instrumentId);
  return it == contracts.end() ? nullptr : it->second.get();
}

// Builds the format first, then applies it: 2 decimals give "%.2f", so 229.1 becomes "229.10". The
// doubled percent sign is what leaves a literal one in the built format.
CString FormatFixed(double value, int decimals) {
  CString format;
  format.Format(L"%%.%df", decimals);
  CString text;
  text.Format(format, value);
  return text;
}

// "229.10\n  开多" split into its two lines, the blanks of the second dropped.
void SplitCaption(const wchar_t* caption, CString& first, CString& second) {
  // The caption must contain a newline, because its position gives the length of the first line
  // and the start of the second.
  const wchar_t* newline = std::wcschr(caption, L'\n');
  first = CString(caption, static_cast<int>(newline - caption));
  second = newline + 1;
  second.TrimLeft();
}

// A linear search of the control table; an id without an entry yields an empty caption, not null,
// so the result can go straight into a CString.
const wchar_t* CaptionOf(int id) {
  for (const auto& entry : ztwnd_tables::TabVeneerControls) {
    if (entry.id == id) return entry.caption;
  }
  return L"";
}

// Shows the modal box and returns its DoModal result. A null okText leaves the box's own confirm
// text in place, and an owner handle that is no longer a window is replaced by no owner. The
// lambda only turns the box's four coordinates into the rectangle the painter expects.
int RunConfirmationBox(HWND owner, const wchar_t* title, const wchar_t* okText, ConfirmationPainter painter) {
  COrderConfirmationBox box(owner != nullptr && ::IsWindow(owner) ? CWnd::FromHandle(owner) : nullptr);
  box.SetTitleText(title);
  if (okText != nullptr) box.SetConfirmText(okText);
  box.SetContentPainter(
      [painter](CDC* dc, int left, int top, int right, int bottom) { painter(dc, CRect(left, top, right, bottom)); });
  return static_cast<int>(box.DoModal());
}

// Confirmations go through this pointer, so SetConfirmationRunner can put another function in the
// box's place without a change to the callers.
ConfirmationRunner g_confirmationRunner = &RunConfirmationBox;

int RunConfirmation(HWND owner, const wchar_t* title, const wchar_t* okText, ConfirmationPainter painter) {
  return g_confirmationRunner(owner, title, okText, painter);
}

}  // namespace

// A null runner restores the built-in box, so the pointer can be called without a check.
void SetConfirmationRunner(ConfirmationRunner runner) {
  g_confirmationRunner = runner != nullptr ? runner : &RunConfirmationBox;
}

const wchar_t CTabVeneerBar::kCounterpartyWord[] = L"对手价";
const wchar_t CTabVeneerBar::kQueueWord[] = L"排队价";
// Static, as is the font below, because the painters are plain functions without a panel pointer.
// OnButtonDown clears the lines and the order methods append to them, so they describe the latest
// press only and are shared between panels.
std::vector<CString> CTabVeneerBar::s_vecConfirmLines;
LOGFONTW CTabVeneerBar::s_lfConfirm{};

// ---- Lots checker ---------------------------------------------------------------

namespace {
bool IsDigitChar(UINT ch) { return ch >= L'0' && ch <= L'9'; }
}  // namespace

// Empty text is accepted so that the field can be cleared while typing; OpenOrder and CloseOrder
// later refuse it as 0 lots. Six characters cap the number at 999999.
int VeneerBarEditChecker::IsValidInput(CString& candidate, const CString&) {
  return candidate.GetLength() <= 6 && (candidate.IsEmpty() || IsUInteger(candidate));
}

int VeneerBarEditChecker::IsValidChar(UINT) { return FALSE; }

int VeneerBarEditChecker::IsAcceptChar(UINT ch) { return IsDigitChar(ch); }

// Accepts digits with at most one point, and no point at all when the contract has no decimals.
// With 2 decimals "229.10" passes, as 6 - 3 - 1 = 2 digits follow the point at index 3, while
// "229.105" has 3 and fails. Empty text and a trailing point pass too, since they are stages of
// typing a price.
int PriceEditChecker::IsValidInput(CString& candidate, const CString&) {
  if (candidate.GetLength() > kMaxChars) return FALSE;
  int point = -1;
  for (int i = 0; i < candidate.GetLength(); ++i) {
    const wchar_t c = candidate[i];
    if (c == L'.') {
      if (point >= 0 || m_nDecimals <= 0) return FALSE;
      point = i;
    } else if (!IsDigitChar(c)) {
      return FALSE;
    }
  }
  return point < 0 || candidate.GetLength() - point - 1 <= m_nDecimals;
}

// Here result holds the current text on entry and the accepted text on success; on refusal it
// stays unchanged. When the candidate fails and the current text is itself no valid price, a typed
// digit replaces the whole text: typing 5 over 对手价 gives "5". The same happens to a price left
// with more decimals than are now allowed. If the current text is valid, the extra character is
// just refused.
int PriceEditChecker::CheckInput(CString& result, const CString& candidate, UINT ch) {
  CString judged = candidate;
  if (IsValidInput(judged, result)) {
    result = judged;
    return TRUE;
  }
  CString current = result;
  if (IsDigitChar(ch) && !IsValidInput(current, CString())) {
    result = CString(static_cast<wchar_t>(ch));
    return TRUE;
  }
  return FALSE;
}

// The point is let through whatever the decimals are; IsValidInput decides whether the resulting
// text may hold one.
int PriceEditChecker::IsAcceptChar(UINT ch) { return IsDigitChar(ch) || ch == L'.'; }

// ---- Panel ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTabVeneerBar, CWnd)

BEGIN_MESSAGE_MAP(CTabVeneerBar, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CTabVeneerBar::OnButtonDown)
  ON_MESSAGE(WM_COMBOBOXEX_SELCHANGE, &CTabVeneerBar::OnComboSelChange)
  ON_MESSAGE(WM_SPINVALUE_CHANGED, &CTabVeneerBar::OnSpinValueChanged)
  ON_MESSAGE(WM_EDITEX_KEYUP, &CTabVeneerBar::OnEditKeyUp)
  ON_MESSAGE(WM_VENEER_UPDATE_BUTTONS, &CTabVeneerBar::OnUpdateButtons)
  ON_MESSAGE(WM_EDITEX_QUERYPASTE, &CTabVeneerBar::OnQueryPasteMsg)
  ON_MESSAGE(CTabVeneerBar::WM_VENEER_ORDER_ANSWER, &CTabVeneerBar::OnOrderAnswer)
END_MESSAGE_MAP()

BEGIN_ZT_MSGMAP(CTabVeneerBar, CZtCmdTarget)
  ON_ZT_MSG(ZTM_DYNA_UPDATED, &CTabVeneerBar::OnStoreUpdated)
  ON_ZT_MSG(ZTM_MMP_UPDATED, &CTabVeneerBar::OnStoreUpdated)
END_ZT_MSGMAP()

CTabVeneerBar::CTabVeneerBar() : m_clrBack(kWhite), m_clrLabel(ZtCfg().GetLightColor("T14")) {}

CTabVeneerBar::~CTabVeneerBar() = default;

CTabVeneerBtn* CTabVeneerBar::GetOrderButton(int id) const {
  switch (id) {
    case kOpenLong: return m_pOpenLong.get();
    case kOpenShort: return m_pOpenShort.get();
    case kClose: return m_pClose.get();
    default: return nullptr;
  }
}

// Creates the child controls with empty rectangles or none; OnSize places them. Window ids are
// simply counted up, while SetIndex gives each button and edit the constant by which the handlers
// tell them apart, so the creation order may change but the indexes must stay matched to their
// controls.
int CTabVeneerBar::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  s_lfConfirm = ZtCfg().GetFontStyle(2);
  const TTradeSkin& skin = TradeSkin;

  auto label = [this](std::unique_ptr<CZTButton>& button, int id, const LOGFONTW& font) {
    button = std::make_unique<CZTButton>();
    button->CreateEx(WS_CHILD | WS_VISIBLE, this, static_cast<UINT>(m_nNextId++));
    button->SetIndex(id);
    // The same colour goes into all four slots, here and in the text colours, so that a label
    // built from a button does not change its look like one.
    button->SetPureButton(TRUE, m_clrBack, m_clrBack, m_clrBack, m_clrBack);
    button->SetBackColor(m_clrBack);
    button->SetPureTextColor(m_clrLabel, m_clrLabel, m_clrLabel, m_clrLabel);
    button->SetFont(font);
    button->SetButtonText(CaptionOf(id));
  };
  label(m_pContractLabel, kContractLabel, skin.font1);
  label(m_pPriceLabel, kPriceLabel, skin.font1);
  label(m_pLotsLabel, kLotsLabel, skin.font1);

  auto orderButton = [this, &skin](std::unique_ptr<CTabVeneerBtn>& button, int id, int style) {
    button = std::make_unique<CTabVeneerBtn>();
    button->CreateEx(WS_CHILD | WS_VISIBLE, this, static_cast<UINT>(m_nNextId++));
    button->SetIndex(id);
    button->SetButtonStyle(style);
    button->SetBackColor(m_clrBack);
    button->EnableCustomDarw(TRUE);
    button->SetFont(skin.font1);
    // Both colours are white, so a disabled order button is not marked by its text colour.
    button->SetTextColors(kWhite, kWhite);
    CString first, second;
    SplitCaption(CaptionOf(id), first, second);
    button->SetTexts(first, second);
  };
  orderButton(m_pOpenLong, kOpenLong, 7);
  orderButton(m_pOpenShort, kOpenShort, 8);
  orderButton(m_pClose, kClose, 9);
  m_pClose->SetPureTextColor(kWhite, kWhite, kWhite, kWhite);
  // Closing needs a position, so the button starts disabled; UpdateButtonCaptions enables it when
  // the position table lists one for the contract.
  m_pClose->EnableButton(FALSE);

  auto imageButton = [this](std::unique_ptr<CZTButton>& button, int id, Gdiplus::Image* image) {
    button = std::make_unique<CZTButton>();
    button->CreateEx(WS_CHILD | WS_VISIBLE, this, static_cast<UINT>(m_nNextId++));
    button->SetIndex(id);
    button->SetBackColor(m_clrBack);
    button->SetImageList(image, image, image, image);
  };
  // The buttons receive raw image pointers, so these members have to outlive the buttons.
  // ToggleLock also needs both lock images at hand to swap them.
  m_pUnlockImage = CSkinImage(std::string(kUnlockImage));
  m_pLockImage = CSkinImage(std::string(kLockImage));
  m_pSightImage = CSkinImage(std::string(kSightImage));
  imageButton(m_pLockBtn, kLockBtn, m_pUnlockImage);
  imageButton(m_pPriceModeBtn, kPriceModeBtn, m_pSightImage);

  m_pCombo = std::make_unique<CComBoxEx>();
  m_pCombo->Create(CRect(0, 0, 0, 0), this, static_cast<UINT>(m_nNextId++));
  m_pCombo->SetFont(skin.font2);
  m_pCombo->SetFatherBackColor(m_clrBack);

  auto edit = [this](std::unique_ptr<CComEditEx>& box, int tag, LOGFONTW font, unsigned long kind) {
    box = std::make_unique<CComEditEx>();
    box->Create(WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this,
                static_cast<UINT>(m_nNextId++));
    box->SetIndex(tag);
    box->SetFont(font);
    box->SetExType(kind);
    box->SetFatherBackColor(m_clrBack);
  };
  edit(m_pPriceEdit, kPriceEdit, skin.font3, 512);
  m_pPriceEdit->SetDigit(2);
  // The pointer is kept beside the one given to the edit because the allowed decimals change with
  // the contract: OnContractChanged and SetPrice update both the edit's digits and this checker,
  // and the two must agree.
  m_pPriceChecker = new PriceEditChecker();
  m_pPriceEdit->SetInputChecker(m_pPriceChecker);
  edit(m_pLotsEdit, kLotsEdit, skin.font4, 1);
  m_pLotsEdit->SetInputChecker(new VeneerBarEditChecker());
  m_pLotsEdit->SetInputString(CaptionOf(kLotsEdit));

  m_pMaxLotsLabel = std::make_unique<CZTButton>();
  m_pMaxLotsLabel->CreateEx(WS_CHILD | WS_VISIBLE, this, static_cast<UINT>(m_nNextId++));
  m_pMaxLotsLabel->SetIndex(kMaxLotsLabel);
  m_pMaxLotsLabel->SetPureButton(TRUE, m_clrBack, m_clrBack, m_clrBack, m_clrBack);
  m_pMaxLotsLabel->SetBackColor(m_clrBack);
  m_pMaxLotsLabel->SetFont(skin.font1);
  m_pMaxLotsLabel->SetPureTextColor(m_clrLabel, m_clrLabel, m_clrLabel, m_clrLabel);

  // Per-order lot limits for three contracts, read once at creation; UpdateMaxLots picks one of
  // them by contract code.
  m_nAuMax = skin.AuTDMaxNumHand;
  m_nAgMax = skin.AgTDMaxNumHand;
  m_nmAuMax = skin.mAuTDMaxNumHand;

  // FillContracts only posts its selection change, so OnContractChanged runs after creation has
  // finished. The combo must be filled before the captions are built, because they look up the
  // quote by the combo's code.
  FillContracts();
  EnterPriceMode(kCounterpartyWord);
  UpdateButtonCaptions();
  return 0;
}

// Lays the rows out from top to bottom, each from the one above. With the client's top at 0 the
// rows start at 20, 53 and 86, the maximum-lots label at 114 and the order buttons at 154. Fields
// start 60 from the left, after the margin and the label.
void CTabVeneerBar::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  CRect client;
  GetClientRect(&client);
  const TTradeSkin& skin = TradeSkin;
  // Skips controls that do not exist or have no window, so a size message that comes before or
  // after their lifetime does no harm.
  auto place = [](CWnd* wnd, int x, int y, int w, int h) {
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->MoveWindow(x, y, w, h);
  };
  const int left = client.left + kLeftMargin;
  const int fieldLeft = left + kLabelWidth;
  const int row1 = client.top + kTopMargin;
  place(m_pContractLabel.get(), left, row1, kLabelWidth, kRowHeight);
  place(m_pCombo.get(), fieldLeft, row1, kFieldWidth, kRowHeight);
  const int lockLeft = fieldLeft + kFieldWidth + skin.IntervalLock;
  // Centres the lock image in its row, and the added 0.5 rounds to the nearest pixel: a height of
  // 16 in the 23-pixel row gives 3.5 + 0.5, an offset of 4.
  place(m_pLockBtn.get(), lockLeft, row1 + static_cast<int>((kRowHeight - skin.LockBtnHight) * 0.5 + 0.5),
        skin.LockBtnWidth, skin.LockBtnHight);
  const int row2 = row1 + kRowHeight + kRowGap;
  place(m_pPriceLabel.get(), left, row2, kLabelWidth, kRowHeight);
  place(m_pPriceEdit.get(), fieldLeft, row2, kFieldWidth, kRowHeight);
  place(m_pPriceModeBtn.get(), lockLeft - 2, row2 + 3, 18, 18);
  const int row3 = row2 + kRowHeight + kRowGap;
  place(m_pLotsLabel.get(), left, row3, kLabelWidth, kRowHeight);
  place(m_pLotsEdit.get(), fieldLeft, row3, kFieldWidth, kRowHeight);
  const int maxTop = row3 + kRowHeight + kMaxLabelGap;
  place(m_pMaxLotsLabel.get(), fieldLeft, maxTop, kMaxLabelWidth, kMaxLabelHeight);
  const int buttonsTop = maxTop + kMaxLabelHeight + kButtonsGap;
  const int w = skin.OpenBtnWidth, h = skin.OpenBtnHight, gap = skin.IntervalOpen;
  // Centres the three buttons and their two gaps as one block. For a client 400 wide, buttons of
  // 100 and gaps of 10, the left edges are 40, 150 and 260, which leaves 40 free on the right as
  // well.
  const int longLeft = (client.right - client.left - 3 * w - 2 * gap) / 2;
  place(m_pOpenLong.get(), longLeft, buttonsTop, w, h);
  place(m_pOpenShort.get(), longLeft + w + gap, buttonsTop, w, h);
  place(m_pClose.get(), longLeft + 2 * (w + gap), buttonsTop, w, h);
}

void CTabVeneerBar::OnPaint() {
  CPaintDC dc(this);
  XXXMS_MEMDC mem(&dc);
  CRect client;
  GetClientRect(&client);
  mem.FillSolidRect(client, m_clrBack);
}

// Claims the erase as done, since OnPaint fills the whole client area through a memory DC; erasing
// first would flicker.
BOOL CTabVeneerBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CTabVeneerBar::OnDestroy() {
  // Withdraws the reply callbacks before the window goes, so that answers to orders still under
  // way are not delivered for a panel that is being destroyed.
  if (CTradeApi* api = AfxGetTradeApi()) {
    for (std::uint64_t id : m_vecPendingOrders) api->DelCallback(id);
  }
  m_vecPendingOrders.clear();
  CWnd::OnDestroy();
  // Destroys the window before releasing the object. The reset pointers are also what the null
  // checks in UpdateButtonCaptions, ComboCode and others rely on if they are called afterwards.
  auto drop = [](auto& control) {
    if (control && control->GetSafeHwnd() != nullptr) control->DestroyWindow();
    control.reset();
  };
  drop(m_pContractLabel);
  drop(m_pPriceLabel);
  drop(m_pLotsLabel);
  drop(m_pOpenLong);
  drop(m_pOpenShort);
  drop(m_pClose);
  drop(m_pCombo);
  drop(m_pPriceEdit);
  drop(m_pLotsEdit);
  drop(m_pLockBtn);
  drop(m_pPriceModeBtn);
  drop(m_pMaxLotsLabel);
  // Released last, after the buttons that were given raw pointers to these images.
  for (CSkinImage* image : {&m_pSightImage, &m_pLockImage, &m_pUnlockImage}) image->Reset();
}

// ---- Contracts ------------------------------------------------------------------

CString CTabVeneerBar::ComboCode() const {
  // Empty when there is no combo, before creation or after destruction; callers treat an empty
  // code as no contract.
  if (!m_pCombo) return CString();
  return m_pCombo->GetDataValue(m_pCombo->GetCurSel());
}

// Rebuilds the list from the store's active contracts, with the bare code as both text and data.
// The last pick wins over the first entry, so a refill does not move the user to another contract.
// If that pick is no longer listed, or the list is empty, no change is posted and the panel's
// contract stays as it was.
void CTabVeneerBar::FillContracts() {
  if (!m_pCombo) return;
  m_pCombo->DelAllString();
  for (const std::string& id : CDataStorage::GetInstance()->GetActiveContractsVec()) {
    const CString code = AnsiToUnicode(CodeOf(id));
    m_pCombo->AddString(code, code);
  }
  bool selected = false;
  if (!m_lastPick.code.empty()) {
    selected = m_pCombo->SetCurSel(AnsiToUnicode(m_lastPick.code)) != FALSE;
  } else if (m_pCombo->GetCount() > 0) {
    m_pCombo->SetCurSel(0);
    selected = true;
  }
  if (selected) PostMessage(WM_COMBOBOXEX_SELCHANGE, static_cast<WPARAM>(m_pCombo->GetCurSel()), 0);
}

LRESULT CTabVeneerBar::OnComboSelChange(WPARAM wParam, LPARAM) {
  OnContractChanged(static_cast<int>(wParam));
  return 0;
}

void CTabVeneerBar::OnContractChanged(int index) {
  // The callers post GetCurSel() unchecked, so an index of -1 for no selection arrives here and is
  // turned away.
  if (!m_pCombo || index < 0 || index >= m_pCombo->GetCount()) return;
  const CString code = m_pCombo->GetDataText(index);
  const std::string narrow = UnicodeToAnsi(code);
  m_strInstrumentId = InstrumentOf(narrow);
  const ztwnd_data::Contract* contract = FindContract(m_strInstrumentId);
  // An unknown contract gets 0 decimals, and the checker then refuses a decimal point.
  m_pPriceEdit->SetDigit(contract != nullptr ? contract->nPriceDecimals : 0);
  if (m_pPriceChecker) m_pPriceChecker->SetDecimals(contract != nullptr ? contract->nPriceDecimals : 0);
  m_nPriceMode = 1;
  // The subscribe message carries no contract, so m_strContractCode is set before it is posted. A
  // code missing from the active list asks for no subscription.
  for (const std::string& id : CDataStorage::GetInstance()->GetActiveContractsVec()) {
    if (CodeOf(id) != narrow) continue;
    m_strContractCode = code;
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_TRADE_SUBSCRIBE_CONTRACT, 0, 0);
  }
  // Must follow the assignments above: it finds the contract by m_strInstrumentId and the
  // per-order limit by m_strContractCode.
  UpdateMaxLots();
  for (CTabVeneerBtn* button : {m_pOpenLong.get(), m_pOpenShort.get(), m_pClose.get()}) {
    button->ShowWindow(SW_SHOW);
    button->EnableButton(TRUE);
  }
  // The previous contract's prices must not stay behind its buttons.
  m_mapButtonPrices.clear();
  // Returns to the counterparty price, so a price typed for the former contract is not carried
  // over. This also rebuilds the caches and captions, which sets the close button's state again by
  // the positions.
  EnterPriceMode(kCounterpartyWord);
  UpdateButtonCaptions();
}

// Only moves the combo's selection; a code that the combo does not hold is reported to the user.
void CTabVeneerBar::SelectContract(const CString& code, const CString&) {
  if (m_pCombo && m_pCombo->SetCurSel(code)) {
    Invalidate(FALSE);
    return;
  }
  CZTMessageBox(m_hWnd, L"下单板无此合约", L"提示", MB_OK);
}

// Stores the whole pick, but applies only its filled parts to the controls: 0 lots leave the
// contract and lots alone, a price of 0 leaves the price edit, an empty close side keeps the
// former one. The lots edit is set to 1 rather than to the position's size; CloseOrder compares
// what the user enters with the lots stored here.
void CTabVeneerBar::SetOrderPick(const OrderPick& pick) {
  m_lastPick = pick;
  if (pick.lots != 0 && m_pCombo) {
    m_pCombo->SetCurSel(AnsiToUnicode(pick.code));
    m_pLotsEdit->SetInputString(L"1");
  }
  if (pick.price != 0) SetPrice(pick.price);
  if (!pick.closeSide.empty()) m_strCloseSide = pick.closeSide;
  m_nPriceMode = 1;
  if (m_pCombo) PostMessage(WM_COMBOBOXEX_SELCHANGE, static_cast<WPARAM>(m_pCombo->GetCurSel()), 0);
}

// Sets the edit's and the checker's decimals before the text, so that 229.1 on a contract with 2
// decimals appears as "229.10". When the store lacks the contract, the price is left blank instead
// of being shown with a guessed precision.
void CTabVeneerBar::SetPrice(double price) {
  const ztwnd_data::Contract* contract = FindContract(InstrumentOf(UnicodeToAnsi(m_strContractCode)));
  CString text;
  if (m_pPriceEdit && contract != nullptr) {
    m_pPriceEdit->SetDigit(contract->nPriceDecimals);
    m_pPriceEdit->SetExType(contract->nPriceDecimals > 0 ? 512 : 1);
    if (m_pPriceChecker) m_pPriceChecker->SetDecimals(contract->nPriceDecimals);
    text = FormatFixed(price, contract->nPriceDecimals);
  }
  if (m_pPriceEdit) m_pPriceEdit->SetInputString(text);
  UpdateButtonCaptions();
}

void CTabVeneerBar::RefreshQuote() {
  if (m_strInstrumentId.empty()) return;
  const ztwnd_data::Contract* contract = FindContract(m_strInstrumentId);
  // m_nPriceFromCommand works for one call: when nonzero it skips this read, and it is cleared
  // below so that the next refresh reads again.
  if (contract != nullptr && m_nPriceFromCommand == 0) contract->GetDyna();
  PostMessage(WM_VENEER_UPDATE_BUTTONS, 0, 0);
  m_nPriceFromCommand = 0;
}

// Serves both the quote and the depth notification. The caches come first because the captions
// read their bid and ask from them. Without a window it returns false and touches nothing.
bool CTabVeneerBar::OnStoreUpdated(int) {
  if (GetSafeHwnd() == nullptr) return false;
  RebuildQuoteCaches();
  UpdateMaxLots();
  UpdateButtonCaptions();
  return true;
}

std::int64_t CTabVeneerBar::MaxLotsOf(const ztwnd_data::Contract& contract, double last, double funds,
                                      std::int64_t perOrderMax) {
  // Margin and fee are rates on the money of the lots: price x trading unit.
  const double lotCost = (contract.dMarginRatio + contract.dFee) * last * contract.nTradingUnit;
  // Written as negated comparisons so that a NaN is caught along with zero and negative values;
  // each means that no lot can be bought.
  if (!(lotCost > 0) || !(funds > 0)) return 0;
  // The small addition keeps an exact division from losing a lot to rounding: 0.3 / 0.1 comes out
  // just below 3 in binary and would be floored to 2. With a rate of 0.1, a price of 500 and a
  // unit of 1000, a lot costs 50000, so funds of 150000 give 3.
  const double n = std::floor(funds / lotCost + 1e-9);
  // A limit of 0 or less means no limit for this contract.
  if (perOrderMax > 0 && n >= static_cast<double>(perOrderMax)) return perOrderMax;
  // Held to the largest int before the conversion, as UpdateMaxLots casts the figure to int for
  // display.
  return static_cast<std::int64_t>(std::min(n, 2147483647.0));
}

void CTabVeneerBar::UpdateMaxLots() {
  const ztwnd_data::Contract* contract = FindContract(m_strInstrumentId);
  CString text;
  if (!bTradeFundsKnown) {
    // The account's funds have not come yet: no figure at all.
    m_nMaxLots = 0;
    // Kept apart from the figure because 0 lots can have three causes; CheckFunds needs the state
    // to tell loading funds and missing contract data from funds that are really too small.
    m_eMaxLots = MaxLotsState::kLoading;
    text = L"最大可买手数:加载中";
  } else {
    // A contract the store lacks, or one without a price, unit or margin,
    // shows 0 rather than the last contract's figure.
    const double last = contract != nullptr ? contract->GetDyna().dLastPrice : 0;
    const bool known =
        contract != nullptr && last > 0 && contract->nTradingUnit > 0 && contract->dMarginRatio + contract->dFee > 0;
    // Stays 0, which MaxLotsOf takes as unlimited, for contracts other than the three below.
    std::int64_t perOrderMax = 0;
    const std::string code = UnicodeToAnsi(m_strContractCode);
    if (code == "Au(T+D)") perOrderMax = m_nAuMax;
    if (code == "Ag(T+D)") perOrderMax = m_nAgMax;
    if (code == "mAu(T+D)") perOrderMax = m_nmAuMax;
    m_nMaxLots = known ? MaxLotsOf(*contract, last, ZtGlobal::GetInstance()->GetDouble("CurrCanUse"), perOrderMax) : 0;
    m_eMaxLots = known ? MaxLotsState::kKnown : MaxLotsState::kMissing;
    text.Format(L"最大可买手数:%d手", static_cast<int>(m_nMaxLots));
  }
  if (m_pMaxLotsLabel) {
    m_pMaxLotsLabel->SetButtonText(text);
    m_pMaxLotsLabel->Invalidate(FALSE);
  }
}

// ---- Price modes and edits --------------------------------------------------------

void CTabVeneerBar::EnterPriceMode(const wchar_t* word) {
  // The edit's text is the mode: UpdateButtonCaptions compares it with the two words, so writing a
  // word here switches the mode and typing a number leaves it.
  if (m_pPriceEdit) m_pPriceEdit->SetInputString(word);
  RebuildQuoteCaches();
  UpdateButtonCaptions();
}

void CTabVeneerBar::ChoosePriceMode() {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, kCounterpartyCmd, kCounterpartyWord);
  menu.AppendMenu(MF_STRING, kQueueCmd, kQueueWord);
  CRect rc;
  m_pPriceModeBtn->GetWindowRect(&rc);
  // TPM_RETURNCMD makes the call return the chosen command instead of sending WM_COMMAND. A
  // dismissed menu returns 0, which matches neither branch and leaves the mode alone.
  const UINT chosen =
      static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, rc.left, rc.bottom, this));
  if (chosen == kCounterpartyCmd) {
    EnterPriceMode(kCounterpartyWord);
  } else if (chosen == kQueueCmd) {
    EnterPriceMode(kQueueWord);
  }
}

void CTabVeneerBar::ToggleLock() {
  // Uses the old state before the next line flips it: a locked panel gets its combo enabled, an
  // unlocked one gets it disabled. Swapping the two lines would reverse the lock.
  m_pCombo->EnableWindow(m_nLock);
  m_nLock = !m_nLock;
  Gdiplus::Image* image = m_nLock ? m_pLockImage : m_pUnlockImage;
  m_pLockBtn->SetImageList(image, image, image, image);
  m_pLockBtn->Invalidate(FALSE);
  m_pLockBtn->UpdateWindow();
  m_pCombo->Invalidate(FALSE);
  m_pCombo->UpdateWindow();
}

LRESULT CTabVeneerBar::OnSpinValueChanged(WPARAM wParam, LPARAM lParam) {
  // The sender passes a heap string whose ownership ends here, so it is freed on return. A null
  // pointer counts as empty text.
  std::unique_ptr<CString> text(reinterpret_cast<CString*>(wParam));
  OnEditClicked(text ? *text : CString(), static_cast<int>(lParam));
  return 0;
}

// Clicking into an edit that shows a mode word puts the contract's last price there, so the user
// starts from a number. Without a cached price the word stays.
void CTabVeneerBar::OnEditClicked(const CString& text, int tag) {
  if (text == kCounterpartyWord || text == kQueueWord) {
    const std::string code = UnicodeToAnsi(ComboCode());
    auto it = m_mapLastPrices.find(code);
    if (!code.empty() && it != m_mapLastPrices.end()) {
      // The text must be taken before the caches are rebuilt, since RebuildQuoteCaches clears the
      // map that the iterator points into.
      m_pPriceEdit->SetInputString(it->second);
      RebuildQuoteCaches();
      UpdateButtonCaptions();
    }
  }
  if (tag == kPriceEdit) {
    UpdateButtonCaptions();
  } else if (tag == kLotsEdit) {
    PostMessage(WM_EDITEX_KEYUP, 0, kLotsEdit);
  }
}

LRESULT CTabVeneerBar::OnEditKeyUp(WPARAM, LPARAM) {
  // Posted rather than called, so the captions read the edit after the current message has been
  // handled.
  PostMessage(WM_VENEER_UPDATE_BUTTONS, 0, 0);
  return 0;
}

LRESULT CTabVeneerBar::OnUpdateButtons(WPARAM, LPARAM) {
  UpdateButtonCaptions();
  return 0;
}

LRESULT CTabVeneerBar::OnQueryPasteMsg(WPARAM, LPARAM lParam) { return OnQueryPaste(reinterpret_cast<HWND>(lParam)); }

// Returns 0 when the clipboard text passes IsNumericText and 1 when it does not or cannot be read.
// The price edit is recognised by its handle and judged with mode 1; another edit gets mode 2.
LRESULT CTabVeneerBar::OnQueryPaste(HWND edit) {
  std::string text;
  if (!ReadClipboardText(m_hWnd, text)) return 1;
  const int mode = m_pPriceEdit && edit == m_pPriceEdit->GetSafeHwnd() ? 1 : 2;
  return IsNumericText(mode, text) ? 0 : 1;
}

// ---- Captions and caches -----------------------------------------------------------

void CTabVeneerBar::RebuildQuoteCaches() {
  // Both maps are built anew from the store, so entries of vanished contracts disappear and
  // iterators held across this call become invalid.
  m_mapQuotes.clear();
  m_mapLastPrices.clear();
  for (const auto& [id, contract] : CDataStorage::GetInstance()->GetContractsMap()) {
    const ztwnd_data::ContractMmp mmp = contract->GetMmp();
    const ztwnd_data::ContractDyna dyna = contract->GetDyna();
    const std::string code = CodeOf(id);
    // A side without a positive best price is stored as 0. The entry still exists, so it is the
    // price check in OpenOrder and CloseOrder that refuses the order.
    m_mapQuotes[code] = {code, mmp.dBuyPrice[0] > 0 ? mmp.dBuyPrice[0] : 0,
                         mmp.dSellPrice[0] > 0 ? mmp.dSellPrice[0] : 0};
    m_mapLastPrices[code] = FormatFixed(dyna.dLastPrice > 0 ? dyna.dLastPrice : 0, contract->nPriceDecimals);
  }
}

void CTabVeneerBar::UpdateButtonCaptions() {
  if (!m_pPriceEdit || !m_pCombo) return;
  CString priceText;
  m_pPriceEdit->GetWindowText(priceText);
  const std::string code = UnicodeToAnsi(ComboCode());
  auto quote = m_mapQuotes.find(code);
  // Without a quote the captions and button prices stay as they are. OnContractChanged therefore
  // clears the prices itself, and the order methods check for a quote again.
  if (code.empty() || quote == m_mapQuotes.end()) return;

  bool hasLong = false, hasShort = false;
  const std::string contractCode = UnicodeToAnsi(m_strContractCode);
  // Bounded by the table's capacity as well as its count, so a count above the capacity cannot
  // read past the entries.
  for (int i = 0; i < PositionTable.count && i < TPositionTable::kCapacity; ++i) {
    const TPositionInfo& p = PositionTable.entries[i];
    if (p.ProdCode != contractCode) continue;
    (p.LongOrShort == "long" ? hasLong : hasShort) = true;
  }

  // Opening against an existing position locks it, so the button opposite to the held side says
  // 锁仓. With both sides held, the picked position decides: a close side of "s" means a long was
  // picked, and the short button gets the word.
  CString longAction = L"买多", shortAction = L"卖空";
  if (hasLong && !hasShort) {
    shortAction = L"锁仓";
  } else if (hasShort && !hasLong) {
    longAction = L"锁仓";
  } else if (hasLong && hasShort && m_lastPick.code == contractCode) {
    (m_lastPick.closeSide == "s" ? shortAction : longAction) = L"锁仓";
  }

  const bool counterparty = priceText == kCounterpartyWord;
  const bool queue = priceText == kQueueWord;
  const ztwnd_data::Contract* contract = FindContract(InstrumentOf(code));
  const int decimals = contract != nullptr ? contract->nPriceDecimals : (counterparty ? 2 : 1);
  const double bid = quote->second.bid, ask = quote->second.ask;
  auto number = [decimals](double value) { return FormatFixed(value, decimals); };

  // A typed price goes onto all three buttons as written; only the two mode words are replaced by
  // quotes below.
  CString longPrice = priceText, shortPrice = priceText, closePrice = priceText;
  if (counterparty || queue) {
    // The counterparty price takes the other side's offer and the queue price joins one's own
    // side. With a bid of 229.10 and an ask of 229.20, counterparty mode opens long at 229.20 and
    // short at 229.10; queue mode swaps the two.
    longPrice = number(counterparty ? ask : bid);
    shortPrice = number(counterparty ? bid : ask);
    // Closing a long sells, closing a short buys.
    bool sells = false;
    // Turns false when no position, or no chosen side of two, tells the direction. The close
    // button then keeps the mode word, which parses to 0, and CloseOrder refuses it for lack of a
    // price.
    bool known = true;
    if (hasLong && !hasShort) {
      sells = true;
    } else if (hasShort && !hasLong) {
      sells = false;
    } else if (hasLong && hasShort && (m_strCloseSide == "b" || m_strCloseSide == "s")) {
      sells = m_strCloseSide == "s";
    } else {
      known = false;
    }
    // The bid applies when selling at the counterparty price or buying at the queue price, the ask
    // in the other two cases. Closing a long in queue mode compares true with false and so takes
    // the ask.
    if (known) closePrice = number(sells == counterparty ? bid : ask);
  }

  // OpenOrder reads "1" and "2" and CloseOrder reads "3", so an order uses the price shown on its
  // button. A text without a number is stored as 0.
  m_mapButtonPrices["1"] = WToF(longPrice);
  m_mapButtonPrices["2"] = WToF(shortPrice);
  m_mapButtonPrices["3"] = WToF(closePrice);

  m_pOpenLong->SetTexts(longPrice, longAction);
  m_pOpenShort->SetTexts(shortPrice, shortAction);
  m_pClose->SetTexts(closePrice, L"平仓");
  m_pClose->EnableButton(hasLong || hasShort);
  for (CTabVeneerBtn* button : {m_pOpenLong.get(), m_pOpenShort.get(), m_pClose.get()}) button->Invalidate(FALSE);
}

// ---- Order buttons -----------------------------------------------------------------

void CTabVeneerBar::Tip(const CString& text) const { CZTMessageBox(m_hWnd, text.GetString(), L"提示", MB_OK); }

CWnd* CTabVeneerBar::TradeWindow() const {
  CWnd* parent = GetParent();
  return parent != nullptr ? parent->GetParent() : nullptr;
}

// The lock button is dealt with first because it needs no order. For the others a new draft is
// filled from the controls, and the specific method completes and checks it.
LRESULT CTabVeneerBar::OnButtonDown(WPARAM, LPARAM lParam) {
  const int id = static_cast<int>(lParam);
  if (id == kLockBtn) {
    ToggleLock();
    return 0;
  }
  m_draft = OrderDraft();
  CString text;
  m_pPriceEdit->GetWindowText(text);
  m_draft.price = WToF(text);
  m_pLotsEdit->GetWindowText(text);
  m_draft.lots = WToI(text);
  m_draft.code = UnicodeToAnsi(m_pCombo->GetDataText(m_pCombo->GetCurSel()));

  // DrawOrderConfirmation reads these lines by position: name, price, action, lots. The name is
  // added here and the rest by OpenOrder or CloseOrder, so the order of the appends must be kept.
  s_vecConfirmLines.clear();
  const ztwnd_data::Contract* contract = FindContract(InstrumentOf(m_draft.code));
  s_vecConfirmLines.push_back(contract != nullptr ? CString(zt::Utf8ToWide(contract->strName).c_str()) + L"，"
                                                  : CString(L"合约名字"));
  TDealInfo deal;
  // Read on each press, so a change to the confirmation setting takes effect with the next order.
  ZtCfg().GetDealInfo(deal);
  m_bIsOrder = deal.IsOrder;
  // Brings quotes and button prices up to date at the moment of the press, before OpenOrder or
  // CloseOrder takes its price from them.
  RebuildQuoteCaches();
  UpdateButtonCaptions();

  switch (id) {
    case kOpenLong: OpenOrder(true); break;
    case kOpenShort: OpenOrder(false); break;
    case kClose: CloseOrder(); break;
    case kPriceModeBtn: ChoosePriceMode(); break;
    default: break;
  }
  return 0;
}

void CTabVeneerBar::OpenOrder(bool buy) {
  const ztwnd_data::Contract* contract = FindContract(InstrumentOf(m_draft.code));
  CString priceFormat;
  // Yields a format such as "%0.2f，" for 2 decimals; the comma belongs to the confirmation line.
  priceFormat.Format(L"%%0.%df，", contract != nullptr ? contract->nPriceDecimals : 0);

  CString valid;
  m_pLotsEdit->GetValidStr(valid);
  const int lots = WToI(valid);
  if (lots < 1) {
    Tip(kNoLots);
    return;
  }
  // Funds for no lot at all offer the transfer, before any lots are judged.
  if (CheckFunds() <= 0) return;
  // m_nMaxLots already includes both the funds and the per-order limit, so one comparison covers
  // the two.
  if (lots > m_nMaxLots) {
    CString text;
    text.Format(buy ? L"合约单笔最大可交易手数为 %d \n 手, 请重新填写" : L"该合约单笔最大交易量为 %d 手",
                static_cast<int>(m_nMaxLots));
    Tip(text);
    return;
  }
  const char* key = buy ? "1" : "2";
  if (auto it = m_mapButtonPrices.find(key); it != m_mapButtonPrices.end()) {
    // Replaces the price parsed from the edit, which is 0 while a mode word stands there.
    m_draft.price = it->second;
    CString line;
    line.Format(priceFormat, m_draft.price);
    s_vecConfirmLines.push_back(line);
  }
  s_vecConfirmLines.push_back((buy ? m_pOpenLong : m_pOpenShort)->GetSecondText());
  CString lotsLine;
  lotsLine.Format(buy ? L"， %d手" : L"，%d手", m_draft.lots);
  s_vecConfirmLines.push_back(lotsLine);
  if (m_draft.code.empty()) {
    Tip(L"合约为空，请填写所要交易的合约");
    return;
  }
  if (m_draft.price <= 0 || m_mapQuotes.count(m_draft.code) == 0) {
    Tip(kNoPrice);
    return;
  }
  if (m_bIsOrder && !Confirm()) return;
  // Side is "b" for buying and "s" for selling; the offset flag is "0" when opening and "1" in
  // CloseOrder. An opening order never asks for stop orders to be cleared, hence the final false.
  m_draft.side = buy ? "b" : "s";
  m_draft.offsetFlag = "0";
  SendOrder(m_draft.code, m_draft.side, m_draft.offsetFlag, m_draft.lots, m_draft.price, false);
}

void CTabVeneerBar::CloseOrder() {
  const ztwnd_data::Contract* contract = FindContract(InstrumentOf(m_draft.code));
  CString priceFormat;
  priceFormat.Format(L"%%0.%df，", contract != nullptr ? contract->nPriceDecimals : 0);
  if (auto it = m_mapButtonPrices.find("3"); it != m_mapButtonPrices.end()) {
    m_draft.price = it->second;
    CString line;
    line.Format(priceFormat, m_draft.price);
    s_vecConfirmLines.push_back(line);
  }
  // The wording follows the picked position: a close side of "s" sells out of a long, otherwise a
  // short is bought back.
  s_vecConfirmLines.push_back(m_lastPick.closeSide == "s" ? L"卖平" : L"买平");
  CString lotsLine;
  lotsLine.Format(L"， %d手", m_draft.lots);
  s_vecConfirmLines.push_back(lotsLine);
  if (m_draft.code.empty()) {
    Tip(L"合约为空，请填写所要交易的合约");
    return;
  }
  if (m_draft.lots < 1) {
    Tip(kNoLots);
    return;
  }
  if (m_draft.price <= 0 || m_mapQuotes.count(m_draft.code) == 0) {
    Tip(kNoPrice);
    return;
  }
  if (m_bIsOrder && !Confirm()) return;
  m_draft.offsetFlag = "1";
  // Closing needs a picked position of the contract now shown; a pick left from another contract
  // must not supply the side or the lots.
  if (m_lastPick.lots <= 0 || m_lastPick.code != UnicodeToAnsi(m_strContractCode)) {
    Tip(L"请选择要平仓的持仓！");
    return;
  }
  int lots = m_draft.lots;
  // More lots than the pick holds are cut down only with consent: with 5 entered and 3 held, OK
  // sends 3 and Cancel sends nothing.
  if (lots > m_lastPick.lots) {
    CString text;
    text.Format(L"目前仅有%d手持仓可用，是否按照当前持仓手数发出委托", m_lastPick.lots);
    if (CZTMessageBox(m_hWnd, text.GetString(), L"操作确认", MB_OKCANCEL) != IDOK) return;
    lots = m_lastPick.lots;
  }
  m_draft.side = m_lastPick.closeSide;
  SendOrder(m_draft.code, m_draft.side, m_draft.offsetFlag, lots, m_draft.price, CoversPosition(m_lastPick, lots));
}

// Tells whether an order closes everything usable on the picked side. The answer travels with the
// order as clearStops, and OnOrderAnswer clears the position's stop orders only if it is true.
bool CTabVeneerBar::CoversPosition(const OrderPick& pick, int lots) const {
  // Selling closes a long position, buying a short one.
  const bool closesLong = pick.closeSide == "s";
  // Added up over the matching rows, as one contract and side may be listed more than once: rows
  // of 3 and 2 need an order of 5 to cover them.
  int canUse = 0;
  bool listed = false;
  for (int i = 0; i < PositionTable.count && i < TPositionTable::kCapacity; ++i) {
    const TPositionInfo& p = PositionTable.entries[i];
    if (p.ProdCode != pick.code || (p.LongOrShort == "long") != closesLong) continue;
    canUse += p.CanUse;
    listed = true;
  }
  // Without the list's figures the pick's lots are the position.
  return listed ? lots >= canUse : lots >= pick.lots;
}

// Returns the lots the funds allow; OpenOrder stops at 0 or less. The two states without a usable
// figure get their own message, so the transfer is offered only when a known price and known funds
// do not reach one lot.
std::int64_t CTabVeneerBar::CheckFunds() {
  if (m_nMaxLots > 0) return m_nMaxLots;
  // Only funds known to be short offer the transfer.
  if (m_eMaxLots == MaxLotsState::kLoading) {
    Tip(kFundsLoading);
    return 0;
  }
  if (m_eMaxLots == MaxLotsState::kMissing) {
    Tip(kNoPrice);
    return 0;
  }
  if (RunConfirmation(m_hWnd, L"操作确认", L"立即转账", &CTabVeneerBar::DrawFundsPrompt) == IDOK) {
    // Accepting only posts to the trade window. The method still returns 0 afterwards, so the
    // pending order is dropped and the user has to press the button again.
    if (CWnd* trade = TradeWindow()) {
      trade->PostMessage(WM_TRADE_TREE_CHANGE, 1, 0);
      trade->PostMessage(WM_TRADE_BUTTON_STATUS, 1, 0);
    }
  }
  return m_nMaxLots;
}

bool CTabVeneerBar::Confirm() const {
  return RunConfirmation(m_hWnd, L"下单确认", nullptr, &CTabVeneerBar::DrawOrderConfirmation) == IDOK;
}

void CTabVeneerBar::SendOrder(const std::string& code, const std::string& side, const std::string& offsetFlag, int lots,
                              double price, bool clearStops) {
  CTradeApi* api = AfxGetTradeApi();
  if (api == nullptr) return;
  const HWND panel = m_hWnd;
  // Copied, because the user may pick another position before the reply arrives, and the stop
  // orders to clear belong to the position this order closed.
  OrderPick pick = m_lastPick;
  // The callback holds the panel's handle only: a reply after the panel is
  // gone fails its post and is freed there.
  const std::uint64_t id = api->Order(code, side, offsetFlag, price, lots,
                                      [panel, clearStops, pick](std::shared_ptr<ztproto::BaseMsg> reply) {
                                        if (!reply) return;
                                        const auto& error = reply->head().error();
                                        auto answer = std::make_unique<OrderAnswer>();
                                        if (reply->head().has_error() && error.code() != 0) {
                                          // The window acts on some codes itself; the panel still says
                                          // what became of the order.
                                          PostTradeNotifyError(static_cast<int>(error.code()), error.message());
                                          answer->error = error.code();
                                          answer->message = error.message();
                                        } else {
                                          // A reply of another type is ignored and produces no
                                          // answer for the panel.
                                          if (reply->head().msgid() != ztproto::Msg_RspOrder) return;
                                          ztproto::TradeRspOrder rsp;
                                          rsp.ParsePartialFromString(reply->body().msgdata());
                                          answer->code = rsp.head().hrspcode();
                                          answer->message = rsp.head().hrspmsg();
                                        }
                                        answer->clearStops = clearStops;
                                        answer->pick = pick;
                                        // Hands the answer over through the message queue, so that
                                        // OnOrderAnswer runs in the window's own message loop and
                                        // not inside the callback.
                                        zt::win::PostOwned(panel, WM_VENEER_ORDER_ANSWER, 0, std::move(answer));
                                      });
  // An id of -1 is no registered request, so there is no callback for OnDestroy to withdraw.
  if (id != static_cast<std::uint64_t>(-1)) m_vecPendingOrders.push_back(id);
}

LRESULT CTabVeneerBar::OnOrderAnswer(WPARAM, LPARAM lParam) {
  // Takes back ownership of the posted answer, so each return below frees it.
  std::unique_ptr<OrderAnswer> answer = zt::win::TakeOwned<OrderAnswer>(lParam);
  if (!answer) return 0;
  if (answer->error == zt_trade_link::kLinkErrorCode) {
    // The server may have the order: the lists will tell, nothing is sent again.
    PostTradeRecheck();
    Tip(OutcomeUnknownText(false, answer->message).c_str());
    return 0;
  }
  // The trade window asks about the login itself.
  if (answer->error == CTradeSysWnd::kErrUserNotLogin) return 0;
  // This code comes in the response body, not in the reply's head, so the callback in SendOrder
  // has not announced it; it is passed on here instead of showing a failure tip.
  if (answer->code == kTradeSessionUnknown) {
    PostTradeNotifyError(kTradeSessionUnknown, answer->message);
    return 0;
  }
  CString text;
  // Either source of failure counts: an error in the reply's head or a nonzero code from the order
  // response.
  if (answer->error != 0 || answer->code != 0) {
    text = CString(L"委托下单失败，") + zt::Utf8ToWide(answer->message).c_str();
  } else {
    text = L"委托下单成功!";
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_TRADE_REFRESH_LISTS, 0, 0);
    // Loaded once into a local, so the check and both posts use the same handle.
    if (HWND trade = pTradeSysWnd.load()) {
      ::PostMessage(trade, WM_TRADE_REFRESH_MONEY, 0, 0);
      // Reached only after the order succeeded, so a refused closing order leaves the stop orders
      // in place.
      if (answer->clearStops) {
        zt::win::PostOwned(trade, WM_TRADE_CLOSE_CLEAR_STOP_ORDER, 0, std::make_unique<OrderPick>(answer->pick));
      }
    }
  }
  // Shown last because the box is modal: the refresh messages are already posted and need not wait
  // for the user to close it.
  Tip(text);
  return 0;
}

// ---- Confirmation drawing ------------------------------------------------------------

void CTabVeneerBar::DrawOrderConfirmation(CDC* pDC, const RECT& rect) {
  const std::vector<CString>& lines = s_vecConfirmLines;
  // Guards the fixed indexes below; with an incomplete set of lines nothing is drawn.
  if (lines.size() < 4) return;
  const int height = s_lfConfirm.lfHeight;
  // Puts a 25-pixel band a little above the middle: in a rectangle from 0 to 200 it runs from 65
  // to 90.
  const int y = rect.top + (rect.bottom - rect.top) / 2 - 35;
  RECT band{rect.left + 60, y, rect.right, y + 25};
  const int w1 = DrawGdipText(pDC, 0, lines[0] + L" " + lines[1], band, height, s_lfConfirm.lfFaceName, 0, 1, 400);
  // Stays for action words that none of the branches name, such as 锁仓 from the order buttons.
  COLORREF color = kActionRed;
  const CString& action = lines[2];
  if (action == L"开多" || action == L"买入") {
    color = ZtCfg().GetLightColor("T3");
  } else if (action == L"开空" || action == L"卖出") {
    color = ZtCfg().GetLightColor("T2");
  } else if (action == L"平仓" || action == L"卖平" || action == L"买平") {
    color = ZtCfg().GetLightColor("T1");
  }
  // Each piece starts where the previous one ended, using the width DrawGdipText returns. With w1
  // = 100 the action starts 168 from the left, 8 pixels after the text; with w2 = 30 the lots
  // follow at 202.
  band.left = rect.left + 68 + w1;
  const int w2 = DrawGdipText(pDC, color, action, band, height, s_lfConfirm.lfFaceName, 0, 1, 400);
  band.left += w2 + 4;
  DrawGdipText(pDC, 0, lines[3], band, height, s_lfConfirm.lfFaceName, 0, 1, 400);
}

// Draws its fixed sentence in the same band and font as the order confirmation and does not use
// the shared lines.
void CTabVeneerBar::DrawFundsPrompt(CDC* pDC, const RECT& rect) {
  const int height = s_lfConfirm.lfHeight;
  const int y = rect.top + (rect.bottom - rect.top) / 2 - 35;
  const RECT band{rect.left + 60, y, rect.right, y + 25};
  DrawGdipText(pDC, 0, L"您的可用资金不足，请及时转账", band, height, s_lfConfirm.lfFaceName, 0, 1, 400);
}
