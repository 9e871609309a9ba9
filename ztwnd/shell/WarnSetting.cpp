/*
 * Lets the user enter, check and save the warning conditions of one contract. OnCreate builds the
 * controls and FillFromInfo loads the given record into them. Messages from the controls note the
 * edit concerned in m_nLastEdit; Validate judges that condition alone, keeps the verdict in
 * m_bValid, and the OK button needs all four verdicts. Save builds a new record from the controls
 * and hands it to the store, and the parent is then asked to close with IDCANCEL, just as on
 * cancel.
 */
#include "ztwnd/shell/WarnSetting.h"

#include <cmath>
#include <cwchar>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ZTButton.h"
#include "ZTControls/check/CheckEx.h"
#include "ZTControls/combo/ComBoxEx.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/edit/ComEditEx.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "platform/gdi/GdiPlus.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/format/DataFormatter.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/shell/WarnText.h"

namespace {

using zt::warn::ChangeColour;
using zt::warn::Format;
using zt::warn::ShortCode;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(51, 153, 255);
constexpr COLORREF kDisabledFace = RGB(204, 204, 204);
constexpr COLORREF kHintText = RGB(142, 142, 142);
constexpr COLORREF kDivider = RGB(202, 204, 208);
constexpr int kPriceLineGap = 20;  // from the combo box
constexpr int kTextGap = 3;

// The whole text as one finite number; "", ".", "-", "1e309" and the like
// are no value.
bool ReadNumber(const CString& text, double& value) {
  // wcstod stops at the first character it can't use, so the end must be the terminator: "12.5"
  // passes, "12.5x" stops at the x and fails. An overflow such as "1e309" comes back infinite and
  // falls to isfinite. `value` may be overwritten even when the result is false.
  const wchar_t* begin = text.GetString();
  if (*begin == L'\0') return false;
  wchar_t* end = nullptr;
  value = std::wcstod(begin, &end);
  return end != begin && *end == L'\0' && std::isfinite(value);
}

// A null window gives an empty text, which ReadNumber then refuses.
CString TextOf(CWnd* wnd) {
  CString text;
  if (wnd != nullptr) wnd->GetWindowText(text);
  return text;
}

}  // namespace

// The order is shared: m_bValid, the value arrays in FillFromInfo and Save, and the check ids
// counted from kPriceUpCheckId all follow it. The edit ids run in a different order, from
// kRiseEditId to kPriceDownEditId, so an edit has to be looked up here and not computed from the
// index.
const CWarnSetting::Condition CWarnSetting::kConditions[4] = {
    {kPriceUpCheckId, kPriceUpEditId, kPriceUpHintId},
    {kPriceDownCheckId, kPriceDownEditId, kPriceDownHintId},
    {kRiseCheckId, kRiseEditId, kRiseHintId},
    {kFallCheckId, kFallEditId, kFallHintId},
};

IMPLEMENT_DYNAMIC(CWarnSetting, CWnd)

BEGIN_MESSAGE_MAP(CWarnSetting, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_CHECKEX_CHANGED, &CWarnSetting::OnCheckChanged)
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CWarnSetting::OnButtonDown)
  ON_MESSAGE(WM_COMBOBOXEX_CLICKINLIST, &CWarnSetting::OnComboClickInList)
  ON_MESSAGE(WM_COMBOBOXEX_SELCHANGE, &CWarnSetting::OnComboSelChange)
  ON_MESSAGE(WM_EDITEX_KEYUP, &CWarnSetting::OnEditKeyUp)
  ON_MESSAGE(WM_SPINVALUE_CHANGED, &CWarnSetting::OnSpinValueChanged)
END_MESSAGE_MAP()

CWarnSetting::CWarnSetting(const ztwnd_data::TWarningInfo& info, bool modify) : m_info(info), m_bModify(modify) {}

// Destroying the window here, while the members still live, lets OnDestroy reach the child
// controls; in the base destructor it would be too late.
CWarnSetting::~CWarnSetting() { DestroyWindow(); }

// The id is turned into an index, so OnCreate must fill m_checks in id order without gaps. Ids out
// of range give null.
CCheckEx* CWarnSetting::GetCheck(UINT id) const {
  return id >= kPriceUpCheckId && id <= kOnlyOnceId ? m_checks[id - kPriceUpCheckId].get() : nullptr;
}

