// The trade-account login dialog on the headless backend with the shipped
// skin and the browser recorder, against the in-process simulator (a quote
// login for the token, the web side's key service, the trade server) and
// the real trading client: the order of the checks and their tips, the
// login with what it stores, the history, the paste filter, the deal page
// and its command, and a picture of the open history list.
#include "ztwnd/shell/TradeLoginDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "platform/base/testing/Picture.h"
#include "platform/headless/Headless.h"
#include "platform/web/Recorder.h"
#include "platform/win/Clipboard.h"
#include "protocol/msgid.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/json/JsonFile.h"
#include "ztbase/text/Encoding.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/Resource.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/framework/tests/ShownScript.h"
#include "ztwnd/shell/ProxySettingWnd.h"
#include "ztwnd/trade/Trader.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

namespace rec = zt::web::recorder;

// Ten digits, the length that the checks let through: the table below expects the same tip for
// nine digits as for eleven.
constexpr char kAccount[] = "1008600001";
constexpr char kPassword[] = "trade123";

// Runs the real dialog in a program directory of its own, against the simulator that the session
// holds. StartPeers is a separate step because the clipboard, layout and picture tests do without
// a server. The session is declared before the dialog and so outlives it.
class TradeLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt_trade_test::LoadShippedSkin(session.Program());
    CZtCefBrowser::GlobInit();
  }
  void TearDown() override {
    // The dialog goes before the trading client whose replies it waits for; deleting the client
    // gives the next test a new one.
    dlg.reset();
    CTradeApi::DeleteTradeApi();
  }

  // The simulator, the quote login (the token) and the key service of this run.
  void StartPeers() {
    // The order matters: the simulator has to run before there can be a quote login or a known web
    // root. A failed ASSERT leaves just this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(session.StartSimulator());
    ASSERT_TRUE(session.QuoteLogin());
    SetKeyUrl(session.Sim().WebRoot() + "/trade/key");
  }
  void SetKeyUrl(const std::string& url) {
    // The key must already be in the file, as rapidjson's operator[] does not add a missing
    // member. Passing the allocator makes the document copy the address.
    ASSERT_TRUE(zt::json::UpdateFile(session.Program().Path() + "cfg/config.json", [&](rapidjson::Document& doc) {
      doc["KeyUrl"].SetString(url.c_str(), doc.GetAllocator());
      return true;
    }));
  }
  static void StoreHistory(const std::vector<std::string>& names, bool remember = true) {
    // Starts from an empty record, so the user name and the other fields are wiped along with the
    // history. The test of refused logins relies on that when it expects no name.
    TradeUserInfo user;
    user.HistoryNameList = names;
    user.IsRemember = remember;
    ASSERT_TRUE(ZtCfg().SetTradeUserInfo(user));
  }
  static TradeUserInfo Stored() {
    TradeUserInfo user;
    ZtCfg().GetTradeUserInfo(user);
    return user;
  }

  // A modeless dialog, shown.
  CTradeLoginDlg& Open() {
    // The reference returned is good until `dlg` is reset or the next Open replaces the dialog.
    dlg = std::make_unique<CTradeLoginDlg>();
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a reference.
    EXPECT_TRUE(dlg->Create(IDD_TRACKING_CROSS_INFO_DLG, nullptr));
    dlg->ShowWindow(SW_SHOW);
    zt::headless::RunUntilIdle();
    return *dlg;
  }

  // Types into an edit as a user does, after clearing it.
  static void Type(CEditEx* edit, const std::string& text) {
    // The account edit opens with the newest account already in it, and typed keys would be added
    // to that.
    edit->SetInputString(L"");
    edit->SetFocus();
    // Widens character by character, which is right for ASCII text and nothing beyond it.
    zt_trade_test::TypeKeys(std::wstring(text.begin(), text.end()));
  }
  // A click, apart from the one before (no double click).
  void ClickAt(CWnd& wnd, const CRect& rc) {
    session.Clock().Advance(1000);
    // `rc` is in the client coordinates of `wnd`, so a button is clicked with a rectangle that
    // starts at 0,0.
    const POINT p = zt::headless::ScreenPoint(wnd.m_hWnd, rc.CenterPoint().x, rc.CenterPoint().y);
    zt::headless::Click(p.x, p.y);
    zt::headless::RunUntilIdle();
  }
  void ClickLogin(CTradeLoginDlg& d) { ClickAt(*d.GetLoginButton(), CRect(0, 0, 150, 40)); }
  // Fills the form and presses the login button.
  void Attempt(CTradeLoginDlg& d, const std::string& account, const std::string& password) {
    Type(d.GetAccountEdit(), account);
    Type(d.GetPasswordEdit(), password);
    ClickLogin(d);
  }
  static bool WaitForReply(CTradeLoginDlg& d) {
    // The controls are off while a login is pending, so their return marks the reply. After an
    // attempt that a local check has stopped this is true at once.
    return zt::headless::RunUntil([&] { return d.ControlsEnabled(); }, 10000);
  }
  std::wstring Tip() const { return dlg->GetTip().GetString(); }
  // Counts at the server and since it started, so a test with several logins has to expect the
  // running total.
  int LoginFrames() {
    const std::vector<int> ids = session.Sim().TradeRequests();
    return static_cast<int>(std::count(ids.begin(), ids.end(), ztproto::Msg_LoginReq));
  }
  static void ScriptKey(zt_test::StoreSession& s, const std::string& body) {
    s.Sim().ScriptWebAnswer({"/trade/key", 200, "application/json", body, false});
  }

  zt_test::StoreSession session;
  std::unique_ptr<CTradeLoginDlg> dlg;
};

