// CZtCefBrowser on the recorder: the runtime's start, the asynchronous
// browser, loads by type and address, the main address, back, destruction,
// cookies, and hosts that call back into the browser from 0x8066.
#include <algorithm>

#include "ztcef/tests/BrowserFixture.h"

using namespace zt::headless;
using namespace ztcef_test;
namespace recorder = zt::web::recorder;

namespace {

// Compares whole recorded lines, so a call with another address or another cookie name does not
// count as found.
bool Contains(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The cookies the address would be sent, as "name=value" in the store's order.
std::vector<std::string> CookiesFor(const std::string& url) {
  struct Collect : CefCookieVisitor {
    std::vector<std::string> seen;
    bool Visit(const CefCookie& c, int, int, bool&) override {
      seen.push_back(c.name.ToString() + "=" + c.value.ToString());
      // True asks for the next cookie; false would end the visit after the first one.
      return true;
    }
    IMPLEMENT_REFCOUNTING(Collect);
  };
  // The reference held here keeps the visitor, and with it the collected list, alive after the
  // store has let go of it.
  CefRefPtr<Collect> visitor = new Collect;
  // The true argument includes HttpOnly cookies, which a page's scripts would not see.
  CefCookieManager::GetGlobalManager()->VisitUrlCookies(url, true, visitor.get());
  // The visit runs as a task, so the list may be read only after the queue has been drained.
  RunUntilIdle();
  return visitor->seen;
}

// Built on the plain harness because the revision has to be set before GlobInit, while the
// BrowserTest cases find the runtime already started.
class RevisionTest : public BrowserHarness {};

TEST_F(RevisionTest, AnotherRevisionLeavesTheRuntimeDownAndEveryOperationDoesNothing) {
  // Has to come before GlobInit, which then leaves the runtime inactive. From there on every call
  // below must return without an engine, log no load and create no child window.
  zt::web::SetBuildRevisionForTesting(1124);
  CZtCefBrowser::GlobInit();
  EXPECT_FALSE(recorder::Active());
  CZtCefBrowser& b = MakeBrowser();
  RunUntilIdle();
  EXPECT_EQ(EngineOf(b), nullptr);
  b.Navigate(CUrlHandle::newslist, "");
  b.Navigate("http://127.0.0.1:17080/test/a.html");
  b.Reload();
  b.SetEnglishInPut();
  b.SetCookie("v");
  b.DeleteCookie();
  SendMessage(b.GetSafeHwnd(), WM_CEF_GO_BACK, 0, 0);
  RunUntilIdle();
  EXPECT_FALSE(b.IsSetUrl());
  EXPECT_FALSE(b.CanGoBack());
  EXPECT_TRUE(Log().browses.empty());
  EXPECT_EQ(GetWindow(b.GetSafeHwnd(), GW_CHILD), nullptr);
  b.DestroyWindow();
}

TEST_F(BrowserTest, StartsWithTheExactUserAgent) {
  ASSERT_TRUE(recorder::Active());
  // The start must be the very first recorded call. The text is compared character by character,
  // so the places without a blank, as in "6.1;WOW64", belong to the expected value.
  EXPECT_EQ(recorder::Calls().front(),
            "CefInitialize Mozilla/5.0 (Windows NT 6.1;WOW64)AppleWebKit/537.22(KHTML,like Gecko) "
            "Chrome/25.0.1364.152 Safari/537.22 moxuantai");
}

TEST_F(BrowserTest, TheBrowserComesLaterAsAChildFillingTheWindowAndFollowsItsSize) {
  CZtCefBrowser& b = MakeBrowser(L"http://127.0.0.1:17080/test/index.html");
  MessageSpy spy({b.GetSafeHwnd()});
  // Narrowed to the creation notice so that the count below is not disturbed by other window
  // messages.
  spy.Only({WM_CEF_BROWSER_CREATED});
  EXPECT_EQ(EngineOf(b), nullptr);  // asked for, not there yet
  EXPECT_TRUE(Log().browses.empty());
  RunUntilIdle();
  CefRefPtr<CefBrowser> engine = EngineOf(b);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(spy.Count(WM_CEF_BROWSER_CREATED), 1);
  HWND view = engine->GetWindowHandle();
  EXPECT_EQ(GetParent(view), b.GetSafeHwnd());
  // The style is WS_CHILD 0x40000000, WS_VISIBLE 0x10000000, WS_CLIPSIBLINGS 0x04000000,
  // WS_CLIPCHILDREN 0x02000000 and WS_TABSTOP 0x00010000 added up. The comparison is exact, so one
  // more or one less style bit fails.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(view, GWL_STYLE)), 0x56010000u);
  RECT r{};
  GetClientRect(view, &r);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom, 300);
  // The main address is the first load, which the host sees.
  EXPECT_EQ(Log().browses, std::vector<std::wstring>{L"http://127.0.0.1:17080/test/index.html"});
  EXPECT_EQ(recorder::History(engine), std::vector<std::string>{"http://127.0.0.1:17080/test/index.html"});

  // No queue run follows before the check: the child has to take the new size while MoveWindow is
  // still being handled.
  b.MoveWindow(0, 0, 250, 120);
  GetWindowRect(view, &r);
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 120);
}

