/*
 * Opens web pages in the desktop's default browser and takes own-scheme addresses apart. A page
 * type goes through kUrlKeys and the configuration file to an address, which ends in
 * OpenAddressInBrowser, where the scheme is checked and the opener spawned. GetParam zeroes the
 * caller's record, points result_ at it and has HandleSelfUrlProto fill it; CheckUrl and
 * CheckWidthAndHeight then complete the url and size, so they must come last. The list of spawned
 * children is shared by the process and guarded by OpenerMutex.
 */
#include "ztbase/url/UrlHandle.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>
#include <vector>

#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"

extern char** environ;

#ifndef ZT_COPYRIGHT_NOTICE
#define ZT_COPYRIGHT_NOTICE "Copyright (C) Velmorinth"
#endif

namespace {

// The keys of the page types; the first and last places are markers.
constexpr std::array<const char*, 24> kUrlKeys = {
    "数组开始",
    "footRoll",
    "callHtmlTypeDeal",
    "kfIndex",
    "keyHelp",
    "help",
    "call",
    "ask",
    "about",
    "registeredHq",
    "newslist",
    "entrance",
    "newsIndex",
    "f10",
    "feature",
    "cookieName",
    "cookieDomain",
    "cookieUrl",
    "accountPerson",
    "accountPersonCookie",
    "forgetPassword",
    "openCardMxtFromMoxuantai",
    "zetracom",
    "数组结束",
};

// The fields of an own-scheme query; "url=" is handled apart (it runs to the end).
enum class Field { kResize, kWidth, kHeight, kTitle, kUser, kPrice, kVariety, kStatus };
constexpr std::array<std::pair<const char*, Field>, 8> kFields = {{
    {"resize=", Field::kResize},
    {"width=", Field::kWidth},
    {"height=", Field::kHeight},
    {"title=", Field::kTitle},
    {"user=", Field::kUser},
    {"price=", Field::kPrice},
    {"variety=", Field::kVariety},
    {"status=", Field::kStatus},
}};

// As atoi reads: leading blanks and a sign, then digits; no digits gives 0.
std::int32_t ReadInt(const std::string& text) {
  long v = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<std::int32_t>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// Writes the text, zero-terminated, when it fits the field; else leaves it empty.
template <size_t N>
void Put(wchar_t (&field)[N], const std::wstring& text) {
  // The terminator needs a place too: the 128-character status field takes at most 127. Longer
  // text is dropped whole, not cut.
  if (text.size() < N) {
    std::wmemcpy(field, text.c_str(), text.size() + 1);
  } else {
    field[0] = L'\0';
  }
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // Moving on by to.size() skips the text just inserted, so a replacement containing `from` is not
  // replaced again. `from` must not be empty.
  for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) {
    text.replace(pos, from.size(), to);
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes whose escapes UrlDecode leaves in place.
bool KeepsEscape(unsigned char c) {
  // strchr would also find the string's own terminator, hence the separate test for zero.
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c != 0 && std::strchr("!$&'()*+,-./:;=?@_", c) != nullptr);
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  // Only `text` is folded, so `prefix` must be given in lower case.
  size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Children of the opener that have not been waited for yet; reaped on the
// next open, so none stays a zombie for long and no thread is needed.
std::mutex& OpenerMutex() {
  static std::mutex m;
  return m;
}

std::vector<pid_t>& OpenerChildren() {
  static std::vector<pid_t> children;
  return children;
}

void ReapOpeners() {
  auto& children = OpenerChildren();
  // waitpid returns 0 while a child still runs. Its pid once reaped, or -1 when it cannot be
  // waited for, takes it off the list.
  children.erase(
      std::remove_if(children.begin(), children.end(), [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
      children.end());
}

}  // namespace

// ---- Page addresses -----------------------------------------------------------

void CUrlHandle::GetUrlByType(std::string& url, URL_TYPE type, std::string) {
  url.clear();
  // The enum value is the index into kUrlKeys: help is 5 and so is the place of its key. The range
  // test keeps the markers at 0 and 23 from being looked up.
  if (type < footRoll || type > zetracom) {
    return;
  }
  std::map<std::string, std::string> info;
  if (!ZtCfg::GetUrlInfo(kUrlKeys[static_cast<size_t>(type)], info)) {
    return;
  }
  // Stays false unless GetBool changes it, so the test address is the default.
  bool online = false;
  ZtGlobal::GetInstance()->GetBool("IsUrlOnLineEnviroment", online);
  auto it = info.find(online ? "url" : "testUrl");
  if (it != info.end()) {
    url = it->second;
  }
}

void CUrlHandle::ShowWebWithDefaultBrowser(URL_TYPE type, std::string unused, std::string suffix) {
  std::string url;
  GetUrlByType(url, type, std::move(unused));
  if (type == accountPersonCookie) {
    url += suffix;
  }
  // The file is UTF-8, and so is the login text callers append.
  ShowWebWithDefaultBrowser(zt::Utf8ToWide(url));
}

void CUrlHandle::ShowWebWithDefaultBrowser(const std::wstring& address) { zt::OpenAddressInBrowser(address); }

bool zt::OpenAddressInBrowser(const std::wstring& address) {
  std::string url = WideToUtf8(address);
  // Only web pages: an opener handed "file:" or a local program would run it.
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
    return false;
  }
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) {
    return false;
  }
  ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  char program[] = "xdg-open";
  char* argv[] = {program, url.data(), nullptr};
  std::lock_guard<std::mutex> lock(OpenerMutex());
  ReapOpeners();
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself. Zero says only that the opener started; its exit
  // status is discarded when it is reaped.
  if (rc != 0) {
    return false;
  }
  OpenerChildren().push_back(pid);
  return true;
}

// ---- Own-scheme addresses ---------------------------------------------------------

void CUrlHandle::GetParam(std::string address, URL_HANDLE_RESULT& result) {
  std::memset(&result, 0, sizeof result);
  result_ = &result;
  HandleSelfUrlProto(address);
}

void CUrlHandle::HandleSelfUrlProto(const std::string& address) {
  URL_HANDLE_RESULT& r = *result_;
  // With "open?width=800;height=600;url=a[equal]b;c" after the "://", cmd is "open", the size ends
  // as 802 by 602 and url is "a=b;c".
  size_t scheme = address.find("://");
  size_t cmdStart = scheme == std::string::npos ? std::string::npos : scheme + 3;
  // Searching from the command on ignores a "?" ahead of it. Without "://" the command stays
  // empty, but the query is still read.
  size_t mark = address.find('?', cmdStart == std::string::npos ? 0 : cmdStart);
  if (cmdStart != std::string::npos) {
    std::string cmd = address.substr(cmdStart, mark == std::string::npos ? std::string::npos : mark - cmdStart);
    Put(r.cmd, zt::GbkToWide(cmd));
  }

  std::map<Field, std::string> values;
  std::string url;
  bool haveUrl = false;
  if (mark != std::string::npos) {
    // Walk the items from the start of the query; a name counts only where
    // an item begins, so text inside one value cannot plant another field.
    size_t pos = mark + 1;
    // An address ending in ";" brings pos to exactly size(), which compare and substr accept; one
    // more would throw.
    while (pos <= address.size()) {
      // Tested before the split at ";" because the url may contain that character; fields written
      // after it become part of the url.
      if (address.compare(pos, 4, "url=") == 0) {
        url = address.substr(pos + 4);
        ReplaceAll(url, "[equal]", "=");
        haveUrl = true;
        break;
      }
      size_t end = address.find(';', pos);
      std::string item = address.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      for (const auto& [name, field] : kFields) {
        size_t len = std::strlen(name);
        if (item.compare(0, len, name) == 0) {
          values.emplace(field, item.substr(len));  // the first occurrence wins
          break;
        }
      }
      if (end == std::string::npos) {
        break;
      }
      pos = end + 1;
    }
  }

  // operator[] supplies an empty string for an absent field, which then reads as 0 or as empty
  // text.
  r.resize = ReadInt(values[Field::kResize]);
  r.width = ReadInt(values[Field::kWidth]);
  r.height = ReadInt(values[Field::kHeight]);
  // Unescaping comes first because one UTF-8 character may span several escapes. Passing through
  // GBK turns a character it lacks into '?'.
  std::string title = U2G(UrlDecode(values[Field::kTitle]));
  Put(r.title, zt::GbkToWide(title));
  Put(r.user, zt::GbkToWide(values[Field::kUser]));
  Put(r.price, zt::GbkToWide(values[Field::kPrice]));
  Put(r.variety, zt::GbkToWide(values[Field::kVariety]));
  Put(r.status, zt::GbkToWide(values[Field::kStatus]));
  if (haveUrl) {
    Put(r.url, zt::GbkToWide(url));
  }
  CheckUrl(address);
  CheckWidthAndHeight();
}

void CUrlHandle::CheckUrl(const std::string& address) {
  URL_HANDLE_RESULT& r = *result_;
  // Empty covers an absent, an empty and an oversized "url=" alike. Each falls back to the whole
  // address, and the field stays empty if that does not fit either.
  if (r.url[0] == L'\0') {
    Put(r.url, zt::GbkToWide(address));
  }
  std::wstring url(r.url);
  if (url.find(L"/about.html") == std::wstring::npos) {
    return;
  }
  std::wstring query =
      L"?date="
      L"2016-01-28"
      L"&version="
      L"1.3.1.117"
      L" "
      L"Stable"
      L"&name="
      L"默玄台"
      L"&copy=" +
      zt::Utf8ToWide(ZT_COPYRIGHT_NOTICE);
  std::wstring full = url + query;
  // Put would blank the field on overflow; with this test an address that leaves no room for the
  // query stays as it was.
  if (full.size() < std::size(r.url)) {
    Put(r.url, full);
  }
}

void CUrlHandle::CheckWidthAndHeight() {
  URL_HANDLE_RESULT& r = *result_;
  // One zero replaces both: width 800 without a height takes both defaults and loses the 800.
  if (r.width == 0 || r.height == 0) {
    // The reader may leave these untouched, so without a configured size the result is 2 by 2.
    int width = 0, height = 0;
    ZtCfg::GetUrlDefaultWidhtAndHeight(width, height);
    r.width = width;
    r.height = height;
  }
  // The border allowance, saturating for a width near the integer limit.
  r.width = r.width > INT_MAX - 2 ? INT_MAX : r.width + 2;
  r.height = r.height > INT_MAX - 2 ? INT_MAX : r.height + 2;
}

std::string CUrlHandle::UrlDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // "a+b%20c%2F" gives "a b c%2F": the space is decoded, while the slash keeps its escape. A "%"
  // without two hex digits after it is copied as is.
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      unsigned char byte = static_cast<unsigned char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      if (KeepsEscape(byte)) {
        out.append(text, i, 3);
      } else {
        out.push_back(static_cast<char>(byte));
      }
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string CUrlHandle::U2G(const std::string& text) { return zt::Utf8ToGbk(text); }