CComEditEx* CWarnSetting::GetEdit(UINT id) const {
  return id >= kRiseEditId && id <= kPriceDownEditId ? m_edits[id - kRiseEditId].get() : nullptr;
}

// Searched by index because m_labels mixes captions, buttons and hints in order of creation.
CZTButton* CWarnSetting::GetLabel(UINT id) const {
  for (const auto& label : m_labels) {
    if (static_cast<UINT>(label->GetIndex()) == id) return label.get();
  }
  return nullptr;
}

// ---- Creation and layout ------------------------------------------------------------------------

int CWarnSetting::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  ZtCfg cfg;
  m_font = cfg.GetFontStyle(1);
  // The short codes for which ShowLimitBoxes offers the limit-up and limit-down boxes.
  cfg.GetWarningContract(m_vecWarningContracts);
  TZtImgInfoNew images;
  cfg.GetZtNewImg(images);
  m_pUpArrow = CSkinImage(images.upanddown.smlup);
  m_pDownArrow = CSkinImage(images.upanddown.smldown);

  struct LabelDef {
    UINT id;
    const wchar_t* text;
  };
  // Captions, hints and the real buttons are all CZTButton. The index set here is what GetLabel
  // searches for; OnButtonDown acts on the OK and cancel ids only, so a click on a caption has no
  // effect.
  auto addLabel = [&](const LabelDef& def, COLORREF face, COLORREF text) {
    auto label = std::make_unique<CZTButton>();
    label->CreateEx(WS_CHILD | WS_VISIBLE, this, def.id);
    label->SetIndex(static_cast<int>(def.id));
    label->SetPureButton(1, face, face, face, kDisabledFace);
    label->SetPureTextColor(text, text, text, text);
    label->SetBackColor(kWhite);
    label->SetButtonText(def.text);
    m_labels.push_back(std::move(label));
  };
  const COLORREF labelText = cfg.GetLightColor("T1");
  addLabel({kContractLabelId, L"合约"}, kWhite, labelText);
  addLabel({kOnceLabelId, L"价格预警只预警一次"}, kWhite, labelText);
  addLabel({kCancelId, L"取消"}, kWhite, kBlue);
  addLabel({kOkId, L"确定"}, kBlue, kWhite);

  m_pCombo = std::make_unique<CComBoxEx>();
  m_pCombo->Create(CRect(0, 0, 0, 0), this, kContractId);
  m_pCombo->SetIndex(kContractId);
  m_pCombo->SetFont(m_font);
  m_pCombo->SetFatherBackColor(kWhite);

  const TImgIcon box = cfg.GetZtNewImgIcon(1);
  const TImgIcon radio = cfg.GetZtNewImgIcon(2);
  // One caption per check id, in id order from kPriceUpCheckId to kOnlyOnceId; a new id needs its
  // caption at the same place.
  const wchar_t* const captions[] = {L"价格涨到", L"价格跌到", L"日涨幅(%)",      L"日跌幅(%)",
                                     L"涨停提醒", L"跌停提醒", L"每个交易日一次", L"只此一次"};
  for (UINT id = kPriceUpCheckId; id <= kOnlyOnceId; ++id) {
    // The last two ids only look like radio buttons. They are check boxes, and OnCheckChanged
    // keeps them exclusive.
    const TImgIcon& look = id >= kEveryDayId ? radio : box;
    auto check = std::make_unique<CCheckEx>();
    check->Create(this, id);
    check->SetIndex(static_cast<int>(id));
    check->SetString(captions[id - kPriceUpCheckId]);
    check->SetFont(m_font);
    check->SetBkColorEx(kWhite);
    check->SetTextColorEx(labelText);
    // Each box gives its pictures back to the cache itself.
    check->SetImageEx(CImageOpt::AddImage(look.normal), CImageOpt::AddImage(look.press), nullptr, nullptr);
    check->SetValue(id == kEveryDayId ? 1 : 0);
    m_checks.push_back(std::move(check));
  }

  // Created in id order, as GetEdit relies on it.
  for (UINT id = kRiseEditId; id <= kPriceDownEditId; ++id) {
    auto edit = std::make_unique<CComEditEx>();
    const bool percent = id == kRiseEditId || id == kFallEditId;
    edit->SetType(percent ? CComEditEx::COMEDITEX_TYPE_RIGHT : CComEditEx::COMEDITEX_TYPE_BOTHSIDES);
    edit->SetDigit(2);
    edit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (percent ? 0 : ES_CENTER), CRect(0, 0, 0, 0),
                 this, id);
    edit->SetIndex(static_cast<int>(id));
    edit->SetFont(m_font);
    m_edits.push_back(std::move(edit));
  }

  for (UINT id : {kPriceUpHintId, kPriceDownHintId, kRiseHintId, kFallHintId}) {
    addLabel({id, L""}, kWhite, kHintText);
  }

  // The list must be filled first, since FillFromInfo selects the contract by its text in it.
  RebuildContracts();
  // A new warning may also arrive with its contract chosen; without one the page stays blank.
  if (m_bModify || !m_info.strContract.empty()) FillFromInfo(false);
  GetLabel(kOkId)->EnableButton(0);
  return 0;
}

