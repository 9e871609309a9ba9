// Readers and getters of the contract lists: "warningcontract.json",
// "blackstatic.json" and "futurestradetimes.json".

#include <map>

#include "ztbase/config/CfgReaders.h"
#include "ztbase/config/JsonMembers.h"
#include "ztbase/config/ZtCfg.h"

namespace {

using rapidjson::Value;
namespace js = zt::cfg::json;

// Filled by the file readers below and served by the ZtCfg getters at the end. No lock guards
// these three containers, so loading must be over before other threads read them.
std::vector<std::string> g_warningContracts;
std::vector<std::string> g_blackStaticCodes;
std::map<std::string, std::string> g_tradeTimes;

}  // namespace

namespace zt::cfg {

// Appends names in file order and keeps duplicates. Nothing clears the list first, so the reader
// counts on running once.
void ReadWarningContractFile(const Value& root) {
  const Value* list = js::ArrayMember(root, "Contracts");
  if (list == nullptr) return;
  for (const Value& element : list->GetArray()) {
    // Member gives null for an element that is not an object, so a bare string in the list is
    // passed over like an object without a name.
    const Value* name = js::Member(element, "name");
    if (name != nullptr && name->IsString())
      g_warningContracts.emplace_back(name->GetString(), name->GetStringLength());
  }
}

void ReadBlackStaticFile(const Value& root) {
  const Value* list = js::ArrayMember(root, "BlackStaticCodes");
  if (list == nullptr) return;
  for (const Value& element : list->GetArray()) {
    // A code ends at its first zero byte.
    if (element.IsString()) g_blackStaticCodes.emplace_back(element.GetString());
  }
}

void ReadFuturesTradeTimesFile(const Value& root) {
  // GetObject requires an object; any other root leaves the table as it was.
  if (!root.IsObject()) return;
  for (const auto& member : root.GetObject()) {
    if (!member.value.IsString()) continue;
    // The first occurrence of a code counts.
    g_tradeTimes.emplace(std::string(member.name.GetString(), member.name.GetStringLength()),
                         std::string(member.value.GetString(), member.value.GetStringLength()));
  }
}

}  // namespace zt::cfg

bool ZtCfg::GetWarningContract(std::vector<std::string>& out) {
  if (g_warningContracts.empty()) return false;
  out = g_warningContracts;
  return true;
}

std::string ZtCfg::GetTradeTime(const std::string& code) {
  // find adds no entry for an unknown code, as operator[] would, so a lookup leaves the map
  // unchanged.
  auto it = g_tradeTimes.find(code);
  return it == g_tradeTimes.end() ? std::string() : it->second;
}

// Hands out the list itself, not a copy: what a caller changes through the reference is seen by
// later callers.
std::vector<std::string>& ZtCfg::GetBlackStaticCodes() { return g_blackStaticCodes; }
