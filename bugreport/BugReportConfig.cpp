#include "bugreport/BugReportConfig.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "ztbase/config/ZtCfg.h"

namespace {

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

// A string member as text; `absent` for another type or none.
std::wstring Text(const rapidjson::Value* object, const char* name, const std::wstring& absent) {
  const rapidjson::Value* value = object != nullptr ? Member(*object, name) : nullptr;
  if (value == nullptr || !value->IsString()) return absent;
  return ZtCfg::UTF8toUNICODE(std::string(value->GetString(), value->GetStringLength()));
}

// The leading decimal number of a text, as the integer conversion of the
// class library reads it: 0 when it starts with no digits.
long long Decimal(const std::wstring& text) { return std::wcstoll(text.c_str(), nullptr, 10); }

}  // namespace

std::vector<std::wstring> LoadBugReportConfig() {
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(ZtCfg().GetCfgDirectory() + "bugreport.json", doc)) return {};
  std::vector<std::wstring> list;
  list.push_back(Text(Member(doc, "Transfer"), "url", L" "));
  const rapidjson::Value* caution = Member(doc, "Caution_Info");
  long long count = Decimal(Text(caution, "count", L""));
  // A count is never more lines than the object has members.
  const long long members = caution != nullptr && caution->IsObject() ? caution->MemberCount() : 0;
  count = std::clamp<long long>(count, 0, members);
  for (long long i = 1; i <= count; ++i) {
    list.push_back(Text(caution, ("info" + std::to_string(i)).c_str(), L""));
  }
  return list;
}

std::wstring BuildPrompt() {
  std::vector<std::wstring> config = LoadBugReportConfig();
  std::wstring prompt;
  for (size_t i = 1; i < config.size(); ++i) prompt += config[i] + L"\r\n";
  return prompt;
}
