// The trade system window with its order entry on a real display, for the
// Xvfb test: against the simulator whose quote, trade and configuration
// ports it is given, it logs in as the client program does (quote login,
// the store's start, the trade login), opens the window from template 2000
// with order confirmation switched on, finds the order entry of its first
// page, and
// says on stdout:
//   backend <name>
//   ready <native window> <l t r b of the open-long button>  once Au(T+D) has a price and funds
//   confirm <native window> <l t r b of "确定">   the confirmation box shown
//   box <native window> <l t r b of its OK> <text>  a message box shown
//   positions <n> <side of the first> <its open price>  after "positions"
//   failed <why>
// It ends when its stdin ends or says "quit". The simulator's ports come in
// ZT_SIM_PORTS as "<quote> <trade> <configuration>".
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "ZTControls/msgbox/MsgBoxDlgEx.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/tests/ProgramIo.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Layer.h"
#include "platform/win/Resource.h"
#include "protocol/trade.pb.h"
#include "protocol/user.pb.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/log/Log.h"
#include "ztbase/style/StyleFiles.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/trade/OrderConfirmationBox.h"
#include "ztwnd/trade/TabVeneerBar.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/TradeSysWnd.h"

namespace {

constexpr UINT WM_HOST_COMMAND = WM_APP + 1;  // lParam: the key of an owned std::string
constexpr char kContract[] = "Au(T+D).SGE";

using xharness::Say;

std::string Text(const CRect& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

std::string ScreenRect(CWnd* wnd) {
  CRect rc;
  wnd->GetWindowRect(&rc);
  return Text(rc);
}

// Runs the UI thread until `done` holds; false after `limitMs`.
bool PumpUntil(const std::function<bool()>& done, int limitMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return true;
}

// Tells the test where the boxes' buttons are once they show.
class BoxReporter final : public zt::win::MessageObserver {
 public:
  void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM, zt::win::Delivery) override {
    if (message != WM_SHOWWINDOW || !wParam) return;
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    const std::string xid = std::to_string(zt::gtk::NativeWindowId(hwnd));
    if (auto* confirm = dynamic_cast<COrderConfirmationBox*>(wnd)) {
      Say("confirm " + xid + " " + ScreenRect(confirm->GetConfirmButton()));
    } else if (auto* box = dynamic_cast<CMsgBoxDlgEx*>(wnd)) {
      Say("box " + xid + " " + ScreenRect(box->GetDlgItem(CMsgBoxDlgEx::kOkId)) + " " +
          zt::WideToUtf8(std::wstring(box->m_strText.GetString())));
    }
  }
};

class CommandWnd : public CWnd {
 public:
  std::function<void()> onQuit;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_HOST_COMMAND) return CWnd::WindowProc(message, wParam, lParam);
    std::unique_ptr<std::string> line = zt::win::TakeOwned<std::string>(lParam);
    if (line && *line == "positions") {
      AfxGetTradeApi()->PositionQuery([](std::shared_ptr<ztproto::BaseMsg> reply) {
        ztproto::TradeRspPositionSplitQuery body;
        body.ParseFromString(reply->body().msgdata());
        std::string said = "positions " + std::to_string(body.positionquery_size());
        if (body.positionquery_size() > 0) {
          char price[32];
          std::snprintf(price, sizeof price, "%.2f", body.positionquery(0).openprice());
          said += " " + body.positionquery(0).longorshort() + " " + price;
        }
        Say(said);
      });
    } else if (line && *line == "quit" && onQuit) {
      onQuit();
    }
    return 0;
  }
};

bool QuoteLogin() {
  ztproto::UserLoginReq req;
  req.set_userid("demo");
  req.set_password("demo123");
  req.set_application("pc");
  req.set_apptype("pc");
  req.set_channel("pc");
  auto answer = std::make_shared<ztproto::UserLoginRsp>();
  auto answered = std::make_shared<std::atomic<bool>>(false);
  if (CDataCenter::getInstance()->ReqUserLogin(req, [answer, answered](int, google::protobuf::Message* msg) {
        answer->ParseFromString(static_cast<ztproto::BaseMsg*>(msg)->body().msgdata());
        answered->store(true);
      }) == -1) {
    return false;
  }
  if (!PumpUntil([&] { return answered->load(); }) || answer->code() != 0) return false;
  TUserInfo info;
  info.mxtusername = "demo";
  info.token = answer->result().token();
  info.tgt = answer->result().tgt();
  info.nickName = answer->result().nickname();
  info.id = answer->result().id();
  info.isTourist = false;
  return ZtCfg().SetUserInfo(info);
}

bool TradeLogin() {
  TradeUserInfo user;
  user.UserId = "1008600001";
  ZtCfg().SetTradeUserInfo(user);
  CTradeApi* api = AfxGetTradeApi();
  api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
  auto code = std::make_shared<std::atomic<int>>(-1);
  api->Login("1008600001", "trade123", [code](std::shared_ptr<ztproto::BaseMsg> reply) {
    ztproto::TradeRspLogin body;
    body.ParseFromString(reply->body().msgdata());
    code->store(body.head().hrspcode());
  });
  return PumpUntil([&] { return code->load() != -1; }) && code->load() == 0;
}