TEST_F(TradeLoginTest, TheChecksComeInOrderAndNoneSendsALogin) {
  ASSERT_NO_FATAL_FAILURE(StartPeers());
  const TradeUserInfo before = Stored();

  // Without a quote token nothing is asked, whatever the account.
  TUserInfo quote;
  ZtCfg().GetUserInfo(quote);
  const std::string token = quote.token;
  quote.token.clear();
  ZtCfg().SetUserInfo(quote);
  CTradeLoginDlg& d = Open();
  // The account is also too short, so the tip shows that the token is checked first. The key
  // service is not asked either.
  Attempt(d, "123456789", kPassword);
  EXPECT_EQ(Tip(), L"行情用户信息中token为空!");
  EXPECT_TRUE(session.Sim().WebRequests().empty());
  quote.token = token;
  ZtCfg().SetUserInfo(quote);

  const std::string good = R"({"code":0,"result":{"key":"0123456789abcdef","ivParameter":"fedcba9876543210"}})";
  const struct {
    std::string answer;  // of the key service
    std::string account;
    std::string password;
    const wchar_t* tip;
  } cases[] = {
      {"not json", kAccount, kPassword, L"密钥协议返回错误!"},
      {"", kAccount, kPassword, L"密钥协议返回错误!"},
      {R"({"code":1,"message":"令牌无效"})", kAccount, kPassword, L"令牌无效"},
      {R"({"code":"0","message":"不是整数"})", kAccount, kPassword, L"不是整数"},
      {R"({"code":2})", kAccount, kPassword, L""},
      {R"({"code":0,"message":"成功"})", kAccount, kPassword, L"密钥获取失败!"},
      {R"({"code":0,"result":{"key":7,"ivParameter":"fedcba9876543210"}})", kAccount, kPassword, L"密钥获取失败!"},
      {R"({"code":0,"result":{"key":"0123456789abcdef"}})", kAccount, kPassword, L"向量获取失败!"},
      // No code, but key and vector: the key is taken and the account checked.
      {R"({"result":{"key":"0123456789abcdef","ivParameter":"fedcba9876543210"}})", "123456789", kPassword,
       L"登录名超过10位数字，请确认！"},
      {good, "10086000011", kPassword, L"登录名超过10位数字，请确认！"},
      {good, "", kPassword, L"请输入用户名！"},
      {good, kAccount, "", L"请输入密码！"},
  };
  // Counts the key requests. Every row costs exactly one, even those with a missing account or
  // password: the key is fetched before the form is checked, so the check order is token, key,
  // vector, account, password.
  size_t asked = 0;
  for (const auto& c : cases) {
    ScriptKey(session, c.answer);
    Attempt(d, c.account, c.password);
    EXPECT_EQ(Tip(), c.tip) << c.answer << " " << c.account;
    // A failed check must leave the form usable for another attempt.
    EXPECT_TRUE(d.ControlsEnabled()) << c.answer;
    const auto requests = session.Sim().WebRequests();
    ASSERT_EQ(requests.size(), ++asked) << c.answer;
    EXPECT_EQ(requests.back().method, "POST");
    EXPECT_EQ(requests.back().target, "/trade/key?token=" + token);
  }
  EXPECT_EQ(LoginFrames(), 0);

  // A key address in clear on another host is never asked.
  SetKeyUrl("http://keys.example.com/trade/key");
  // Gives the same tip as an unreadable answer, so the proof that nothing was sent is the
  // unchanged number of requests below.
  Attempt(d, kAccount, kPassword);
  EXPECT_EQ(Tip(), L"密钥协议返回错误!");
  EXPECT_EQ(session.Sim().WebRequests().size(), asked);
  EXPECT_EQ(LoginFrames(), 0);
  EXPECT_EQ(Stored().HistoryNameList, before.HistoryNameList);
}

