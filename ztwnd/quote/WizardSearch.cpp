/*
 * Narrows the wizard's entries one typed character at a time, keeping one level per character on a
 * stack. NewSearch supplies the entries, the first StartOrNarrow after it scans them all, and
 * later calls filter a copy of the top level. Back pops a level, so the window must call it once
 * for each character removed.
 */
#include "ztwnd/quote/WizardSearch.h"

#include <algorithm>
#include <map>

namespace {

// Only ASCII is typed into the wizard; other characters stay as they are.
wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The character must already be in upper case; only the key's side is converted here.
int FirstUpper(const std::wstring& key, wchar_t c) {
  for (size_t i = 0; i < key.size(); ++i) {
    if (Upper(key[i]) == c) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Levels of the search before stay until the next StartOrNarrow clears them. The entries are
// copied, so a reload of the wizard's data does not disturb a running search.
void WizardSearch::NewSearch(const CWizardData& entries) {
  m_bNewSearch = true;
  m_searched = entries;
}

CWizardData WizardSearch::StartOrNarrow(const std::wstring& text) {
  if (text.empty()) return {};
  const wchar_t c = Upper(text.back());
  if (m_bNewSearch) {
    m_bNewSearch = false;
    m_vecLevels.clear();
    m_vecLevels.push_back(FirstLevel(c));
  } else if (m_vecLevels.empty()) {
    // Nothing left to narrow: the level keeps Backspace in step.
    m_vecLevels.push_back(WizardSearchLevel{{}, m_vecSortRules});
  } else {
    m_vecLevels.push_back(Narrowed(m_vecLevels.back(), c));
  }
  return Result(m_vecLevels.back());
}

CWizardData WizardSearch::Back() {
  if (!m_vecLevels.empty()) m_vecLevels.pop_back();
  if (m_vecLevels.empty()) return {};
  return Result(m_vecLevels.back());
}

// An entry can be a candidate twice, once by its code and once by its initials, each at the first
// occurrence only. For the code "600519", typing 0 puts it in group 1, and a following 5 drops it
// because position 2 holds another 0. The map keeps the groups in ascending position.
WizardSearchLevel WizardSearch::FirstLevel(wchar_t c) const {
  std::map<int, WizardMatchGroup> groups;
  for (const WIZARD_DATA& entry : m_searched.Get()) {
    for (const std::wstring* key : {&entry.strCode, &entry.strInitials}) {
      const int pos = key->empty() ? -1 : FirstUpper(*key, c);
      if (pos < 0) continue;
      WizardMatchGroup& group = groups[pos];
      group.nCurPos = group.nFirstPos = pos;
      group.vecCandidates.emplace_back(*key, entry);
    }
  }
  WizardSearchLevel level;
  level.vecSortRules = m_vecSortRules;
  for (auto& [pos, group] : groups) level.vecGroups.push_back(std::move(group));
  return level;
}

// The level is taken by value, so the one below it on the stack stays whole for Back.
WizardSearchLevel WizardSearch::Narrowed(WizardSearchLevel level, wchar_t c) {
  for (WizardMatchGroup& group : level.vecGroups) {
    const size_t next = static_cast<size_t>(group.nCurPos) + 1;
    std::erase_if(group.vecCandidates, [&](const auto& candidate) {
      return next >= candidate.first.size() || Upper(candidate.first[next]) != c;
    });
    ++group.nCurPos;
  }
  std::erase_if(level.vecGroups, [](const WizardMatchGroup& g) { return g.vecCandidates.empty(); });
  return level;
}

CWizardData WizardSearch::Result(const WizardSearchLevel& level) {
  CWizardData result;
  for (const WizardMatchGroup& group : level.vecGroups) {
    for (const std::wstring& type : level.vecSortRules) {
      for (const auto& [key, entry] : group.vecCandidates) {
        // The unique add lists an entry matched by both code and initials once, in its earliest
        // group.
        if (entry.strType == type) result.Add(entry, true);
      }
    }
  }
  return result;
}
