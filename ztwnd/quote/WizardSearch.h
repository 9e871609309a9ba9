// WizardSearch: the incremental search of the keyboard wizard. The first
// character of a search finds every entry whose code or initials contain
// it, grouped by where it first occurs; each further character keeps the
// candidates whose key goes on with it right there, and Backspace returns
// to the level before without searching. Letters compare without case.
// Results list the groups in order of that position, within a group the
// entry types in the configured order; entries of other types never show.
// Owned by the wizard window; UI thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/quote/WizardData.h"

struct WizardMatchGroup {
  int nCurPos = 0;    // where the last typed character matched
  int nFirstPos = 0;  // where the first one did
  // The matched key (the entry's code or its initials) and the entry.
  std::vector<std::pair<std::wstring, WIZARD_DATA>> vecCandidates;
};

struct WizardSearchLevel {
  std::vector<WizardMatchGroup> vecGroups;  // by first position
  std::vector<std::wstring> vecSortRules;
};

class ZTWND_API WizardSearch {
 public:
  // The next character starts a search over these entries.
  void NewSearch(const CWizardData& entries);
  bool IsNewSearch() const { return m_bNewSearch; }
  void SetSortRules(std::vector<std::wstring> rules) { m_vecSortRules = std::move(rules); }
  const std::vector<std::wstring>& GetSortRules() const { return m_vecSortRules; }

  // One level more for the last character of the edit's text; its candidates.
  CWizardData StartOrNarrow(const std::wstring& text);
  // One level less; the candidates of the level now on top (none when empty).
  CWizardData Back();
  int Depth() const { return static_cast<int>(m_vecLevels.size()); }

 private:
  WizardSearchLevel FirstLevel(wchar_t c) const;
  static WizardSearchLevel Narrowed(WizardSearchLevel level, wchar_t c);
  static CWizardData Result(const WizardSearchLevel& level);

  bool m_bNewSearch = true;
  CWizardData m_searched;
  std::vector<std::wstring> m_vecSortRules;
  std::vector<WizardSearchLevel> m_vecLevels;
};