TEST_F(TradeLoginTest, RefusedLoginsLeaveTheRecordAndALateReplyIsDropped) {
  ASSERT_NO_FATAL_FAILURE(StartPeers());
  StoreHistory({"1008600002"});
  CTradeLoginDlg& d = Open();

  // The form and the key are in order here, so the refusal comes from the trade server and one
  // login frame has gone out.
  Attempt(d, kAccount, "wrong1");
  ASSERT_TRUE(WaitForReply(d));
  EXPECT_EQ(Tip(), L"密码错误");
  EXPECT_EQ(LoginFrames(), 1);

  // A key the trade server does not hold: its envelope's error.
  ScriptKey(session, R"({"code":0,"result":{"key":"aaaaaaaaaaaaaaaa","ivParameter":"bbbbbbbbbbbbbbbb"}})");
  Attempt(d, kAccount, kPassword);
  ASSERT_TRUE(WaitForReply(d));
  EXPECT_EQ(Tip(), L"请求数据无法解密");
  EXPECT_EQ(Stored().HistoryNameList, std::vector<std::string>{"1008600002"});
  EXPECT_TRUE(Stored().UserName.empty());

  // Closed while the login is pending: the reply that comes later finds no dialog.
  session.Sim().ClearWebScript();
  Type(d.GetAccountEdit(), kAccount);
  Type(d.GetPasswordEdit(), kPassword);
  // Sent directly and not clicked: ClickLogin runs the message loop, and the reply could come in
  // before the pending state is looked at.
  d.SendMessage(WM_ZTBUTTON_UP, 0, CTradeLoginDlg::kLoginBtn);
  EXPECT_EQ(Tip(), L"登录中....");
  EXPECT_FALSE(d.ControlsEnabled());
  // `d` refers to this dialog and must not be used from here on.
  dlg.reset();
  // The wrong password, the unknown key and this login make three frames. Waiting for the third
  // makes sure the request had left before the dialog was gone.
  ASSERT_TRUE(zt_test::WaitUntil([&] { return LoginFrames() == 3; }));
  // The condition is never true, so the loop runs for about 200 milliseconds in all, time for the
  // late reply to be delivered and dropped.
  for (int i = 0; i < 20; ++i) {
    zt::headless::RunUntil([] { return false; }, 10);
  }
  EXPECT_EQ(Stored().HistoryNameList, std::vector<std::string>{"1008600002"});
  EXPECT_TRUE(Stored().UserName.empty());
}