TEST_F(BrowserTest, NavigateBeforeTheBrowserExistsLoadsAndStoresNothing) {
  CZtCefBrowser& b = MakeBrowser();
  // Early navigations are dropped, not queued. After the browser has appeared the history is still
  // empty and IsSetUrl still false, unlike a main address, which is kept for the first load.
  b.Navigate(CUrlHandle::f10, "Au(T+D).SGE");
  b.Navigate("http://127.0.0.1:17080/test/a.html");
  EXPECT_FALSE(b.IsSetUrl());
  RunUntilIdle();
  EXPECT_FALSE(b.IsSetUrl());
  EXPECT_TRUE(Log().browses.empty());
  EXPECT_TRUE(recorder::History(EngineOf(b)).empty());
}

TEST_F(BrowserTest, NavigateByTypeAppendsTheSuffixOnlyForF10) {
  struct Case {
    CUrlHandle::URL_TYPE type;
    const char* suffix;
    std::string loaded;
  };
  const Case cases[] = {
      {CUrlHandle::f10, "Au(T+D).SGE", Url(CUrlHandle::f10) + "Au(T+D).SGE"},
      {CUrlHandle::newslist, "Au(T+D).SGE", Url(CUrlHandle::newslist)},
      {CUrlHandle::accountPersonCookie, "abc", Url(CUrlHandle::accountPersonCookie)},
      {static_cast<CUrlHandle::URL_TYPE>(99), "x", ""},  // unknown: the empty address, unchanged
  };
  ASSERT_EQ(Url(CUrlHandle::f10), "http://127.0.0.1:17080/test/f10.html?obj=");
  for (const Case& c : cases) {
    CZtCefBrowser& b = MakeBrowser();
    RunUntilIdle();
    // Drops the calls made while the browser was created, so that the list compared next holds the
    // one LoadURL alone.
    recorder::ClearCalls();
    b.Navigate(c.type, c.suffix);
    EXPECT_EQ(recorder::Calls(), std::vector<std::string>{"LoadURL " + c.loaded}) << c.suffix;
    // The unknown type still issues a load of the empty address, yet it does not count as an
    // address having been set.
    EXPECT_EQ(b.IsSetUrl(), !c.loaded.empty());
    RunUntilIdle();
    // Each round makes a new browser with its own host log, and the last log is the one of this
    // round.
    EXPECT_EQ(Log(logs_.size() - 1).browses, std::vector<std::wstring>{Wide(c.loaded)});
  }
}

TEST_F(BrowserTest, TheMainAddressPassesThroughGbk) {
  CZtCefBrowser& b = MakeBrowser(L"http://127.0.0.1:17080/test/a.html?q=中文\U0001F600\uD55C");
  // True before the browser exists, because the main address is stored at once and loaded later.
  EXPECT_TRUE(b.IsSetUrl());
  RunUntilIdle();
  // CJK survives; what GBK cannot hold does not.
  ASSERT_EQ(Log().browses.size(), 1u);
  EXPECT_EQ(Log().browses[0], L"http://127.0.0.1:17080/test/a.html?q=中文??");

  // The callback sets the main address by type while the browser is being made, early enough for
  // its first load.
  MakeBrowser([](CZtCefBrowser& typed) { typed.SetMainURL(CUrlHandle::newsIndex); });
  RunUntilIdle();
  // Without this an empty configured address would let the next comparison pass without proving
  // anything.
  ASSERT_FALSE(Url(CUrlHandle::newsIndex).empty());
  EXPECT_EQ(Log(1).browses, std::vector<std::wstring>{Wide(Url(CUrlHandle::newsIndex))});
}

