// The comkey table of "comkey.json": one record of up to three commands per
// element of "comkeys", a record's position being its EmComKey. Filled at
// start-up on the UI thread, read-only afterwards.
#include <string>
#include <vector>

#include "ztbase/cmd/BackCmdManager.h"
#include "ztbase/config/CfgReaders.h"
#include "ztbase/config/ZtCfg.h"

namespace {

struct ComKeyRecord {
  std::string first;
  std::string second;
  std::string third;
};

std::vector<ComKeyRecord>& ComKeys() {
  static std::vector<ComKeyRecord> table;
  return table;
}

std::string StringMember(const rapidjson::Value& obj, const char* name) {
  auto it = obj.FindMember(name);
  if (it == obj.MemberEnd() || !it->value.IsString()) {
    return {};
  }
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

namespace zt::cfg {

void ReadComKeyFile(const rapidjson::Value& root) {
  if (!root.IsObject()) {
    return;
  }
  auto list = root.FindMember("comkeys");
  if (list == root.MemberEnd() || !list->value.IsArray()) {
    return;
  }
  for (const rapidjson::Value& element : list->value.GetArray()) {
    ComKeyRecord record;
    // An element of another type still takes its place, so positions stay aligned.
    if (element.IsObject()) {
      record = {StringMember(element, "first"), StringMember(element, "second"), StringMember(element, "third")};
    }
    ComKeys().push_back(std::move(record));
  }
}

}  // namespace zt::cfg

void ZtCfg::GetComKeyInfo(const EmComKey& key, std::vector<std::string>& cmds) {
  const std::vector<ComKeyRecord>& table = ComKeys();
  int index = static_cast<int>(key);
  if (index < 0 || static_cast<size_t>(index) >= table.size()) {
    return;
  }
  const ComKeyRecord& record = table[static_cast<size_t>(index)];
  for (const std::string* cmd : {&record.first, &record.second, &record.third}) {
    if (cmd->empty()) {
      return;
    }
    cmds.push_back(*cmd);
  }
}

void ZtCfg::SendCmdToBackManager(EmComKey key) {
  std::vector<std::string> cmds;
  GetComKeyInfo(key, cmds);
  if (cmds.empty()) {
    return;
  }
  CCmdAction action(cmds);
  CBackCmdMenager::getInstance()->AddCmdAction(action);
}