TEST_F(TradeLoginTest, ALoginStoresTheAccountAndEndsTheTraderLoginWithOk) {
  ASSERT_NO_FATAL_FAILURE(StartPeers());
  StoreHistory({"1008600002"});
  // Makes CTrader::Login open this dialog; the script below then finds it as a modal one.
  CTradeLoginDlg::InstallLoginOpener();
  zt_test::IdRecorder ids;
  zt_test::ShownScript<CTradeLoginDlg> script;
  // Runs inside the Login call below, while the dialog is up, so it has to be queued beforehand.
  script.Then([this](CTradeLoginDlg& shown) {
    EXPECT_EQ(std::wstring(shown.GetHistory().at(0).GetString()), L"1008600002");
    Attempt(shown, kAccount, kPassword);
  });
  EXPECT_TRUE(CTrader::GetInstance()->Login());
  EXPECT_TRUE(script.Done());
  ASSERT_TRUE(session.PassUntil([&] { return ids.Count(ZTM_TRADE_LOGIN) == 1; }));

  // The key was asked before the one login frame went out.
  ASSERT_EQ(session.Sim().WebRequests().size(), 1u);
  EXPECT_EQ(LoginFrames(), 1);
  const TradeUserInfo user = Stored();
  EXPECT_EQ(user.UserId, kAccount);
  EXPECT_EQ(user.UserName, "张三");
  EXPECT_FALSE(user.SysDate.empty());
  EXPECT_FALSE(user.ExchTime.empty());
  EXPECT_TRUE(user.IsRemember);
  // The new account goes to the end, behind the one already there.
  EXPECT_EQ(user.HistoryNameList, (std::vector<std::string>{"1008600002", kAccount}));
  // CTrader::Init ran.
  EXPECT_NE(zt::GbkToUtf8(zt_test::ReadFile(session.Program().Path() + "log/trader.log")).find("交易登录成功"),
            std::string::npos);

  // The password is nowhere on disk.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(session.Program().Path())) {
    // Links are passed over, so what is read are the files that the program directory itself
    // holds.
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    EXPECT_EQ(zt_test::ReadFile(entry.path().string()).find(kPassword), std::string::npos) << entry.path();
  }
}

TEST_F(TradeLoginTest, TheHistoryKeepsFiftyOneNamesNewestLast) {
  ASSERT_NO_FATAL_FAILURE(StartPeers());
  std::vector<std::string> full;
  for (int i = 0; i < 51; ++i) full.push_back(std::to_string(2000000000 + i));
  // The oldest name, 2000000000, falls out and the new account goes to the end, so the list stays
  // at 51.
  std::vector<std::string> dropped(full.begin() + 1, full.end());
  dropped.push_back(kAccount);
  // The account is already known and stands first. It has to move to the end without appearing
  // twice.
  std::vector<std::string> moved = {kAccount, "2000000001", "2000000002"};
  const struct {
    const char* name;
    std::vector<std::string> before;
    bool remember;
    std::vector<std::string> after;
  } cases[] = {
      {"full, a new name", full, true, dropped},
      {"a known name", moved, true, {"2000000001", "2000000002", kAccount}},
      {"unticked", {"2000000001"}, false, {"2000000001"}},
  };
  for (const auto& c : cases) {
    StoreHistory(c.before, c.remember);
    CTradeLoginDlg& d = Open();
    // The newest account fills the edit.
    CString shown;
    d.GetAccountEdit()->GetWindowText(shown);
    EXPECT_EQ(std::string(zt::WideToUtf8(shown.GetString())), c.before.back()) << c.name;
    EXPECT_EQ(d.GetRememberBox()->GetValue(), c.remember ? 1 : 0) << c.name;
    // Logs in for real in all three rounds; in the unticked one the login succeeds as well, but
    // the history stays as it was.
    Attempt(d, kAccount, kPassword);
    ASSERT_TRUE(WaitForReply(d)) << c.name;
    // An empty tip after the reply is the sign of success, since a refusal leaves its text there.
    EXPECT_EQ(Tip(), L"") << c.name;
    EXPECT_EQ(Stored().HistoryNameList, c.after) << c.name;
    dlg.reset();
  }
}

