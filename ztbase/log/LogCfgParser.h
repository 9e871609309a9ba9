// Turns "cfg/logcfg.json" into the log4cpp properties file ("cfg/logcfg.conf"
// unless the JSON names another) that CLog configures log4cpp from. Each
// category gets one appender of its own name writing under the program
// folder's "log/". Objects are used by the thread that built them.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "ztbase/ZtBaseExport.h"
#include "ztbase/json/JsonCpp.h"

namespace zt_log {

// One configured category, as "logcfg.json" gives it.
struct ZTBASE_API Category {
  std::string name;      // category, its appender, and the key callers log under
  std::string priority;  // log4cpp priority name, written unchanged
  std::string appender;  // "FileAppender", "RollingFileAppender" or "DailyRollingFileAppender"
  std::string fileName;  // the log folder followed by the JSON value
  std::string maxFileSize;
  std::string maxDaysToKeep = "2";
  std::string maxBackupIndex = "1";
  std::string layout;  // "BasicLayout" (when empty), "SimpleLayout" or "PatternLayout"
  std::string ConversionPattern;
  bool isRoot = false;  // configures log4cpp's root category instead of a named one
};

// The "logCfg" object of "logcfg.json".
struct ZTBASE_API Categories : public CJsonObj {
  Categories();
  bool Parsing(CJsonCpp& json) override;

  // By name; the first entry of a name wins.
  std::unordered_map<std::string, Category> categories;
  // The names in the order of the file, so the properties file is stable.
  std::vector<std::string> order;
  std::string log4cppcfg_path;  // the properties file
  bool bUseLog4cppCfg = false;  // a hand-written properties file is used unchanged
};

class ZTBASE_API CLogCfgParser {
 public:
  CLogCfgParser() = default;
  CLogCfgParser(const CLogCfgParser&) = default;
  CLogCfgParser& operator=(const CLogCfgParser&) = default;

  // Reads "logcfg.json" and, unless it asks for a hand-written file, writes
  // the properties file. The properties file is replaced only after the JSON
  // was read and every category passed its checks, so a broken or missing
  // "logcfg.json" never destroys a working one. True when there is
  // something to configure log4cpp from.
  bool Parsing();
  std::string GetLog4cppConfPath() const { return categories_.log4cppcfg_path; }
  const Categories& GetCategories() const { return categories_; }

 private:
  // Appends the lines of one category; false, appending nothing, when the
  // category cannot be configured (log4cpp's configurator would refuse it).
  bool Write(std::string& out, Category category) const;

  Categories categories_;
};

}  // namespace zt_log
