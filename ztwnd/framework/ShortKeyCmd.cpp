/*
 * Reads the short-key JSON file into a list of ShortKeyCmd entries. GetShortKeyFile settles the
 * path, LoadShortKeyCmds walks the members of the root object, and ReadEntry fills an entry from
 * each or drops it. A text command passes through NormalizeShortKeyCmd, where an empty result
 * means rejection; an object command is kept as compact JSON.
 */
#include "ztwnd/framework/ShortKeyCmd.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"

namespace {

// Inner blanks go as well: "a b" becomes "ab".
std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\t') out += c;
  }
  return out;
}

// Empty parts are kept, and even an empty text yields one part, so callers may read the first
// unchecked. "a++b" split at '+' gives "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string CompactJson(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

// The pointer refers into the parsed document and must not outlive it.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* key) {
  auto it = object.FindMember(key);
  return it != object.MemberEnd() ? &it->value : nullptr;
}

// False when the entry is dropped.
bool ReadEntry(const std::string& name, const rapidjson::Value& entry, ShortKeyCmd& out) {
  const rapidjson::Value* desc = Member(entry, "desc");
  if (desc == nullptr || !desc->IsString()) return false;
  out.strName = name;
  out.strDesc.assign(desc->GetString(), desc->GetStringLength());
  // The key names come from the member's own name, and are split out whenever Fn is present, even
  // if it is false.
  if (const rapidjson::Value* fn = Member(entry, "Fn")) {
    out.bFn = fn->IsTrue();
    out.vecKeys = Split(name, '+');
  }
  if (const rapidjson::Value* back = Member(entry, "CanGoBack")) out.bCanGoBack = back->IsTrue();
  const rapidjson::Value* cmd = Member(entry, "cmd");
  if (cmd == nullptr) return true;
  if (cmd->IsString()) {
    out.strCmd = NormalizeShortKeyCmd(std::string(cmd->GetString(), cmd->GetStringLength()));
    return !out.strCmd.empty();
  }
  if (cmd->IsObject()) {
    // Marks the text as a navigation step, which CAccelerators parses as JSON instead of sending
    // it to the command bus.
    out.bIsCmd = false;
    out.strCmd = CompactJson(*cmd);
    return true;
  }
  return false;  // null, or a value that is no command
}

}  // namespace

std::string GetShortKeyFile(const std::string& path) {
  if (!path.empty()) return path;
  ShortKeyInfo info;
  ZtCfg cfg;
  if (!cfg.GetShortKeyInfo(info) || info.cfgpath.empty()) return {};
  return cfg.GetConfigFile(info.cfgpath);
}

bool LoadShortKeyCmds(const std::string& path, std::vector<ShortKeyCmd>& cmds) {
  cmds.clear();
  if (path.empty()) return false;
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(path, doc) || !doc.IsObject()) return false;
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    // A member that is no object is skipped without failing the rest of the file.
    if (!it->value.IsObject()) continue;
    ShortKeyCmd cmd;
    if (ReadEntry(std::string(it->name.GetString(), it->name.GetStringLength()), it->value, cmd)) {
      cmds.push_back(std::move(cmd));
    }
  }
  return !cmds.empty();
}

std::string NormalizeShortKeyCmd(const std::string& cmd) {
  const size_t question = cmd.find('?');
  if (question == std::string::npos) return {};
  const std::string target = WithoutBlanks(cmd.substr(0, question));
  if (target.empty()) return {};
  CUrlParameter params("", false, false);
  bool any = false;
  for (const std::string& raw : Split(cmd.substr(question + 1), '&')) {
    // An empty piece is skipped, but a pair lacking its key or value rejects the whole command:
    // "open?a=1&&b=2" is accepted, "open?a=1&b" is not.
    if (raw.empty()) continue;
    const std::vector<std::string> sides = Split(WithoutBlanks(raw), '=');
    const std::string& key = sides[0];
    const std::string value = sides.size() > 1 ? sides[1] : std::string();
    if (key.empty() || value.empty()) return {};
    params.SetString(key, value);
    any = true;
  }
  // Reached without a pair by texts such as "open?" or "open?&", which are rejected too.
  if (!any) return {};
  return target + "?" + params.GetUrlParameter();
}
