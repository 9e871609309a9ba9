// The entries of the keyboard wizard and where they come from.
// - WIZARD_DATA: one entry (a contract or a short-key command) and
//   CWizardData, an ordered list of them copied by value.
// - CWizardSource: a source of entries; CWizardShortKeyData reads the
//   short-key file, CWizardSrvContractData turns the client store's
//   contracts into entries whenever the store has loaded them
//   (ZTM_CONTRACTS_LOADED) and then calls its update callback.
// - CWizardCfg: the wizard's columns and the order of entry types.
// UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/ZtCmdTarget.h"

// The type of short-key entries; contracts carry their exchange id.
inline constexpr const wchar_t* kWizardShortKeyType = L"SHORT_KEY";

struct ZTWND_API WIZARD_DATA {
  std::wstring strCode;      // typed to find the entry and shown first: a code, a key name
  std::wstring strInitials;  // searched like the code: pinyin initials of the name
  std::wstring strType;      // the exchange id, or kWizardShortKeyType
  std::wstring strName;      // shown second: the name, a description
  std::string strCmd;        // what choosing the entry does
  bool bBusCmd = false;      // strCmd is a bus command; else a step as JSON
  bool bNewStep = false;     // a step command adds a step; else it replaces the last
  std::vector<std::wstring> vecOthers;

  bool operator==(const WIZARD_DATA&) const = default;
};

class ZTWND_API CWizardData {
 public:
  // Appends; with `unique`, nothing when an equal entry is already there.
  void Add(const WIZARD_DATA& entry, bool unique);
  // Inserts the entries, in their order, at the front.
  void Add(const std::vector<WIZARD_DATA>& entries);
  // Puts the entry in place of the first one `same` holds for; false when none.
  bool Replace(const WIZARD_DATA& entry, const std::function<bool(const WIZARD_DATA&)>& same);
  // Removes every entry of the type.
  void Delete(const std::wstring& type);
  void Clear() { m_vecData.clear(); }
  bool IsEmpty() const { return m_vecData.empty(); }
  int Size() const { return static_cast<int>(m_vecData.size()); }
  // An empty entry outside the list.
  WIZARD_DATA Get(int index) const;
  std::vector<WIZARD_DATA> Get() const { return m_vecData; }
  std::vector<WIZARD_DATA> GetByType(const std::wstring& type) const;

 private:
  std::vector<WIZARD_DATA> m_vecData;
};

class ZTWND_API CWizardSource {
 public:
  virtual ~CWizardSource() = default;
  virtual CWizardData Load() = 0;
};

// The commands of the short-key file, read anew on every Load; no entries
// when the file is missing or unreadable.
class ZTWND_API CWizardShortKeyData : public CWizardSource {
 public:
  CWizardData Load() override;
};

// The contracts of the client store, by code and by the initials of their
// names. Attached to the dispatcher while it lives.
class ZTWND_API CWizardSrvContractData : public CWizardSource, public CZtCmdTarget {
 public:
  // The order of entry types is not used here.
  CWizardSrvContractData(std::vector<std::wstring> sortRules, std::function<void()> onUpdate);
  ~CWizardSrvContractData() override;

  CWizardData Load() override { return m_data; }
  // Adds the store's contracts not yet held and renews those that changed
  // (the short-key type of the configuration chooses the command form),
  // then calls the update callback when there is any entry. True.
  virtual bool Update(int id);
  // The bus form opens the contract's chart through the main window; the
  // step form is a step to the contract page.
  virtual std::string CreateCmd(const std::string& instrumentId, bool bus);

 private:
  CWizardData m_data;
  std::function<void()> m_fnUpdate;
  DECLARE_ZT_MSGMAP()
};

class ZTWND_API CWizardCfg {
 public:
  virtual ~CWizardCfg() = default;
  virtual int GetMaxCol() { return 2; }
  virtual int GetFirstColWidth() { return 70; }
  virtual int GetOthersColWidth() { return 120; }
  // The shown markets whose contracts are requested, in configuration
  // order, then kWizardShortKeyType.
  virtual std::vector<std::wstring> GetSortRules();
};
