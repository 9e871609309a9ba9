/*
 * Builds and holds the entries the keyboard wizard searches. Short-key commands are read from
 * their file on each Load, while contracts are turned into entries when the client store reports
 * them loaded, and Load then returns a copy of that list. Each entry carries the command that
 * choosing it runs, either a bus command or a step written as JSON. The entry types listed by
 * GetSortRules decide which entries a search can show, and in which order.
 */
#include "ztwnd/quote/WizardData.h"

#include <algorithm>

#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/log/Log.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/ShortKeyCmd.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/quote/Pinyin.h"

// ---- CWizardData ------------------------------------------------------------------

void CWizardData::Add(const WIZARD_DATA& entry, bool unique) {
  // Equality covers every field, so two entries that differ only in their description both stay.
  // The scan is linear, which makes filling a long list with unique set quadratic.
  if (unique && std::find(m_vecData.begin(), m_vecData.end(), entry) != m_vecData.end()) return;
  m_vecData.push_back(entry);
}

void CWizardData::Add(const std::vector<WIZARD_DATA>& entries) {
  // A list added later stands before the earlier ones: adding {A, B} and then {C} gives C, A, B.
  m_vecData.insert(m_vecData.begin(), entries.begin(), entries.end());
}

bool CWizardData::Replace(const WIZARD_DATA& entry, const std::function<bool(const WIZARD_DATA&)>& same) {
  auto it = std::find_if(m_vecData.begin(), m_vecData.end(), same);
  if (it == m_vecData.end()) return false;
  *it = entry;
  return true;
}

void CWizardData::Delete(const std::wstring& type) {
  std::erase_if(m_vecData, [&](const WIZARD_DATA& d) { return d.strType == type; });
}

WIZARD_DATA CWizardData::Get(int index) const {
  // The bounds check lets callers pass a row of -1 or one past the end and get an entry with no
  // command.
  if (index < 0 || index >= Size()) return {};
  return m_vecData[static_cast<size_t>(index)];
}

std::vector<WIZARD_DATA> CWizardData::GetByType(const std::wstring& type) const {
  std::vector<WIZARD_DATA> out;
  for (const WIZARD_DATA& d : m_vecData) {
    if (d.strType == type) out.push_back(d);
  }
  return out;
}

// ---- CWizardShortKeyData -------------------------------------------------------------

CWizardData CWizardShortKeyData::Load() {
  CWizardData data;
  std::vector<ShortKeyCmd> cmds;
  if (!LoadShortKeyCmds(GetShortKeyFile(""), cmds)) return data;
  for (const ShortKeyCmd& cmd : cmds) {
    WIZARD_DATA entry;
    entry.strCode = ZtCfg::UTF8toUNICODE(cmd.strName);
    entry.strType = kWizardShortKeyType;
    entry.strName = ZtCfg::UTF8toUNICODE(cmd.strDesc);
    entry.strCmd = cmd.strCmd;
    entry.bBusCmd = cmd.bIsCmd;
    entry.bNewStep = cmd.bCanGoBack;
    // Duplicates are kept, so two commands under one key name both appear. The initials stay
    // empty, which means a short key is found by its name only.
    data.Add(entry, false);
  }
  return data;
}

// ---- CWizardSrvContractData ----------------------------------------------------------

BEGIN_ZT_MSGMAP(CWizardSrvContractData, CZtCmdTarget)
  ON_ZT_MSG(ZTM_CONTRACTS_LOADED, &CWizardSrvContractData::Update)
END_ZT_MSGMAP()

CWizardSrvContractData::CWizardSrvContractData(std::vector<std::wstring>, std::function<void()> onUpdate)
    : m_fnUpdate(std::move(onUpdate)) {}

CWizardSrvContractData::~CWizardSrvContractData() = default;

bool CWizardSrvContractData::Update(int) {
  ShortKeyInfo info;
  ZtCfg().GetShortKeyInfo(info);
  const bool bus = info.type == 0;
  // Rebuilt whole: a contract listed before its static codes came has no
  // name yet, and must not stay beside its named entry.
  m_data = CWizardData();
  for (const auto& contract : CDataStorage::GetInstance()->GetContractsVec()) {
    const std::string& id = contract->strInstrumentID;
    // The last dot separates the code from the exchange: "Ag(T+D).SGE" gives "Ag(T+D)". An id
    // without a dot is used whole.
    const size_t dot = id.rfind('.');
    const std::string code = dot == std::string::npos ? id : id.substr(0, dot);
    WIZARD_DATA entry;
    entry.strCode = ZtCfg::UTF8toUNICODE(code);
    entry.strName = ZtCfg::UTF8toUNICODE(contract->strName);
    std::string initials;
    // PinyinInitials works on GBK text, so the name is converted to GBK for it and the result
    // converted back. A contract without a name gets no initials and is found by its code alone.
    if (!contract->strName.empty()) PinyinInitials(ZtCfg::UNICODEtoGBK(entry.strName), initials);
    entry.strInitials = ZtCfg::GBKtoUNICODE(initials);
    entry.strType = ZtCfg::UTF8toUNICODE(contract->strExchange);
    entry.strCmd = CreateCmd(id, bus);
    entry.bBusCmd = bus;
    // Choosing a contract is a new page the user can go back from.
    entry.bNewStep = true;
    zt_log::CLog::GetInstance().OutputA(PRI_INFO, "TRADER", "key1 =%s key2 =%s obj =%s", code.c_str(), initials.c_str(),
                                        contract->strName.c_str());
    // A contract seen before its static data (from the active list) comes
    // back with its name: renewed, not listed twice.
    auto sameContract = [&](const WIZARD_DATA& d) { return d.strType == entry.strType && d.strCmd == entry.strCmd; };
    if (!m_data.Replace(entry, sameContract)) m_data.Add(entry, true);
  }
  // The callback runs after the list is complete, so a Load made from inside it returns the new
  // entries.
  if (!m_data.IsEmpty() && m_fnUpdate) m_fnUpdate();
  return true;
}

std::string CWizardSrvContractData::CreateCmd(const std::string& instrumentId, bool bus) {
  // The step form for "Ag(T+D).SGE" is {"m_PageType":3,"m_strContract":"Ag(T+D).SGE"}; the wizard
  // parses it over a copy of the current step.
  if (!bus) return R"({"m_PageType":3,"m_strContract":")" + instrumentId + "\"}";
  CUrlParameter params;
  params.SetParseFunc({}, {});  // bus texts are not encoded
  params.SetString("Obj", instrumentId);
  params.SetString("Status", "Open");
  params.SetString("Wnd", "klineMainWnd");
  return "ztclientDlg?" + params.GetUrlParameter();
}

// ---- CWizardCfg -------------------------------------------------------------------------

std::vector<std::wstring> CWizardCfg::GetSortRules() {
  // The ids must equal the strType of the contract entries, since the search matches types
  // exactly. Contracts of a market left out here are never listed.
  std::vector<std::wstring> rules;
  std::vector<TMarketsInfo> markets;
  ZtCfg().GetShowMarkets(markets);
  for (const TMarketsInfo& m : markets) {
    if (m.bNeedReq) rules.push_back(ZtCfg::UTF8toUNICODE(m.id));
  }
  rules.emplace_back(kWizardShortKeyType);
  return rules;
}