TEST_F(BrowserTest, BadAddressesAndTitlesReachTheHostWithoutHarm) {
  CZtCefBrowser& b = MakeBrowser();
  RunUntilIdle();
  CefRefPtr<CefBrowser> engine = EngineOf(b);
  // Neither byte can occur in UTF-8, and each becomes its own U+FFFD instead of ending the
  // conversion.
  b.Navigate(std::string("http://127.0.0.1:17080/test/\xff\xfe.html"));
  std::string longUrl = "http://127.0.0.1:17080/test/?q=" + std::string(200000, 'a');
  b.Navigate(longUrl);
  RunUntilIdle();
  ASSERT_EQ(Log().browses.size(), 2u);
  EXPECT_EQ(Log().browses[0], L"http://127.0.0.1:17080/test/\uFFFD\uFFFD.html");
  // The address is plain ASCII, so bytes and wide characters agree in number: 31 for the front
  // part plus 200000 is 200031 on both sides, which shows that nothing was cut.
  EXPECT_EQ(Log().browses[1].size(), longUrl.size());
  recorder::Title(engine, std::wstring(100000, L'题'));
  ASSERT_EQ(Log().titles.size(), 1u);
  EXPECT_EQ(Log().titles[0].size(), 100000u);
}

TEST_F(BrowserTest, GoBackMovesOnePageBackWhenTheHistoryAllows) {
  CZtCefBrowser& b = MakeBrowser(L"http://127.0.0.1:17080/test/a.html");
  RunUntilIdle();
  CefRefPtr<CefBrowser> engine = EngineOf(b);
  // A history with one entry has its index at 0, and there is no page before it.
  EXPECT_FALSE(b.CanGoBack());
  recorder::ClearCalls();
  PostMessage(b.GetSafeHwnd(), WM_CEF_GO_BACK, 0, 0);
  RunUntilIdle();
  EXPECT_TRUE(recorder::Calls().empty());  // nothing to go back to

  b.Navigate("http://127.0.0.1:17080/test/b.html");
  RunUntilIdle();
  EXPECT_TRUE(b.CanGoBack());
  // Posted above and sent here: the message works both ways, and a sender gets 0 back.
  EXPECT_EQ(SendMessage(b.GetSafeHwnd(), WM_CEF_GO_BACK, 0, 0), 0);
  RunUntilIdle();
  // The index went from 1 to 0. The entry of b.html is not checked here, only that the position
  // moved.
  EXPECT_EQ(recorder::HistoryIndex(engine), 0);
  EXPECT_FALSE(b.CanGoBack());
  // Going back is a navigation like any other, so the host is told of it too.
  EXPECT_EQ(Log().browses.back(), L"http://127.0.0.1:17080/test/a.html");
}

TEST_F(BrowserTest, DestructionStopsTellsAndClosesTheBrowserInOrder) {
  CZtCefBrowser& b = MakeBrowser(L"http://127.0.0.1:17080/test/a.html");
  RunUntilIdle();
  ASSERT_EQ(recorder::OpenBrowsers(), 1);
  recorder::ClearCalls();
  // Destroys the parent, which takes the browser window with it; the object b itself stays alive
  // and is asked again below.
  DestroyWindow(Host());
  // All three calls have to be made before DestroyWindow returns, in this order. The browser
  // itself is gone only after the queue has run.
  EXPECT_EQ(recorder::Calls(), (std::vector<std::string>{"StopLoad", "ParentWindowWillClose", "CloseBrowser"}));
  RunUntilIdle();
  EXPECT_EQ(recorder::OpenBrowsers(), 0);
  // With the engine closed the question must still be answered, with no.
  EXPECT_FALSE(b.CanGoBack());
}

TEST_F(BrowserTest, AHostThatNavigatesAndReloadsFromItsHandlerReturnsAndTheLoadsFollow) {
  CZtCefBrowser& b = MakeBrowser();
  RunUntilIdle();
  bool first = true;
  Log().answer = [&](const std::wstring&) -> LRESULT {
    // The handler runs again for the loads it starts itself; without the flag it would navigate
    // without end.
    if (first) {
      first = false;
      b.Navigate("http://127.0.0.1:17080/test/second.html");
      b.Reload();
    }
    return 0;
  };
  b.Navigate("http://127.0.0.1:17080/test/first.html");
  RunUntilIdle();
  // One entry for the first page, one for the navigation from the handler and one for the reload,
  // which the host sees as a load of the same address.
  EXPECT_EQ(Log().browses, (std::vector<std::wstring>{L"http://127.0.0.1:17080/test/first.html",
                                                      L"http://127.0.0.1:17080/test/second.html",
                                                      L"http://127.0.0.1:17080/test/second.html"}));
  // The reload adds no history entry, so three loads leave two pages.
  EXPECT_EQ(recorder::History(EngineOf(b)), (std::vector<std::string>{"http://127.0.0.1:17080/test/first.html",
                                                                      "http://127.0.0.1:17080/test/second.html"}));
}

