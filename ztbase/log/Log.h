// zt_log::CLog: the process-wide logger over log4cpp. Init configures log4cpp
// from "cfg/logcfg.json" (see LogCfgParser.h) and keeps one log4cpp category
// per configured name; OutputA and OutputW format a message and hand it to
// the named category at a priority. A name that is not configured, and every
// call before Init, logs nothing.
// Thread-safe: any thread may log at any time; Init and UnInit wait for the
// log calls in progress. Never log a password, token or key.
#pragma once

#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "ztbase/ZtBaseExport.h"

namespace log4cpp {
class Category;
}

// The priority of a message; the value selects the log4cpp call.
enum priority {
  PRI_FATAL = 0,
  PRI_ALERT = 1,
  PRI_CRIT = 2,
  PRI_ERROR = 3,
  PRI_WARN = 4,
  PRI_NOTICE = 5,
  PRI_INFO = 6,
  PRI_DEBUG = 7,
};

namespace zt_log {

class ZTBASE_API CLog {
 public:
  // Messages are cut to this many bytes (wide characters for OutputW).
  static constexpr size_t kMaxMessage = 999;

  static CLog& GetInstance();

  CLog(const CLog& other);
  CLog& operator=(const CLog& other);
  ~CLog();

  // Writes the properties file, configures log4cpp and fills the category
  // table; true when at least one category is in the table.
  bool Init();
  // Shuts log4cpp's categories down; the table stays. Always true.
  bool UnInit();

  // Logs the printf-style message at priority 0 (fatal) to 7 (debug); the
  // formatted text is written as it stands, a '%' in it included.
  void OutputA(int pri, const char* category, const char* format, ...) __attribute__((format(printf, 4, 5)));
  // The same with a wide format and arguments ("%s" is a wide string); the
  // text is written in GBK.
  void OutputW(int pri, const char* category, const wchar_t* format, ...);

 private:
  CLog() = default;
  // The handle of a configured name, or null; called with lock_ held.
  log4cpp::Category* Find(const char* category) const;

  mutable std::shared_mutex lock_;
  std::unordered_map<std::string, log4cpp::Category*> categories_;
};

}  // namespace zt_log