void CWarnSetting::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // No combo box means that OnCreate has not built the controls yet, so there is nothing to place.
  if (!m_pCombo) return;
  CRect rc;
  GetClientRect(&rc);
  // Offsets are fixed: the condition rows are 53 pixels apart (73, 126, 179) and a hint sits 28
  // below its edit (73 to 101). Only cancel and OK hang on the right edge.
  const int L = rc.left, T = rc.top, R = rc.right;
  auto place = [](CWnd* wnd, int x, int y, int w, int h) {
    if (wnd != nullptr) wnd->MoveWindow(x, y, w, h);
  };
  place(GetLabel(kContractLabelId), L + 40, T + 30, 40, 23);
  place(m_pCombo.get(), L + 80, T + 30, 100, 23);
  place(GetCheck(kPriceUpCheckId), L + 40, T + 73, 70, 23);
  place(GetEdit(kPriceUpEditId), L + 120, T + 73, 100, 23);
  place(GetLabel(kPriceUpHintId), L + 120, T + 101, 100, 20);
  place(GetCheck(kPriceDownCheckId), L + 40, T + 126, 70, 23);
  place(GetEdit(kPriceDownEditId), L + 120, T + 126, 100, 23);
  place(GetLabel(kPriceDownHintId), L + 120, T + 154, 100, 20);
  place(GetCheck(kRiseCheckId), L + 280, T + 73, 80, 23);
  place(GetEdit(kRiseEditId), L + 370, T + 73, 80, 23);
  place(GetLabel(kRiseHintId), L + 300, T + 101, 140, 20);
  place(GetCheck(kFallCheckId), L + 280, T + 126, 80, 23);
  place(GetEdit(kFallEditId), L + 370, T + 126, 80, 23);
  place(GetLabel(kFallHintId), L + 300, T + 154, 140, 20);
  place(GetCheck(kLimitUpCheckId), L + 280, T + 179, 80, 23);
  place(GetCheck(kLimitDownCheckId), L + 370, T + 179, 80, 23);
  place(GetLabel(kOnceLabelId), L + 40, T + 214, 120, 23);
  place(GetCheck(kEveryDayId), L + 280, T + 214, 120, 23);
  place(GetCheck(kOnlyOnceId), L + 410, T + 214, 120, 23);
  place(GetLabel(kCancelId), R - 80, T + 267, 60, 30);
  place(GetLabel(kOkId), R - 150, T + 267, 60, 30);
}

void CWarnSetting::OnDestroy() {
  // Only the windows go here; the control objects stay in their containers until the destructor.
  for (auto& label : m_labels) label->DestroyWindow();
  for (auto& check : m_checks) check->DestroyWindow();
  for (auto& edit : m_edits) edit->DestroyWindow();
  if (m_pCombo) m_pCombo->DestroyWindow();
  m_pUpArrow.Reset();
  m_pDownArrow.Reset();
  CWnd::OnDestroy();
}

// ---- Contracts and the record -------------------------------------------------------------------

