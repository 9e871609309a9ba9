// CWebClient on the recorder: what reaches the host (0x8066, 0x8067), the
// focus signals, the own-scheme commands and their senders, the context
// menu and key forwarding.
#include "ztcef/tests/BrowserFixture.h"

using namespace zt::headless;
using namespace ztcef_test;
namespace recorder = zt::web::recorder;

namespace {

constexpr char kPage[] = "http://127.0.0.1:17080/test/index.html";

// Gives each test a browser that already shows kPage, with an empty list of browses, so that a
// test sees only the navigations it causes itself.
class ClientTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    browser_ = &MakeBrowser(CString(kPage));
    // Creates the browser and loads kPage; before this there is no engine to fetch.
    RunUntilIdle();
    engine_ = EngineOf(*browser_);
    ASSERT_NE(engine_, nullptr);
    Log().browses.clear();
  }

  // Whether a raw key the page left is forwarded to the browser window.
  bool KeyForwarded(cef_handler_keyevent_type_t type = KEYEVENT_RAWKEYDOWN, bool afterScript = true) {
    MessageSpy spy({browser_->GetSafeHwnd()});
    spy.Only({WM_KEYDOWN});
    // The result tells the engine whether the client took the key. It must be true exactly when
    // one WM_KEYDOWN was put in the window's queue.
    bool taken = recorder::Key(engine_, type, VK_F5, 0, afterScript);
    RunUntilIdle();
    bool posted = spy.Count(WM_KEYDOWN) == 1;
    EXPECT_EQ(taken, posted);
    if (posted) {
      SpiedMessage m = spy.Last(WM_KEYDOWN);
      // The message is posted, not sent, so the window handles it after the engine's callback has
      // returned. Only the key code travels along; lParam is 0.
      EXPECT_EQ(m.how, zt::win::Delivery::kPosted);
      EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_F5));
      EXPECT_EQ(m.lParam, 0);
    }
    return posted;
  }

  CZtCefBrowser* browser_ = nullptr;
  CefRefPtr<CefBrowser> engine_;
};

TEST_F(ClientTest, TheHostsAnswerOfOneCancelsAndAnyOtherLoads) {
  // Only exactly 1 cancels. 2 and -1 are there to catch a test for "not zero" or "greater than
  // zero".
  const LRESULT answers[] = {1, 0, 2, -1};
  for (LRESULT answer : answers) {
    Log().answer = [answer](const std::wstring&) { return answer; };
    std::string url = "http://127.0.0.1:17080/test/p" + std::to_string(answer) + ".html";
    // Navigate reports whether the load was cancelled, and the history shows the same from the
    // other side: a cancelled page does not become its last entry.
    EXPECT_EQ(recorder::Navigate(engine_, url), answer == 1) << answer;
    EXPECT_EQ(Log().browses.back(), Wide(url));
    EXPECT_EQ(recorder::History(engine_).back() == url, answer != 1) << answer;
  }
}

TEST_F(ClientTest, FocusSignalsAreNoNavigationsAndSwitchKeyForwarding) {
  // Forwarding is on before the page has sent any signal.
  EXPECT_TRUE(KeyForwarded());
  EXPECT_TRUE(recorder::Navigate(engine_, "qw://inputType?status=focus"));
  EXPECT_FALSE(KeyForwarded());  // the user types into the page
  // Any letter case of the scheme, the signal anywhere in the address, from
  // any frame.
  EXPECT_TRUE(recorder::Navigate(engine_, "QM://page/inputType?status=blur", recorder::Frame::kSub));
  EXPECT_TRUE(KeyForwarded());
  EXPECT_TRUE(Log().browses.empty());
  EXPECT_EQ(recorder::History(engine_), std::vector<std::string>{kPage});

  // An ordinary address that carries the text is no signal.
  std::string web = "http://127.0.0.1:17080/test/a.html?x=inputType?status=focus";
  // The scheme decides, not the text: the web address goes to the host and loads, and forwarding
  // stays on as the blur signal left it.
  EXPECT_FALSE(recorder::Navigate(engine_, web));
  EXPECT_EQ(Log().browses, std::vector<std::wstring>{Wide(web)});
  EXPECT_TRUE(KeyForwarded());
}

TEST_F(ClientTest, OnlyRawKeysThePageLeftAreForwardedAndNeverOnceModal) {
  EXPECT_FALSE(KeyForwarded(KEYEVENT_KEYDOWN));
  EXPECT_FALSE(KeyForwarded(KEYEVENT_KEYUP));
  EXPECT_FALSE(KeyForwarded(KEYEVENT_CHAR));
  // At this stage the page may still use the key, so it must not be taken from it.
  EXPECT_FALSE(KeyForwarded(KEYEVENT_RAWKEYDOWN, false));  // before the page's scripts saw it
  EXPECT_TRUE(KeyForwarded());
  browser_->SetInModalFlag();
  EXPECT_FALSE(KeyForwarded());
  // The signal is still taken as one, but it no longer switches forwarding on after the modal
  // flag.
  EXPECT_TRUE(recorder::Navigate(engine_, "qw://inputType?status=blur"));
  EXPECT_FALSE(KeyForwarded());  // there is no way back
}

