/*
 * Builds the log4cpp properties text from the JSON in memory and writes it out in one go at the
 * end. CLogCfgParser::Parsing loads the document and has categories_ filled from its "logCfg"
 * object by Categories::Parsing; Write then checks each category in file order and adds its lines.
 * One refused category ends the run before the properties file is touched. A hand-written
 * properties file skips the checks and the writing altogether.
 */
#include "ztbase/log/LogCfgParser.h"

#include "platform/base/Paths.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/text/StrFormat.h"
#include "ztbase/util/FileUtil.h"

namespace zt_log {

namespace {

// Log files lie in the program folder's "log/".
std::string LogDirectory() { return ZtCfg().GetCurDirectory() + "log/"; }

// A relative path from the JSON: '\' becomes '/', one leading separator is
// dropped.
std::string RelativePath(const std::string& value) {
  std::string path = zt::NormalizeSlashes(value);
  // "\app.log" becomes "app.log", which joins the log folder's closing '/' without doubling it.
  if (!path.empty() && path.front() == '/') {
    path.erase(0, 1);
  }
  return path;
}

// A present member that is not a string counts as absent.
void CopyString(const CJsonCpp& json, const char* key, std::string& out) {
  // Otherwise out keeps its default: maxDaysToKeep given as the number 5, without quotes, stays
  // "2".
  const rapidjson::Value* v = json.GetValueByName(key);
  if (v != nullptr && v->IsString()) {
    out.assign(v->GetString(), v->GetStringLength());
  }
}

bool IsFileAppender(const std::string& appender) {
  return appender == "RollingFileAppender" || appender == "DailyRollingFileAppender" || appender == "FileAppender";
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// The comments of the properties file are in GBK.
std::string Gbk(const char* utf8) { return zt::Utf8ToGbk(utf8); }

}  // namespace

// Set before any JSON is read, so there is a path even when the JSON names none.
Categories::Categories() : log4cppcfg_path(ZtCfg().GetConfigFile("logcfg.conf")) {}

bool Categories::Parsing(CJsonCpp& json) {
  // Comes first, so the folder is asked for even if the JSON turns out to be unread.
  zt::MakeFolders(LogDirectory());
  if (!json.IsRead()) {
    return false;
  }
  // Whether the object held anything of use: a path or the flag is enough, even a flag of false,
  // and so is one category.
  bool found = false;
  const rapidjson::Value* path = json.GetValueByName("log4cppcfg_path");
  if (path != nullptr && path->IsString() && path->GetStringLength() > 0) {
    log4cppcfg_path = ZtCfg().GetConfigFile(RelativePath(path->GetString()));
    found = true;
  }
  if (json.IsHas("bUseLog4cppCfg")) {
    bUseLog4cppCfg = json.GetBool("bUseLog4cppCfg");
    found = true;
  }
  CJsonCpp* list = bUseLog4cppCfg ? nullptr : json.CreateObj("categories");
  const rapidjson::Value* array = list != nullptr ? list->GetValueByName("category") : nullptr;
  if (array != nullptr && array->IsArray()) {
    for (const rapidjson::Value& element : array->GetArray()) {
      if (!element.IsObject()) {
        continue;
      }
      CJsonCpp entry(element, true);
      Category c;
      CopyString(entry, "name", c.name);
      CopyString(entry, "priority", c.priority);
      CopyString(entry, "appender", c.appender);
      CopyString(entry, "fileName", c.fileName);
      CopyString(entry, "maxFileSize", c.maxFileSize);
      CopyString(entry, "maxDaysToKeep", c.maxDaysToKeep);
      CopyString(entry, "maxBackupIndex", c.maxBackupIndex);
      CopyString(entry, "layout", c.layout);
      CopyString(entry, "ConversionPattern", c.ConversionPattern);
      c.isRoot = entry.GetBool("isRoot");
      // An empty name is left empty for Write to refuse; with the folder in front it would pass
      // that test.
      if (entry.IsHas("fileName") && !c.fileName.empty()) {
        c.fileName = LogDirectory() + RelativePath(c.fileName);
      }
      // The name is copied before c is moved away. A second entry of the same name is not added to
      // order either, so at() finds every name listed there.
      std::string name = c.name;
      if (categories.emplace(name, std::move(c)).second) {
        order.push_back(std::move(name));
      }
    }
  }
  return found || !categories.empty();
}

bool CLogCfgParser::Parsing() {
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(ZtCfg().GetConfigFile("logcfg.json"), doc)) {
    return false;
  }
  CJsonStructParser reader(&categories_, "logCfg");
  if (!reader.JsonToStruct(doc)) {
    return false;
  }
  // The path is all that is needed then; going on would overwrite the hand-written file.
  if (categories_.bUseLog4cppCfg) {
    return true;
  }
  std::string text;
  for (const std::string& name : categories_.order) {
    if (!Write(text, categories_.categories.at(name))) {
      return false;
    }
  }
  // Unwritable: log4cpp then reads whatever file is there.
  zt::WriteFileReplacing(categories_.log4cppcfg_path, text);
  return true;
}

// Takes a copy because it fills in a missing layout.
bool CLogCfgParser::Write(std::string& out, Category c) const {
  // Of the kinds a category may name, log4cpp's configurator knows only the
  // file appenders; any other kind would make it fail and stop all logging.
  if (!IsFileAppender(c.appender) || c.fileName.empty()) {
    return false;
  }
  if (c.layout.empty()) {
    c.layout = "BasicLayout";
  } else if (c.layout == "PatternLayout") {
    if (c.ConversionPattern.empty()) return false;
  } else if (c.layout != "BasicLayout" && c.layout != "SimpleLayout") {
    return false;
  }
  // A line break would start a property of its own.
  for (const std::string* s :
       {&c.name, &c.priority, &c.fileName, &c.maxFileSize, &c.maxDaysToKeep, &c.maxBackupIndex, &c.ConversionPattern}) {
    if (HasLineBreak(*s)) return false;
  }
  if (c.name.empty()) {
    return false;
  }

  std::string lines;
  auto line = [&lines](const std::string& text) { lines += text + "\r\n"; };
  // Points into c.name, which nothing below changes.
  const char* n = c.name.c_str();
  if (c.isRoot) {
    line(Gbk("# 声明根 rootCategory必须存在 但可以不使用"));
    // A root named "app" at INFO gives "rootCategory=INFO,app": the priority, then the appender.
    line(zt::StringPrintf("rootCategory=%s,%s", c.priority.c_str(), n));
  } else {
    line(Gbk("# 声明") + c.name);
    line(zt::StringPrintf("category.%s = %s, %s", n, c.priority.c_str(), n));
    // Without this log4cpp would pass the category's messages on to the root's appender as well.
    line(zt::StringPrintf("additivity.%s = false", n));
  }
  line(Gbk("# 定义") + c.name + Gbk("类型属性"));
  line(zt::StringPrintf("appender.%s = org.apache.log4cpp.%s", n, c.appender.c_str()));
  line(zt::StringPrintf("appender.%s.layout = org.apache.log4cpp.%s", n, c.layout.c_str()));
  line(zt::StringPrintf("appender.%s.fileName =%s", n, c.fileName.c_str()));
  // Written for every layout; log4cpp reads it for PatternLayout.
  line(zt::StringPrintf("appender.%s.layout.ConversionPattern = %s", n, c.ConversionPattern.c_str()));
  if (c.appender == "RollingFileAppender") {
    // Left out when empty, so that log4cpp applies its own default size.
    if (!c.maxFileSize.empty()) {
      line(zt::StringPrintf("appender.%s.maxFileSize =%s", n, c.maxFileSize.c_str()));
    }
    line(zt::StringPrintf("appender.%s.maxBackupIndex =%s", n, c.maxBackupIndex.c_str()));
  } else if (c.appender == "DailyRollingFileAppender") {
    // The name log4cpp reads the retention from.
    line(zt::StringPrintf("appender.%s.maxDaysKeep =%s", n, c.maxDaysToKeep.c_str()));
    line(zt::StringPrintf("appender.%s.append = true", n));
  }
  out += lines;
  return true;
}

}  // namespace zt_log