void CWarnSetting::RebuildContracts() {
  if (!m_pCombo) return;
  // Row n of the combo box is element n of the store's contract vector. SelectedContract and
  // OnComboSelChange index the vector by row, so entries must be added in that order with none
  // left out. The selected row is put back after the refill.
  const int selected = m_pCombo->GetCurSel();
  m_pCombo->DelAllString();
  for (const auto& contract : CDataStorage::GetInstance()->GetContractsVec()) {
    CString code(zt::Utf8ToWide(ShortCode(contract->strInstrumentID)).c_str());
    m_pCombo->AddString(code, code);
  }
  m_pCombo->SetCurSel(selected);
}

// Gives the full instrument id, not the short code the list shows, and "" when no row is selected
// or the row lies past the vector.
std::string CWarnSetting::SelectedContract() const {
  const auto& contracts = CDataStorage::GetInstance()->GetContractsVec();
  const int selected = m_pCombo ? m_pCombo->GetCurSel() : -1;
  if (selected < 0 || selected >= static_cast<int>(contracts.size())) return "";
  return contracts[static_cast<size_t>(selected)]->strInstrumentID;
}

// Both prices are 0 for an unknown contract; the callers here ignore the result and work with
// those zeros. The reference is the base for the percent conditions: with no previous close and a
// settlement of 450 it is 450, with neither it is 0.
bool CWarnSetting::Prices(const std::string& instrumentId, double& last, double& reference) const {
  last = reference = 0;
  CDataStorage* store = CDataStorage::GetInstance();
  auto it = store->GetContractsMap().find(instrumentId);
  if (it == store->GetContractsMap().end() || !it->second) return false;
  store->ReqDyna(instrumentId);
  const ztwnd_data::Contract& c = *it->second;
  last = c.dyna.dLastPrice;
  // A missing close falls back on the settlement, never on 0 beside it.
  reference = c.dPreClosePrice > 0 ? c.dPreClosePrice : (c.dPreSettlementPrice > 0 ? c.dPreSettlementPrice : 0);
  return true;
}

void CWarnSetting::ShowLimitBoxes(const std::string& instrumentId) {
  // The configured names are compared with the short code, so the full id has to be cut first.
  // Only the visibility changes here, not the ticks.
  const std::string code = ShortCode(instrumentId);
  bool offered = false;
  for (const std::string& name : m_vecWarningContracts) offered = offered || name == code;
  for (UINT id : {kLimitUpCheckId, kLimitDownCheckId}) GetCheck(id)->ShowWindow(offered ? SW_SHOW : SW_HIDE);
}

// The label is not tested for null, so `id` must be one of the four hint ids, and OnCreate must
// have run.
void CWarnSetting::SetHint(UINT id, const std::wstring& text) {
  CZTButton* hint = GetLabel(id);
  hint->SetButtonText(text.c_str());
  hint->Invalidate(FALSE);
}

// Writes m_info into the controls. Nothing flows back from them into m_info, so entries not saved
// are replaced by the record's values. `enableCombo` is true when the user has just picked a
// contract and must be able to pick another.
void CWarnSetting::FillFromInfo(bool enableCombo) {
  double last = 0, reference = 0;
  Prices(m_info.strContract, last, reference);
  m_pCombo->SetCurSel(CString(zt::Utf8ToWide(ShortCode(m_info.strContract)).c_str()));
  ShowLimitBoxes(m_info.strContract);
  // A contract given from outside locks the list; the next line unlocks it again for a change made
  // in the list.
  if (m_bModify || !m_info.strContract.empty()) m_pCombo->EnableWindow(FALSE);
  if (enableCombo) m_pCombo->EnableWindow(TRUE);

  struct Value {
    bool on;
    double value;
  };
  const Value values[4] = {{m_info.bPriceUp, m_info.dPriceUp},
                           {m_info.bPriceDown, m_info.dPriceDown},
                           {m_info.bRiseRatio, m_info.dRiseRatio},
                           {m_info.bFallRatio, m_info.dFallRatio}};
  for (int i = 0; i < 4; ++i) {
    const Condition& c = kConditions[i];
    GetCheck(c.check)->SetValue(values[i].on ? 1 : 0);
    std::wstring hint;
    if (values[i].on) {
      // The hint is worked out as in Validate, but no verdict is stored in m_bValid.
      const double v = values[i].value;
      if (i == 0 && last > v) hint = L"低于当前价";
      if (i == 1 && v > last) hint = L"高于当前价";
      if (i == 2) hint = Format(L"价格%.2f", (1 + v / 100) * reference);
      if (i == 3) hint = Format(L"价格%.2f", (1 - v / 100) * reference);
    }
    // A condition that is off shows an empty edit, whatever value the record carries.
    GetEdit(c.edit)->SetWindowText(values[i].on ? CString(Format(L"%.2f", values[i].value).c_str()) : CString());
    SetHint(c.hint, hint);
  }
  GetCheck(kLimitUpCheckId)->SetValue(m_info.bLimitUp ? 1 : 0);
  GetCheck(kLimitDownCheckId)->SetValue(m_info.bLimitDown ? 1 : 0);
  GetCheck(kOnlyOnceId)->SetValue(m_info.bOnlyOnce ? 1 : 0);
  GetCheck(kEveryDayId)->SetValue(m_info.bOnlyOnce ? 0 : 1);
  // The controls now match the record, so there is nothing to save until a change leads to
  // Validate.
  GetLabel(kOkId)->EnableButton(0);
}

