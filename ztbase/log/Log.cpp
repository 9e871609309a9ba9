#include "ztbase/log/Log.h"

#include <log4cpp/Category.hh>
#include <log4cpp/PropertyConfigurator.hh>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <exception>
#include <mutex>

#include "ztbase/log/LogCfgParser.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/text/StrFormat.h"

namespace zt_log {

namespace {

// In a wide format written for the original platform "%s" and "%c" take wide
// arguments; glibc wants "%ls" and "%lc" for them.
std::wstring WideFormat(const wchar_t* format) {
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
  try {
    log4cpp::Category::shutdown();
  } catch (const std::exception&) {
  }
  return true;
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
  Log(*target, pri, buffer);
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
  if (text.size() > kMaxMessage) {
    text.resize(kMaxMessage);
  }
  Log(*target, pri, zt::WideToGbk(text));
}

}  // namespace zt_log
