// Browser windows on the recorder (headless backend): top-level hosts that
// answer 0x8066 and 0x8067 and keep copies of what they were sent, each with
// a CZtCefBrowser filling its client area, over the shipped configuration
// in a program folder of the test's own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "platform/base/testing/TestWindows.h"
#include "platform/web/Recorder.h"
#include "ztcef/ZtCefBrowser.h"

namespace ztcef_test {

struct HostLog {
  std::vector<std::wstring> browses;  // copies of the 0x8066 addresses
  std::vector<std::wstring> titles;   // copies of the 0x8067 titles
  // The host's answer to 0x8066 (0 when unset).
  std::function<LRESULT(const std::wstring&)> answer;
};

class BrowserHarness : public zt_test::WindowTest {
 protected:
  void SetUp() override { folder_.CopyShippedCfg(); }

  // A host at `rect` with a browser showing `mainUrl`; the browser exists
  // once the loop has run.
  CZtCefBrowser& MakeBrowser(const CString& mainUrl = L"", RECT rect = {100, 100, 500, 400}) {
    return MakeBrowser(
        [&](CZtCefBrowser& b) {
          if (!mainUrl.IsEmpty()) b.SetMainURL(mainUrl);
        },
        rect);
  }
  // The same, with `prepare` run on the browser window before its creation.
  CZtCefBrowser& MakeBrowser(const std::function<void(CZtCefBrowser&)>& prepare, RECT rect = {100, 100, 500, 400}) {
    auto log = std::make_shared<HostLog>();
    HWND host = zt_test::MakePopup(rect, [log](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
      if (msg == WM_CEF_BEFORE_BROWSE) {
        std::wstring address = reinterpret_cast<const wchar_t*>(wp);
        log->browses.push_back(address);
        return log->answer ? log->answer(address) : 0;
      }
      if (msg == WM_CEF_TITLE_CHANGE) {
        log->titles.push_back(reinterpret_cast<const wchar_t*>(wp));
        return 0;
      }
      return std::nullopt;
    });
    auto browser = std::make_unique<CZtCefBrowser>();
    prepare(*browser);
    RECT client{};
    GetClientRect(host, &client);
    browser->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, client, CWnd::FromHandle(host), 1001);
    logs_.push_back(log);
    hosts_.push_back(host);
    browsers_.push_back(std::move(browser));
    return *browsers_.back();
  }

  HostLog& Log(size_t i = 0) { return *logs_[i]; }
  HWND Host(size_t i = 0) { return hosts_[i]; }
  static CefRefPtr<CefBrowser> EngineOf(CZtCefBrowser& browser) {
    return zt::web::recorder::BrowserIn(browser.GetSafeHwnd());
  }
  static std::string Url(CUrlHandle::URL_TYPE type) {
    std::string url;
    CUrlHandle::GetUrlByType(url, type, "");
    return url;
  }
  static std::wstring Wide(const std::string& utf8) { return CefString(utf8).ToWString(); }

  zt_test::ProgramFolder folder_;
  std::vector<std::shared_ptr<HostLog>> logs_;
  std::vector<HWND> hosts_;
  std::vector<std::unique_ptr<CZtCefBrowser>> browsers_;
};

// The runtime initialised as the client program does.
class BrowserTest : public BrowserHarness {
 protected:
  void SetUp() override {
    BrowserHarness::SetUp();
    CZtCefBrowser::GlobInit();
  }
};

}  // namespace ztcef_test