// ---- Validation ---------------------------------------------------------------------------------

void CWarnSetting::Validate() {
  // Prices can't be judged without a contract, so the OK button stays as it is.
  const std::string contract = SelectedContract();
  if (contract.empty()) return;
  double last = 0, reference = 0;
  Prices(contract, last, reference);
  for (int i = 0; i < 4; ++i) {
    const Condition& c = kConditions[i];
    // Only the condition edited last is judged again; the others keep their earlier verdict in
    // m_bValid.
    if (c.edit != m_nLastEdit) continue;
    std::wstring hint;
    bool valid = true;
    double v = 0;
    if (GetCheck(c.check)->GetValue() == 0) {
      // An unticked condition never blocks saving, and its hint is cleared.
      valid = true;
    } else if (!ReadNumber(TextOf(GetEdit(c.edit)), v)) {
      valid = false;
    } else if (i == 0 || i == 1) {
      // A price equal to the last one is accepted: at 450.00 an upper limit of 450.00 is valid,
      // 449.99 is not.
      valid = i == 0 ? !(last > v) : !(v > last);
      if (!valid) hint = i == 0 ? L"低于当前价" : L"高于当前价";
    } else if (v > kMaxPercent || v < 0) {
      // Both ends of the range are allowed, 0 as well as kMaxPercent.
      valid = false;
      hint = i == 2 ? L"超出涨幅范围0~14%" : L"超出跌幅范围0~14%";
    } else {
      // Shows the price the percentage stands for: with a reference of 450, 5 gives 472.50 for a
      // rise and 427.50 for a fall.
      hint = Format(L"价格%.2f", (i == 2 ? 1 + v / 100 : 1 - v / 100) * reference);
    }
    m_bValid[i] = valid;
    SetHint(c.hint, hint);
  }
  // Runs even if no condition matched m_nLastEdit, so a change of a limit box can enable the OK
  // button too.
  UpdateOkButton();
}

void CWarnSetting::UpdateOkButton() {
  const bool all = m_bValid[0] && m_bValid[1] && m_bValid[2] && m_bValid[3];
  CZTButton* ok = GetLabel(kOkId);
  ok->EnableButton(all ? 1 : 0);
  ok->Invalidate(FALSE);
}

void CWarnSetting::DisableOkWhenEmpty() {
  // A stored warning may be saved with every condition off; a new one needs at least one.
  if (m_bModify) return;
  // The range ends before the two frequency boxes, which are no conditions. Call this after
  // Validate, which counts unticked conditions as valid and would enable the button.
  for (UINT id = kPriceUpCheckId; id <= kLimitDownCheckId; ++id) {
    if (GetCheck(id)->GetValue() != 0) return;
  }
  GetLabel(kOkId)->EnableButton(0);
}

LRESULT CWarnSetting::OnCheckChanged(WPARAM, LPARAM lParam) {
  const UINT id = static_cast<UINT>(lParam);
  if (id >= kPriceUpCheckId && id <= kFallCheckId) {
    // Makes the edit beside this box the one that Validate judges. The index works because the
    // check ids follow kConditions.
    m_nLastEdit = kConditions[id - kPriceUpCheckId].edit;
    Validate();
    DisableOkWhenEmpty();
  } else if (id == kLimitUpCheckId || id == kLimitDownCheckId) {
    Validate();
    DisableOkWhenEmpty();
  } else if (id == kEveryDayId || id == kOnlyOnceId) {
    // Both boxes are set outright, so a click on the one already chosen leaves it on.
    GetCheck(kEveryDayId)->SetValue(id == kEveryDayId ? 1 : 0);
    GetCheck(kOnlyOnceId)->SetValue(id == kOnlyOnceId ? 1 : 0);
    if (!m_bModify) GetLabel(kOkId)->EnableButton(0);
  }
  return 0;
}