bool MarketReady() {
  CDataStorage& store = *CDataStorage::GetInstance();
  auto it = store.GetContractsMap().find(kContract);
  return it != store.GetContractsMap().end() && it->second->bHasDyna && it->second->bHasMmp;
}

// The order-entry panel somewhere below the window, or null.
CTabVeneerBar* FindPanel(HWND parent) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (auto* panel = dynamic_cast<CTabVeneerBar*>(CWnd::FromHandlePermanent(child))) return panel;
    if (CTabVeneerBar* below = FindPanel(child)) return below;
  }
  return nullptr;
}

int Fail(const std::string& why) {
  Say("failed " + why);
  return 1;
}

}  // namespace

// Leak checks of sanitizer builds: fontconfig keeps its caches until the
// process ends.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main() {
  Say(std::string("backend ") + zt::win::GetBackend().Name());
  std::istringstream ports(std::getenv("ZT_SIM_PORTS") != nullptr ? std::getenv("ZT_SIM_PORTS") : "");
  std::string quotePort, tradePort, configPort;
  if (!(ports >> quotePort >> tradePort >> configPort)) return Fail("no ZT_SIM_PORTS");
  CWinApp app{L"ztclient"};
  ZtCfg cfg;
  if (!cfg.LoadConfigFile("config.json") || !cfg.LoadLayOutFile("layout.json")) return Fail("no configuration");
  cfg.LoadOtherFile();
  ZtButtonStyle().LoadButtonColorFile("buttoncolor.json");
  zt_log::CLog::GetInstance().Init();
  LoadTradeSkinIni();
  TDealInfo deal;
  cfg.GetDealInfo(deal);
  deal.IsOrder = true;  // every order asks first
  cfg.SetDealInfo(deal);

  ZtGlobal* global = ZtGlobal::GetInstance();
  global->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + quotePort, false);
  global->Set(zt::gkey::IpAddrTrade, "127.0.0.1:" + tradePort, false);
  global->Set(zt::gkey::IpAddrConfig, "127.0.0.1:" + configPort, false);
  CMsgDipatch::GetInstance()->Init();
  CDataCenter* center = CDataCenter::getInstance();
  if (!PumpUntil([&] { return center->GetConStatus() == 0; })) return Fail("no quote link");
  if (!QuoteLogin()) return Fail("quote login");
  CDataStorage& store = *CDataStorage::GetInstance();
  store.ReqStatic();
  store.IsLogin(false);
  store.Init();
  if (!PumpUntil(MarketReady)) return Fail("no market");
  if (!TradeLogin()) return Fail("trade login");

  // The client program's template of the window, opened as it opens it.
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SETFONT;
  t.cx = 850;
  t.cy = 318;
  zt::win::AddDialogTemplate(zt::win::RegisterModule(L"ztclient"), CTradeSysWnd::kTemplateId, t);
  TUserInfo user;
  cfg.GetUserInfo(user);
  CTradeSysWnd::SetQuoteToken(AnsiToUnicode(user.token));
  CTradeSysWnd::SetTradeAccount(L"1008600001");
  auto* wnd = new CTradeSysWnd();  // deletes itself with its window
  if (!wnd->Create(CTradeSysWnd::kTemplateId, CWnd::GetDesktopWindow())) return Fail("no trade window");
  wnd->ShowWindow(SW_SHOW);
  HWND window = wnd->m_hWnd;

  // The order entry of the window's first page.
  if (!PumpUntil([&] { return FindPanel(window) != nullptr; })) return Fail("no order entry");
  CTabVeneerBar& panel = *FindPanel(window);
  panel.SelectContract(L"Au(T+D)", L"");
  if (!PumpUntil([&] {
        auto it = panel.GetButtonPrices().find("1");
        if (it == panel.GetButtonPrices().end() || it->second <= 0) return false;
        // The funds come with the window's first account query.
        panel.UpdateMaxLots();
        return panel.GetMaxLots() > 0;
      })) {
    return Fail("no price or funds for Au(T+D)");
  }

  BoxReporter reporter;
  zt::win::AddMessageObserver(&reporter);
  CommandWnd commands;
  commands.CreateEx(0, nullptr, L"commands", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
  commands.onQuit = [window] {
    if (::IsWindow(window)) ::DestroyWindow(window);
    ::PostQuitMessage(0);
  };
  xharness::ReadCommands(commands.m_hWnd, WM_HOST_COMMAND);
  Say("ready " + std::to_string(zt::gtk::NativeWindowId(window)) + " " +
      ScreenRect(panel.GetOrderButton(CTabVeneerBar::kOpenLong)));
  while (AfxPumpMessage()) {
  }
  zt::win::RemoveMessageObserver(&reporter);
  commands.DestroyWindow();
  CTradeApi::DeleteTradeApi();
  store.Exit();
  CTradeCfgApi::DestoryInstance();
  CDataCenter::DestroyDataCenter();
  CMsgDipatch::GetInstance()->UnInit();
  Say("bye");
  return 0;
}