TEST_F(ClientTest, TheContextMenuIsAlwaysSuppressed) {
  // The position plays no part, not even one outside the window.
  EXPECT_TRUE(recorder::ContextMenu(engine_, 10, 10));
  EXPECT_TRUE(recorder::ContextMenu(engine_, -1, 100000));
}

TEST_F(ClientTest, TitlesReachTheHostAsSent) {
  recorder::Title(engine_, L"行情 — 新闻");
  recorder::Title(engine_, L"");
  // An empty title is passed on as well, so a host can clear an old one.
  EXPECT_EQ(Log().titles, (std::vector<std::wstring>{L"行情 — 新闻", L""}));
}

TEST_F(ClientTest, OwnSchemeCommandsReachTheHostOnlyFromTheMainFrameOfItsOwnPages) {
  const std::string program = folder_.Path();  // ends in '/'
  struct Case {
    std::string sender;  // the page the frame shows
    recorder::Frame frame;
    bool seen;
  };
  // The senders vary one thing at a time: frame, host, port, and for files the folder. The
  // "../outside.html" case starts with the program folder's path yet lies outside it, so comparing
  // the beginning of the text is not enough.
  const Case cases[] = {
      {"http://127.0.0.1:17080/test/index.html", recorder::Frame::kMain, true},
      {"http://127.0.0.1:17080/test/news/list.html?a=1#top", recorder::Frame::kMain, true},
      {"http://127.0.0.1:17080/test/index.html", recorder::Frame::kSub, false},
      {"http://evil.example/qw.html", recorder::Frame::kMain, false},
      {"http://127.0.0.1:17081/test/index.html", recorder::Frame::kMain, false},
      {"file://" + program + "pages/local.html", recorder::Frame::kMain, true},
      {"file:///tmp/elsewhere.html", recorder::Frame::kMain, false},
      {"file://" + program + "../outside.html", recorder::Frame::kMain, false},
  };
  const std::string command = "qw://openBrowser?url=http://example.com/";
  for (const Case& c : cases) {
    CZtCefBrowser& b = MakeBrowser();
    RunUntilIdle();
    CefRefPtr<CefBrowser> engine = EngineOf(b);
    HostLog& log = Log(logs_.size() - 1);
    // Answers 1 to own-scheme commands only; with 1 for everything the sender page would be
    // cancelled before it could send.
    log.answer = [](const std::wstring& url) -> LRESULT { return url.rfind(L"qw://", 0) == 0 ? 1 : 0; };
    ASSERT_FALSE(recorder::Navigate(engine, c.sender)) << c.sender;  // the sender page loads
    // Removes the sender page's own load, leaving the list empty unless the command gets through.
    log.browses.clear();
    // The navigation is cancelled whether or not the host hears of it, so only the log tells an
    // accepted sender from a refused one.
    EXPECT_TRUE(recorder::Navigate(engine, command, c.frame)) << c.sender;
    EXPECT_EQ(log.browses, c.seen ? std::vector<std::wstring>{Wide(command)} : std::vector<std::wstring>{}) << c.sender;
    // Focus signals work from every page.
    EXPECT_TRUE(recorder::Navigate(engine, "qw://inputType?status=focus", c.frame));
    // A key that is not taken shows that the focus signal took effect, even from a page whose
    // commands are dropped.
    EXPECT_FALSE(recorder::Key(engine, KEYEVENT_RAWKEYDOWN, 'A', 0, true)) << c.sender;
  }
}

TEST_F(ClientTest, AnOwnSchemeCommandTheHostLetsThroughLoadsNothing) {
  // The default answer is not 1, so the client does not cancel. The engine still has no page for
  // such an address, and the history keeps kPage alone.
  EXPECT_FALSE(recorder::Navigate(engine_, "qm://moreinfo?id=3"));
  EXPECT_EQ(Log().browses, std::vector<std::wstring>{L"qm://moreinfo?id=3"});
  EXPECT_EQ(recorder::History(engine_), std::vector<std::string>{kPage});
}

class ParentlessTest : public BrowserTest {};

TEST_F(ParentlessTest, WithoutAParentEverythingLoadsAndNoTitleIsSent) {
  CZtCefBrowser b;
  b.SetMainURL(CString(kPage));
  // The null parent is the point of this test: there is no host window to ask or to notify.
  ASSERT_TRUE(b.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  MessageSpy spy;
  spy.Only({WM_CEF_BEFORE_BROWSE, WM_CEF_TITLE_CHANGE});
  RunUntilIdle();
  CefRefPtr<CefBrowser> engine = EngineOf(b);
  ASSERT_NE(engine, nullptr);
  EXPECT_FALSE(recorder::Navigate(engine, "qw://openBrowser?url=http://example.com/"));
  EXPECT_FALSE(recorder::Navigate(engine, "qw://inputType?status=focus"));  // loads too: no signal
  // The key is still taken, which proves that the focus address before it did not switch
  // forwarding off.
  EXPECT_TRUE(recorder::Key(engine, KEYEVENT_RAWKEYDOWN, 'A', 0, true));
  recorder::Title(engine, L"title");
  EXPECT_EQ(spy.Messages().size(), 0u);
  // The two own-scheme addresses were not cancelled, yet they leave no history entry.
  EXPECT_EQ(recorder::History(engine), std::vector<std::string>{kPage});
  b.DestroyWindow();
}

}  // namespace