LRESULT CWarnSetting::OnEditKeyUp(WPARAM, LPARAM) {
  Validate();
  return 0;
}

LRESULT CWarnSetting::OnSpinValueChanged(WPARAM wParam, LPARAM lParam) {
  // The sender hands over a CString from the heap, and this handler has to free it. Only the id of
  // the edit is kept, for the next Validate.
  delete reinterpret_cast<CString*>(wParam);
  m_nLastEdit = static_cast<UINT>(lParam);
  return 0;
}

LRESULT CWarnSetting::OnComboSelChange(WPARAM wParam, LPARAM) {
  const auto& contracts = CDataStorage::GetInstance()->GetContractsVec();
  const int row = static_cast<int>(wParam);
  if (row < 0 || row >= static_cast<int>(contracts.size())) return 0;
  // Only the contract changes in m_info; FillFromInfo then shows the record's conditions against
  // the new contract's prices.
  m_info.strContract = contracts[static_cast<size_t>(row)]->strInstrumentID;
  FillFromInfo(true);
  ShowLimitBoxes(m_info.strContract);
  // DrawPriceLine reads the selection while painting, so the price line changes only with a
  // repaint.
  Invalidate(FALSE);
  return 0;
}

LRESULT CWarnSetting::OnComboClickInList(WPARAM, LPARAM) {
  Invalidate(FALSE);
  return 0;
}

// ---- Saving -------------------------------------------------------------------------------------

LRESULT CWarnSetting::OnButtonDown(WPARAM, LPARAM lParam) {
  const UINT id = static_cast<UINT>(lParam);
  if (id == kCancelId) {
    // The parent does the closing; nothing of this page is used after the send.
    GetParent()->SendMessage(WM_COMMAND, IDCANCEL, 0);
  } else if (id == kOkId) {
    const auto& stored = CDataStorage::GetInstance()->GetWarnInfosMap();
    // A contract holds one warning, so adding is refused when the store already has an entry under
    // this id. Modifying expects that entry and passes.
    if (stored.count(m_info.strContract) == 0 || m_bModify) {
      // When Save fails the page stays open with the entries as they are.
      if (Save()) GetParent()->SendMessage(WM_COMMAND, IDCANCEL, 0);
    } else {
      CZTMessageBox(m_hWnd, L"该合约已设置预警", L"提示", MB_OK | MB_ICONWARNING);
    }
  }
  return 0;
}

bool CWarnSetting::Save() {
  // Starts from an empty record and not from m_info, so a condition left unticked stays at the
  // record's defaults.
  ztwnd_data::TWarningInfo info;
  info.strContract = SelectedContract();
  bool* const switches[4] = {&info.bPriceUp, &info.bPriceDown, &info.bRiseRatio, &info.bFallRatio};
  double* const values[4] = {&info.dPriceUp, &info.dPriceDown, &info.dRiseRatio, &info.dFallRatio};
  for (int i = 0; i < 4; ++i) {
    // The text beside an unticked box is not read, so a half-typed number there does no harm.
    if (GetCheck(kConditions[i].check)->GetValue() == 0) continue;
    // Only a value that reads whole reaches the server.
    if (!ReadNumber(TextOf(GetEdit(kConditions[i].edit)), *values[i])) return false;
    *switches[i] = true;
  }
  info.bLimitUp = GetCheck(kLimitUpCheckId)->GetValue() != 0;
  info.bLimitDown = GetCheck(kLimitDownCheckId)->GetValue() != 0;
  info.bOnlyOnce = GetCheck(kEveryDayId)->GetValue() == 0;
  // With no contract nothing is written, yet the result is true and the page closes.
  if (info.strContract.empty()) return true;
  CDataStorage* store = CDataStorage::GetInstance();
  if (m_bModify) {
    auto it = store->GetWarnInfosMap().find(info.strContract);
    // The new record has no id of its own; a modification takes it from the stored warning.
    if (it != store->GetWarnInfosMap().end() && it->second) info.strId = it->second->strId;
    store->WarningModify(info);
  } else {
    store->WarningAdd(info);
  }
  return true;
}