TEST_F(BrowserTest, OneSetCookieIsSeenByEveryBrowserOnceItsTaskRan) {
  CZtCefBrowser& a = MakeBrowser();
  MakeBrowser();
  RunUntilIdle();
  ASSERT_EQ(recorder::OpenBrowsers(), 2);
  // The value holds a semicolon and an equals sign, both separators in a cookie header, and must
  // be stored unchanged.
  a.SetCookie("token;with=parts");
  EXPECT_TRUE(recorder::Cookies().empty());  // a task, not yet run
  RunUntilIdle();
  std::vector<recorder::StoredCookie> store = recorder::Cookies();
  ASSERT_EQ(store.size(), 1u);
  EXPECT_EQ(store[0].url, "http://127.0.0.1:17080/test/");
  EXPECT_EQ(store[0].name, "ztsession");
  EXPECT_EQ(store[0].value, "token;with=parts");
  EXPECT_EQ(store[0].domain, "127.0.0.1");
  EXPECT_EQ(store[0].path, "/");
  // Without an expiry it is a session cookie.
  EXPECT_FALSE(store[0].secure || store[0].httponly || store[0].has_expires);
  // One store for the process: every page of the address is sent it.
  EXPECT_EQ(CookiesFor("http://127.0.0.1:17080/test/news/list.html"),
            std::vector<std::string>{"ztsession=token;with=parts"});
}

TEST_F(BrowserTest, DeleteCookieRemovesTheLoginCookieAndPhpsessidOfTheCookieAddressOnly) {
  CZtCefBrowser& b = MakeBrowser();
  RunUntilIdle();
  CefRefPtr<CefCookieManager> m = CefCookieManager::GetGlobalManager();
  // An empty domain makes a cookie of the address's own host; the store then lists that host as
  // its domain.
  auto set = [&](const char* url, const char* name, const char* domain, const char* path) {
    CefCookie c;
    c.name = name;
    c.value = "v";
    c.domain = domain;
    c.path = path;
    EXPECT_TRUE(m->SetCookie(url, c)) << name << " " << url;
  };
  set("http://127.0.0.1:17080/test/", "ztsession", "127.0.0.1", "/");
  set("http://127.0.0.1:17080/test/", "PHPSESSID", "", "/test/");
  set("http://127.0.0.1:17080/test/", "theme", "127.0.0.1", "/");
  set("http://example.com/", "ztsession", "example.com", "/");
  set("http://example.com/", "PHPSESSID", "", "/");
  // Five cookies are set and two go: a cookie must match both the cookie address and one of the
  // two names.
  b.DeleteCookie();
  RunUntilIdle();
  std::vector<std::string> left;
  for (const recorder::StoredCookie& c : recorder::Cookies()) left.push_back(c.name + "@" + c.domain);
  // "theme" stays because of its name, the two of example.com because of their address.
  EXPECT_EQ(left, (std::vector<std::string>{"theme@127.0.0.1", "ztsession@example.com", "PHPSESSID@example.com"}));
  EXPECT_TRUE(Contains(recorder::Calls(), "DeleteCookies http://127.0.0.1:17080/test/ ztsession"));
  EXPECT_TRUE(Contains(recorder::Calls(), "DeleteCookies http://127.0.0.1:17080/test/ PHPSESSID"));
}

TEST_F(BrowserTest, TheCookieStoreRefusesWhatItCannotHold) {
  CefRefPtr<CefCookieManager> m = CefCookieManager::GetGlobalManager();
  CefCookie c;
  c.name = "n";
  c.value = "v";
  // Refused for an address that is not a web address, for an empty one and, below, for a domain
  // the address does not belong to.
  EXPECT_FALSE(m->SetCookie("qw://login", c));
  EXPECT_FALSE(m->SetCookie("", c));
  c.domain = "other.example";
  EXPECT_FALSE(m->SetCookie("http://127.0.0.1/", c));
  // A refused cookie must leave no trace in the store.
  EXPECT_TRUE(recorder::Cookies().empty());
}

}  // namespace