TEST_F(TradeLoginTest, APasteGoesInOnlyAsDigits) {
  CTradeLoginDlg& d = Open();
  // Leaves the clipboard with the given text, or empty for null, and closes it again so that the
  // dialog can open it.
  const auto put = [&](const char* text) {
    ASSERT_TRUE(::OpenClipboard(d.m_hWnd));
    ::EmptyClipboard();
    if (text != nullptr) {
      // CF_TEXT needs the terminating zero, hence the extra byte, and the clipboard takes movable
      // memory. After SetClipboardData the block belongs to the system and must not be freed here.
      HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
      std::memcpy(::GlobalLock(mem), text, std::strlen(text) + 1);
      ::GlobalUnlock(mem);
      ::SetClipboardData(CF_TEXT, mem);
    }
    ::CloseClipboard();
  };
  const struct {
    const char* text;  // null: no text at all
    // 0 lets the paste go ahead and 1 refuses it. One wrong character is enough to refuse, even a
    // leading space.
    LRESULT answer;
  } cases[] = {{"1008600001", 0}, {"10086a0001", 1}, {"", 1}, {nullptr, 1}, {" 123", 1}};
  for (const auto& c : cases) {
    put(c.text);
    for (CEditEx* edit : {d.GetAccountEdit(), d.GetPasswordEdit()}) {
      EXPECT_EQ(d.SendMessage(WM_EDITEX_QUERYPASTE, 0, reinterpret_cast<LPARAM>(edit->m_hWnd)), c.answer)
          << (c.text ? c.text : "none");
    }
  }
  // A real paste of digits lands in the account edit.
  put("1008600001");
  d.GetAccountEdit()->SetInputString(L"");
  d.GetAccountEdit()->SetFocus();
  zt::headless::PressKeys({VK_CONTROL, 'V'});
  zt::headless::RunUntilIdle();
  CString text;
  d.GetAccountEdit()->GetWindowText(text);
  EXPECT_EQ(std::wstring(text.GetString()), L"1008600001");
  // Another window holds the clipboard open.
  put("123");
  ASSERT_TRUE(::OpenClipboard(d.GetLoginButton()->m_hWnd));
  // The text is digits and would be accepted; the refusal comes from the clipboard being held by
  // the button's window, so it cannot be read.
  EXPECT_EQ(d.SendMessage(WM_EDITEX_QUERYPASTE, 0, reinterpret_cast<LPARAM>(d.GetAccountEdit()->m_hWnd)), 1);
  ::CloseClipboard();
}

TEST_F(TradeLoginTest, TheDealPageTakesTheFormsPlaceUntilItsCommand) {
  CTradeLoginDlg& d = Open();
  CRect window;
  d.GetWindowRect(&window);
  EXPECT_EQ(window.Width(), CTradeLoginDlg::kWidth);
  EXPECT_EQ(window.Height(), CTradeLoginDlg::kHeight);
  const CTradeLoginDlg::Layout& l = d.GetLayout();
  // The child's place in its parent's client area, the coordinates in which the layout is given.
  const auto placeOf = [&](CWnd* child) {
    CRect rc;
    child->GetWindowRect(&rc);
    CWnd* parent = child->GetParent();
    parent->ScreenToClient(&rc);
    return rc;
  };
  EXPECT_EQ(placeOf(d.GetAccountEdit()), l.accountEdit);
  EXPECT_EQ(placeOf(d.GetLoginButton()), CRect(134, 170 + 35, 284, 210 + 35));
  EXPECT_EQ(placeOf(d.GetProxyButton()), CRect(334, 5, 404, 29));
  EXPECT_FALSE(d.PageShown());

  // The link is an area of the dialog itself and no child window, so the click goes to the dialog.
  ClickAt(d, l.forgetPassword);
  EXPECT_TRUE(d.PageShown());
  EXPECT_FALSE(d.GetAccountEdit()->IsWindowVisible());
  EXPECT_FALSE(d.GetLoginButton()->IsWindowVisible());
  ASSERT_TRUE(zt::headless::RunUntil([&] { return rec::BrowserIn(d.GetBrowser()->m_hWnd) != nullptr; }, 2000));
  CefRefPtr<CefBrowser> engine = rec::BrowserIn(d.GetBrowser()->m_hWnd);

  const struct {
    std::string address;
    bool cancelled;
    bool form;  // shown afterwards
  } cases[] = {
      {"http://127.0.0.1:17080/test/calldeal.html", false, false},
      {"qw://DealLogin", false, false},
      {"qm://other?status=1;", false, false},
      {"qw://" + std::string(100000, 'd'), false, false},
      {"qw://dealLogin", true, true},
      {"QW://dealLogin", true, true},
  };
  for (const auto& c : cases) {
    // Opens the page again where the form is showing, which the last row needs after the one
    // before it has closed the page.
    d.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(l.forgetPassword.CenterPoint().x, l.forgetPassword.CenterPoint().y));
    EXPECT_EQ(rec::Navigate(engine, c.address, rec::Frame::kMain), c.cancelled) << c.address.substr(0, 40);
    zt::headless::RunUntilIdle();
    EXPECT_EQ(d.PageShown(), !c.form) << c.address.substr(0, 40);
    EXPECT_EQ(d.GetAccountEdit()->IsWindowVisible() != FALSE, c.form) << c.address.substr(0, 40);
  }
}