// ---- Painting -----------------------------------------------------------------------------------

BOOL CWarnSetting::OnEraseBkgnd(CDC*) { return TRUE; }

void CWarnSetting::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect rc;
  GetClientRect(&rc);
  // OnEraseBkgnd paints nothing, so the whole client area has to be filled here.
  dc.FillSolidRect(&rc, kWhite);
  DrawPriceLine(dc);
  CPen pen(PS_SOLID, 1, kDivider);
  CPen* old = dc.SelectObject(&pen);
  // Runs between the two columns, from the top of the first condition row at 73 to the bottom of
  // the frequency row, 214 + 23 = 237.
  dc.MoveTo(rc.left + 250, rc.top + 73);
  dc.LineTo(rc.left + 250, rc.top + 237);
  dc.SelectObject(old);
}

void CWarnSetting::DrawPriceLine(CDC& dc) {
  if (!m_pCombo) return;
  CRect combo;
  // The line follows the combo box wherever OnSize put it. GetWindowRect gives screen coordinates,
  // hence the conversion; a right edge at 180 starts the text at 200.
  m_pCombo->GetWindowRect(&combo);
  ScreenToClient(&combo);
  int x = combo.right + kPriceLineGap;
  const int top = combo.top;

  ZtCfg cfg;
  CFont font;
  LOGFONTW lf = cfg.GetFontStyle(0);
  font.CreateFontIndirect(&lf);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);

  const std::string contract = SelectedContract();
  double last = 0, reference = 0;
  Prices(contract, last, reference);
  std::wstring texts[3] = {L"--", L"--", L"--"};
  COLORREF colour = cfg.GetLightColor("T1");
  Gdiplus::Image* arrow = nullptr;
  // `last` is above 0 only if Prices found the contract in the map, so at() below can't throw.
  // Otherwise the three dashes stay.
  if (!contract.empty() && last > 0) {
    const ztwnd_data::ContractDyna& dyna = CDataStorage::GetInstance()->GetContractsMap().at(contract)->dyna;
    CDataFormatter* fmt = CDataFormatter::GetInstance();
    // The formatter is a shared instance, so the contract must be selected before the three Format
    // calls.
    fmt->SelectFmtObj(contract);
    texts[0] = zt::Utf8ToWide(fmt->Format("fmt_price", dyna.dLastPrice));
    texts[1] = zt::Utf8ToWide(fmt->Format("fmt_chg", dyna.dChange));
    // The ratio is held as a fraction: 0.0125 is shown as 1.25.
    texts[2] = zt::Utf8ToWide(fmt->Format("fmt_chgratio", dyna.dChangeRatio * 100));
    colour = ChangeColour(dyna.dChange);
    arrow = dyna.dChange > 0 ? m_pUpArrow.Get() : (dyna.dChange < 0 ? m_pDownArrow.Get() : nullptr);
  }
  dc.SetTextColor(colour);
  for (int i = 0; i < 3; ++i) {
    // Measured with the font selected above, so each text starts where the one before it ended. A
    // price 50 wide at 200 ends at 250; an arrow 10 wide is drawn at 253 and the change starts at
    // 266.
    const CSize size = dc.GetTextExtent(CString(texts[i].c_str()));
    CRect cell(x, top, x + size.cx, top + 23);
    dc.DrawText(CString(texts[i].c_str()), &cell, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    x = cell.right + kTextGap;
    if (i == 0 && arrow != nullptr) {
      // Lives only in this block, so GDI+ has let go of the DC before GDI draws the next text.
      Gdiplus::Graphics graphics(dc.m_hDC);
      // With the pixel size passed explicitly, GDI+ does not scale the picture by its resolution.
      const int w = static_cast<int>(arrow->GetWidth());
      const int h = static_cast<int>(arrow->GetHeight());
      graphics.DrawImage(arrow, x, top + 5, w, h);
      x += w + kTextGap;
    }
  }
  dc.SelectObject(oldFont);
}
