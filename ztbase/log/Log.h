// zt_log::CLog: the process-wide logger over log4cpp. Init configures log4cpp
// from "cfg/logcfg.json" (see LogCfgParser.h) and keeps one log4cpp category
// per configured name; OutputA and OutputW format a message and hand it to
// the named category at a priority. A name that is not configured, and every
// call before Init, logs nothing. A message repeated in a flood (a warning or
// less of the same category and format, an error of the same text) is
// written at most a few times a second; the rest are counted, and the count
// follows as "… and 9,999 more" once the second is over (at the latest at
// UnInit).
// Thread-safe: any thread may log at any time; Init and UnInit wait for the
// log calls in progress. Never log a password, token or key.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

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
  // Lines of one category and format written in one window; the rest are counted.
  static constexpr int kRepeatLines = 5;
  static constexpr std::chrono::milliseconds kRepeatWindow{1000};

  static CLog& GetInstance();

  CLog(const CLog& other);
  CLog& operator=(const CLog& other);
  ~CLog();

  // Writes the properties file, configures log4cpp and fills the category
  // table; true when at least one category is in the table.
  bool Init();
  // Writes the counts of messages held back, then shuts log4cpp's
  // categories down; the table stays. Always true.
  bool UnInit();

  // How many lines of one category and format a window lets through; 0
  // lets every line through. For tests.
  void SetRepeatLimit(int lines, std::chrono::milliseconds window);

  // Logs the printf-style message at priority 0 (fatal) to 7 (debug); the
  // formatted text is written as it stands, a '%' in it included.
  void OutputA(int pri, const char* category, const char* format, ...) __attribute__((format(printf, 4, 5)));
  // The same with a wide format and arguments ("%s" is a wide string); the
  // text is written in GBK.
  void OutputW(int pri, const char* category, const wchar_t* format, ...);

 private:
  CLog() = default;
  // The messages of one category and format within the current window.
  struct Repeat {
    std::chrono::steady_clock::time_point since;
    int written = 0;
    std::uint64_t held = 0;  // not written, to be counted
    log4cpp::Category* target = nullptr;
    int pri = 0;
    std::string last;  // the last one held back
  };
  // A line held back for a summary later.
  struct Summary {
    log4cpp::Category* target;
    int pri;
    std::string text;
  };

  // The handle of a configured name, or null; called with lock_ held.
  log4cpp::Category* Find(const char* category) const;
  // Writes `text`, unless it repeats too often: then it is counted. Called
  // with lock_ held (shared).
  void Emit(log4cpp::Category& target, int pri, std::string key, std::string text);
  // The summaries of windows over by `now` (all of them when `all`);
  // called with repeatLock_ held.
  std::vector<Summary> TakeSummaries(std::chrono::steady_clock::time_point now, bool all);

  mutable std::shared_mutex lock_;
  std::unordered_map<std::string, log4cpp::Category*> categories_;

  std::mutex repeatLock_;
  std::unordered_map<std::string, Repeat> repeats_;
  std::uint64_t heldKeys_ = 0;  // entries of repeats_ holding back lines
  int repeatLines_ = kRepeatLines;
  std::chrono::milliseconds repeatWindow_ = kRepeatWindow;
};

}  // namespace zt_log