TEST_F(TradeLoginTest, TheProxyButtonRunsTheProxySettingsOverTheDialog) {
  CTradeLoginDlg& d = Open();
  zt_test::ShownScript<CProxySettingWnd> script;
  HWND owner = nullptr;
  CString title;
  // Owner and title are read while the window exists. The cancel is posted, so the window closes
  // after this callback has returned.
  script.Then([&](CProxySettingWnd& proxy) {
    owner = ::GetWindow(proxy.m_hWnd, GW_OWNER);
    title = proxy.GetTitleBar()->GetTitleText();
    proxy.PostMessage(WM_COMMAND, IDCANCEL, 0);
  });
  ClickAt(*d.GetProxyButton(), CRect(0, 0, 70, 24));
  EXPECT_EQ(script.Ran(), 1);
  EXPECT_EQ(owner, d.m_hWnd);
  EXPECT_EQ(std::wstring(title.GetString()), L"代理设置");
}

TEST_F(TradeLoginTest, PictureOfTheHistoryListOverTwoAccountsWithATip) {
  // No simulator is started in this test, so the picture depends on stored values alone.
  StoreHistory({"1008600002", kAccount});
  CTradeLoginDlg& d = Open();
  // No quote login: the tip says so.
  Type(d.GetPasswordEdit(), "123456");
  ClickLogin(d);
  EXPECT_EQ(Tip(), L"行情用户信息中token为空!");
  ClickAt(d, d.GetLayout().arrowBtn);
  CDropListPanel* list = d.GetHistoryList();
  ASSERT_TRUE(list->IsWindowVisible());
  ASSERT_EQ(list->GetCount(), 2);
  zt::headless::RunUntilIdle();

  zt_test::Picture picture = zt_test::PictureOf(d.m_hWnd);
  // The list is a window of its own and is missing from the dialog's picture, so it is drawn
  // separately and copied in below.
  const zt_test::Picture panel = zt_test::PictureOf(list->m_hWnd);
  CRect outer, inner;
  d.GetWindowRect(&outer);
  list->GetWindowRect(&inner);
  for (int y = 0; y < panel.height; ++y) {
    for (int x = 0; x < panel.width; ++x) {
      // The difference of the two windows' screen corners turns a point of the list into one of
      // the dialog's picture.
      const int px = inner.left - outer.left + x, py = inner.top - outer.top + y;
      // The list may reach beyond the dialog; pixels outside the picture are left out, as writing
      // them would go past the buffer or into another row.
      if (px >= 0 && py >= 0 && px < picture.width && py < picture.height) {
        picture.argb[static_cast<size_t>(py) * picture.width + px] = panel.At(x, y);
      }
    }
  }
  EXPECT_TRUE(zt_test::MatchesPicture(picture, "trade_login", {8, 400}));
}

}  // namespace
