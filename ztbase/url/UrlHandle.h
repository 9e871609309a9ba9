// CUrlHandle: what the client does with web addresses outside the browser:
// resolving a page type to its address in "urlCfg.json" (live or test by
// the global-store switch "IsUrlOnLineEnviroment"), opening an address in
// the default browser, and parsing the client's own "qw://" and "qm://"
// addresses into a URL_HANDLE_RESULT.
//
// Threading: every operation may be called from any thread; GetParam fills
// only the caller's record. The configuration file is read on every call.
#pragma once

#include <cstdint>
#include <string>

#include "ztbase/ZtBaseExport.h"

// An own-scheme address taken apart. Each text field holds at most its size
// less one characters and a terminating zero; a value that does not fit
// leaves its field empty.
struct URL_HANDLE_RESULT {
  wchar_t cmd[256];
  std::int32_t resize;
  std::int32_t width;  // after the default size and the 2-pixel border allowance
  std::int32_t height;
  wchar_t url[2048];   // "url=" or the whole address, plus the about page's version query
  wchar_t title[512];  // percent-decoded
  wchar_t user[256];
  wchar_t price[256];
  wchar_t variety[256];
  wchar_t status[128];
};

class ZTBASE_API CUrlHandle {
 public:
  enum URL_TYPE : int {
    footRoll = 1,
    callHtmlTypeDeal,
    kfIndex,
    keyHelp,
    help,
    call,
    ask,
    about,
    registeredHq,
    newslist,
    entrance,
    newsIndex,
    f10,
    feature,
    cookieName,
    cookieDomain,
    cookieUrl,
    accountPerson,
    accountPersonCookie,
    forgetPassword,
    openCardMxtFromMoxuantai,
    zetracom,
  };

  // The entry's "url" when "IsUrlOnLineEnviroment" is true, else its
  // "testUrl"; "" for a type outside 1-22 or a missing file, entry or member.
  static void GetUrlByType(std::string& url, URL_TYPE type, std::string unused);
  // Resolves the type (appending `suffix` for accountPersonCookie) and opens it.
  static void ShowWebWithDefaultBrowser(URL_TYPE type, std::string unused, std::string suffix);
  // Opens an http or https address in the user's default browser; any other
  // address is refused. Nothing is reported.
  static void ShowWebWithDefaultBrowser(const std::wstring& address);

  // Zero-fills the record and parses an own-scheme address into it: the
  // command between "://" and "?", then the fields "name=value" of the
  // query, each ended by ";" (the value of "url" runs to the end, with
  // "[equal]" standing for "="). A field counts only at the start of the
  // query or right after a ";", never inside another value. Values other
  // than the title are GBK text; the title is percent-encoded UTF-8.
  void GetParam(std::string address, URL_HANDLE_RESULT& result);

 private:
  void HandleSelfUrlProto(const std::string& address);
  void CheckUrl(const std::string& address);
  void CheckWidthAndHeight();
  static std::string UrlDecode(const std::string& text);
  static std::string U2G(const std::string& text);

  URL_HANDLE_RESULT* result_ = nullptr;  // the record GetParam fills
};

namespace zt {

// Starts the desktop's opener ("xdg-open", no shell, no inherited
// descriptors) for an http or https address; false when the address is
// refused or the opener cannot be started.
ZTBASE_API bool OpenAddressInBrowser(const std::wstring& address);

}  // namespace zt
