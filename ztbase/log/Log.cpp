/*
 * Formats log messages, holds back floods of repeats and passes the rest to log4cpp. OutputA and
 * OutputW look up the category, build the text and a repeat key, and give both to Emit, which
 * writes the line or counts it; TakeSummaries later turns the counts into summary lines. lock_
 * guards the category table and keeps UnInit out while a line is written; repeatLock_ guards the
 * repeat table. Where both are needed lock_ is taken first, and lines are written after
 * repeatLock_ is released.
 */
#include "ztbase/log/Log.h"

#include <log4cpp/Category.hh>
#include <log4cpp/PropertyConfigurator.hh>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ztbase/log/LogCfgParser.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/text/StrFormat.h"

namespace zt_log {

namespace {

// In a wide format written for the original platform "%s" and "%c" take wide
// arguments; glibc wants "%ls" and "%lc" for them.
std::wstring WideFormat(const wchar_t* format) {
  // Copies the format and adds an 'l' only to a conversion without a size of its own: "%-10s"
  // becomes "%-10ls", while "%hs", "%ls" and "%d" stay as they are. "%%" is copied as a pair, so
  // the 's' in "%%s" is not taken for a conversion.
  std::wstring out;
  for (const wchar_t* p = format; *p != L'\0'; ++p) {
    out += *p;
    if (*p != L'%') {
      continue;
    }
    if (p[1] == L'%') {
      out += *++p;
      continue;
    }
    bool sized = false;
    while (p[1] != L'\0' && std::wcschr(L"-+ #0123456789.*'hlLqjzt", p[1]) != nullptr) {
      sized = sized || std::wcschr(L"hlLqjzt", p[1]) != nullptr;
      out += *++p;
    }
    if (!sized && (p[1] == L's' || p[1] == L'c')) {
      out += L'l';
    }
  }
  return out;
}

void Log(log4cpp::Category& category, int pri, const std::string& text) {
  // The text goes to log4cpp as it stands, never as a format.
  try {
    switch (pri) {
      case PRI_FATAL: category.fatal(text); break;
      case PRI_ALERT: category.alert(text); break;
      case PRI_CRIT: category.crit(text); break;
      case PRI_ERROR: category.error(text); break;
      case PRI_WARN: category.warn(text); break;
      case PRI_NOTICE: category.notice(text); break;
      case PRI_INFO: category.info(text); break;
      case PRI_DEBUG: category.debug(text); break;
      default: break;
    }
  } catch (const std::exception&) {
  }
}

// 9999 as "9,999".
std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so an insertion does not shift the places still to come: 1234567 gets a
  // comma at 4, then at 1, giving "1,234,567".
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

std::string SummaryText(std::string last, std::uint64_t held) {
  while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
  return last + " … and " + Grouped(held) + " more\n";
}

// A format, wide or narrow, as the bytes of a key under its category.
template <typename Char>
std::string RepeatKey(const char* category, const Char* format) {
  // The zero byte keeps category and format apart: "ab" with "c" and "a" with "bc" give different
  // keys.
  std::string key(category);
  key += '\0';
  key.append(reinterpret_cast<const char*>(format), std::char_traits<Char>::length(format) * sizeof(Char));
  return key;
}

// Beyond this many formats a new one is not limited: the table stays small
// even if a caller builds its formats at run time.
constexpr size_t kMaxRepeatKeys = 1024;

}  // namespace

CLog& CLog::GetInstance() {
  static CLog instance;
  return instance;
}

CLog::CLog(const CLog& other) {
  std::shared_lock<std::shared_mutex> lock(other.lock_);
  categories_ = other.categories_;
}

CLog& CLog::operator=(const CLog& other) {
  if (this != &other) {
    // scoped_lock takes both locks without deadlock when two threads assign in opposite
    // directions; the test above keeps it from locking one mutex twice.
    std::scoped_lock lock(lock_, other.lock_);
    categories_ = other.categories_;
  }
  return *this;
}

CLog::~CLog() = default;

bool CLog::Init() {
  std::unique_lock<std::shared_mutex> lock(lock_);
  CLogCfgParser parser;
  if (!parser.Parsing()) {
    return false;
  }
  try {
    log4cpp::PropertyConfigurator::configure(parser.GetLog4cppConfPath());
    const Categories& cfg = parser.GetCategories();
    for (const std::string& name : cfg.order) {
      const Category& c = cfg.categories.at(name);
      log4cpp::Category& handle = c.isRoot ? log4cpp::Category::getRoot() : log4cpp::Category::getInstance(c.name);
      categories_.emplace(c.name, &handle);
    }
  } catch (const std::exception&) {
    return false;
  }
  return !categories_.empty();
}

bool CLog::UnInit() {
  std::unique_lock<std::shared_mutex> lock(lock_);
  std::vector<Summary> summaries;
  {
    std::lock_guard<std::mutex> repeats(repeatLock_);
    summaries = TakeSummaries(std::chrono::steady_clock::now(), true);
    repeats_.clear();
  }
  // Has to come before shutdown, which closes the appenders these lines go to.
  for (const Summary& s : summaries) Log(*s.target, s.pri, s.text);
  try {
    log4cpp::Category::shutdown();
  } catch (const std::exception&) {
  }
  return true;
}

void CLog::SetRepeatLimit(int lines, std::chrono::milliseconds window) {
  std::lock_guard<std::mutex> repeats(repeatLock_);
  repeatLines_ = lines;
  repeatWindow_ = window;
}

// No timer runs: a window that is over gets its summary from the next Emit of any key, or from
// UnInit. heldKeys_ spares the scan while nothing is held back.
std::vector<CLog::Summary> CLog::TakeSummaries(std::chrono::steady_clock::time_point now, bool all) {
  std::vector<Summary> out;
  if (heldKeys_ == 0) return out;
  for (auto& [key, r] : repeats_) {
    if (r.held > 0 && (all || now - r.since >= repeatWindow_)) {
      out.push_back({r.target, r.pri, SummaryText(std::move(r.last), r.held)});
      r.held = 0;
      r.last.clear();
      --heldKeys_;
    }
  }
  return out;
}

void CLog::Emit(log4cpp::Category& target, int pri, std::string key, std::string text) {
  if (pri < PRI_FATAL || pri > PRI_DEBUG) return;
  // An error names what failed: only the same text again is a repeat.
  if (pri <= PRI_ERROR) key.append(1, '\0').append(text);
  std::vector<Summary> summaries;
  bool write = true;
  {
    std::lock_guard<std::mutex> repeats(repeatLock_);
    const auto now = std::chrono::steady_clock::now();
    // Done even with the limit switched off, so lines counted before the switch are still
    // reported.
    summaries = TakeSummaries(now, false);
    if (repeatLines_ > 0) {
      auto it = repeats_.find(key);
      if (it == repeats_.end() && repeats_.size() >= kMaxRepeatKeys) {
        // Makes room by forgetting formats with nothing held back; entries with a count stay, so
        // no summary is lost. If all 1024 hold lines, the new format goes unlimited.
        std::erase_if(repeats_, [&](const auto& entry) { return entry.second.held == 0; });
      }
      if (it == repeats_.end() && repeats_.size() < kMaxRepeatKeys) {
        Repeat fresh;
        fresh.since = now;
        it = repeats_.emplace(std::move(key), std::move(fresh)).first;
      }
      if (it != repeats_.end()) {
        Repeat& r = it->second;
        // held is already 0 here: TakeSummaries has just applied the same test with the same time.
        if (now - r.since >= repeatWindow_) {
          r.since = now;
          r.written = 0;
        }
        // With the defaults, 12 equal warnings within a second give 5 written lines and 7 held;
        // the first Emit after the window writes the 12th text with "… and 7 more".
        if (r.written < repeatLines_) {
          ++r.written;
        } else {
          write = false;
          if (r.held++ == 0) ++heldKeys_;
          r.target = &target;
          r.pri = pri;
          r.last = std::move(text);
        }
      }
    }
  }
  for (const Summary& s : summaries) Log(*s.target, s.pri, s.text);
  if (write) Log(target, pri, text);
}

log4cpp::Category* CLog::Find(const char* category) const {
  auto it = categories_.find(category);
  return it == categories_.end() ? nullptr : it->second;
}

void CLog::OutputA(int pri, const char* category, const char* format, ...) {
  if (category == nullptr || format == nullptr) {
    return;
  }
  std::shared_lock<std::shared_mutex> lock(lock_);
  log4cpp::Category* target = Find(category);
  if (target == nullptr) {
    return;
  }
  char buffer[kMaxMessage + 1] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // The key takes the format, not the text: for warnings and less, "retry 1" and "retry 2" from
  // "retry %d" share one limit.
  Emit(*target, pri, RepeatKey(category, format), buffer);
}

void CLog::OutputW(int pri, const char* category, const wchar_t* format, ...) {
  if (category == nullptr || format == nullptr) {
    return;
  }
  std::shared_lock<std::shared_mutex> lock(lock_);
  log4cpp::Category* target = Find(category);
  if (target == nullptr) {
    return;
  }
  va_list args;
  va_start(args, format);
  std::wstring text = zt::WStringPrintfV(WideFormat(format).c_str(), args);
  va_end(args);
  // Cut before the conversion, so 999 characters can become up to 1998 bytes of GBK.
  if (text.size() > kMaxMessage) {
    text.resize(kMaxMessage);
  }
  Emit(*target, pri, RepeatKey(category, format), zt::WideToGbk(text));
}

}  // namespace zt_log
