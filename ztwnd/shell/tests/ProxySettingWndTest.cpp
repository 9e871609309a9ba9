// The proxy settings dialog on the headless backend with the shipped skin
// and configuration: its layout from the trade skin, the address rule, the
// boxes, what "确定" and "取消" store, and its picture with every text whole.
#include <gtest/gtest.h>

#include <string>

#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Contrast.h"
#include "platform/base/testing/Picture.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/tests/ShownScript.h"
#include "ztwnd/shell/ProxySettingWnd.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using Shown = zt_test::ShownScript<CProxySettingWnd>;

class ProxySettingTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    zt_trade_test::LoadShippedSkin(*program);
    ASSERT_TRUE(ZtCfg().LoadConfigFile("config.json"));
  }

  // Opens the dialog; `step` runs inside its modal loop and must end it.
  INT_PTR Run(const std::function<void(CProxySettingWnd&)>& step) {
    CProxySettingWnd dlg(0, &host);
    script.Then([&](CProxySettingWnd& d) {
      d.SetTitleText(L"代理设置");
      zt::headless::RunUntilIdle();
      step(d);
    });
    const INT_PTR result = dlg.DoModal();
    EXPECT_TRUE(script.Done());
    return result;
  }
  // The dialog's own child of that id (the title bar is a 1000 too).
  static CWnd* Child(CProxySettingWnd& d, UINT id) {
    for (HWND h = ::GetWindow(d.m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
      CWnd* wnd = CWnd::FromHandlePermanent(h);
      if (wnd != nullptr && wnd != d.GetTitleBar() && ::GetDlgCtrlID(h) == static_cast<int>(id)) return wnd;
    }
    return nullptr;
  }
  static void ClickOn(CProxySettingWnd& d, UINT id) {
    CRect rc;
    Child(d, id)->GetWindowRect(&rc);
    zt::headless::Click(rc.CenterPoint().x, rc.CenterPoint().y);
    zt::headless::RunUntilIdle();
  }
  static CEditEx& Edit(CProxySettingWnd& d, UINT id) { return *static_cast<CEditEx*>(d.GetDlgItem(id)); }
  static CCheckEx& Box(CProxySettingWnd& d, UINT id) { return *static_cast<CCheckEx*>(d.GetDlgItem(id)); }
  static void TypeInto(CProxySettingWnd& d, UINT id, const std::wstring& text) {
    Edit(d, id).SetFocus();
    zt_trade_test::TypeKeys(text);
  }
  static std::wstring TextOf(CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
  }
  static TProxyInfo Stored() {
    TProxyInfo info;
    ZtCfg().GetProxyInfo(info);
    return info;
  }
  static void StoreRecord(bool on, int protocol) {
    TProxyInfo info;
    info.bproxy = on;
    info.protocol = protocol;
    info.ip = "10.0.0.8";
    info.port = 8080;
    info.testuser = "alice";
    info.testpwd = "s3cret";
    ASSERT_TRUE(ZtCfg().SetProxyInfo(info));
  }

  Shown script;
};

TEST_F(ProxySettingTest, TheLayoutFollowsTheTradeSkin) {
  TTradeSkin& s = TradeSkin;
  s.ProxyCheckerLeftMargin = 20;
  s.ProxyCheckerTopMargin = 18;
  s.ProxyCheckerGap = 7;
  s.ProxyCheckerLeftInterval = 10;
  s.ProcxyInterval2 = 12;
  s.ProcxyInterval3 = 16;
  s.ProcxyBtnRightMargin = 20;
  s.ProcxyBtnBttomMargin = 16;
  s.BtnWidth = 90;
  s.BtnHight = 30;
  const CProxySettingWnd::Layout l = CProxySettingWnd::ComputeLayout(511, 266, 35);
  // y1 = 35 + 18 + 10 + 21, y2 = y1 + 16 + 12, y3 = y2 + 25 + 16.
  EXPECT_EQ(l.useProxy, CRect(20, 58, 130, 74));
  EXPECT_EQ(l.protocols[0], CRect(20, 84, 100, 100));
  EXPECT_EQ(l.protocols[1], CRect(107, 84, 197, 100));
  EXPECT_EQ(l.protocols[2], CRect(204, 84, 324, 100));
  EXPECT_EQ(l.protocols[3], CRect(331, 84, 421, 100));
  EXPECT_EQ(l.addressLabel, CRect(20, 112, 80, 137));
  EXPECT_EQ(l.address, CRect(80, 112, 271, 137));
  EXPECT_EQ(l.colonLabel, CRect(271, 112, 292, 137));
  EXPECT_EQ(l.port, CRect(292, 112, 423, 137));
  EXPECT_EQ(l.userLabel, CRect(20, 153, 80, 178));
  EXPECT_EQ(l.user, CRect(80, 153, 234, 178));
  EXPECT_EQ(l.passwordLabel, CRect(238, 153, 298, 178));
  EXPECT_EQ(l.password, CRect(303, 153, 424, 178));
  EXPECT_EQ(l.ok, CRect(511 - 20 - 180 - 10, 266 - 16 - 30, 511 - 20 - 90 - 10, 250));
  EXPECT_EQ(l.cancel, CRect(401, 220, 491, 250));

  // The dialog itself: every control at its place.
  Run([&](CProxySettingWnd& d) {
    CRect client;
    d.GetClientRect(&client);
    const CProxySettingWnd::Layout placed =
        CProxySettingWnd::ComputeLayout(client.Width(), client.Height(), d.GetTitleHeight());
    auto at = [&](UINT id) {
      CRect rc;
      Child(d, id)->GetWindowRect(&rc);
      d.ScreenToClient(&rc);
      return rc;
    };
    EXPECT_EQ(at(CProxySettingWnd::kOkId), placed.ok);
    EXPECT_EQ(at(CProxySettingWnd::kFirstProtocolId + 2), placed.protocols[2]);
    EXPECT_EQ(at(CProxySettingWnd::kPasswordId), placed.password);
    d.EndDialog(IDCANCEL);
  });
}

TEST_F(ProxySettingTest, TheAddressTakesDigitsAndPointsOnly) {
  Run([&](CProxySettingWnd& d) {
    Edit(d, CProxySettingWnd::kAddressId).SetWindowText(L"");
    TypeInto(d, CProxySettingWnd::kAddressId, L"1a9Z2.1-6:8.0 .x1");
    EXPECT_EQ(TextOf(Edit(d, CProxySettingWnd::kAddressId)), L"192.168.0.1");
    d.EndDialog(IDCANCEL);
  });
}

TEST_F(ProxySettingTest, AStoredProtocolOutsideTheFourTicksNoneUntilOneIsChosen) {
  StoreRecord(true, 7);
  Run([&](CProxySettingWnd& d) {
    for (int i = 0; i < CProxySettingWnd::kProtocols; ++i) {
      EXPECT_EQ(Box(d, CProxySettingWnd::kFirstProtocolId + i).GetValue(), 0) << i;
    }
    // A second click on the chosen radio keeps it chosen.
    for (UINT id : {CProxySettingWnd::kFirstProtocolId + 3, CProxySettingWnd::kFirstProtocolId + 1,
                    CProxySettingWnd::kFirstProtocolId + 1}) {
      ClickOn(d, id);
    }
    for (int i = 0; i < CProxySettingWnd::kProtocols; ++i) {
      EXPECT_EQ(Box(d, CProxySettingWnd::kFirstProtocolId + i).GetValue(), i == 1 ? 1 : 0) << i;
    }
    EXPECT_EQ(d.GetProxyCopy().protocol, 1);
    ClickOn(d, CProxySettingWnd::kOkId);
  });
  EXPECT_EQ(Stored().protocol, 1);
}

TEST_F(ProxySettingTest, OkStoresWhatWasTypedAndASecondOpeningShowsIt) {
  StoreRecord(false, 0);
  const std::string before = zt_test::ReadFile(program->Cfg("config.json"));
  // Off: the edits are off, both buttons stay on; cancelling stores nothing.
  EXPECT_EQ(Run([&](CProxySettingWnd& d) {
              EXPECT_FALSE(Edit(d, CProxySettingWnd::kAddressId).IsWindowEnabled());
              EXPECT_FALSE(Box(d, CProxySettingWnd::kFirstProtocolId).IsWindowEnabled());
              EXPECT_TRUE(Child(d, CProxySettingWnd::kOkId)->IsWindowEnabled());
              EXPECT_TRUE(Child(d, CProxySettingWnd::kCancelId)->IsWindowEnabled());
              ClickOn(d, CProxySettingWnd::kUseProxyId);
              ClickOn(d, CProxySettingWnd::kFirstProtocolId + 3);
              ClickOn(d, CProxySettingWnd::kCancelId);
            }),
            IDCANCEL);
  EXPECT_EQ(zt_test::ReadFile(program->Cfg("config.json")), before);
  EXPECT_FALSE(Stored().bproxy);

  EXPECT_EQ(Run([&](CProxySettingWnd& d) {
              ClickOn(d, CProxySettingWnd::kUseProxyId);
              EXPECT_TRUE(Edit(d, CProxySettingWnd::kPortId).IsWindowEnabled());
              ClickOn(d, CProxySettingWnd::kFirstProtocolId + 2);
              for (UINT id : {CProxySettingWnd::kAddressId, CProxySettingWnd::kPortId, CProxySettingWnd::kUserId}) {
                Edit(d, id).SetWindowText(L"");
              }
              Edit(d, CProxySettingWnd::kPasswordId).SetInputString(L"");
              TypeInto(d, CProxySettingWnd::kAddressId, L"172.16.1.2");
              TypeInto(d, CProxySettingWnd::kPortId, L"3128");
              TypeInto(d, CProxySettingWnd::kUserId, L"bob");
              TypeInto(d, CProxySettingWnd::kPasswordId, L"pa55");
              EXPECT_EQ(TextOf(Edit(d, CProxySettingWnd::kPasswordId)), L"****");
              ClickOn(d, CProxySettingWnd::kOkId);
            }),
            IDOK);
  const TProxyInfo typed = Stored();
  EXPECT_TRUE(typed.bproxy);
  EXPECT_EQ(typed.protocol, 2);
  EXPECT_EQ(typed.ip, "172.16.1.2");
  EXPECT_EQ(typed.port, 3128);
  EXPECT_EQ(typed.testuser, "bob");
  EXPECT_EQ(typed.testpwd, "pa55");
  EXPECT_EQ(zt_test::ReadFile(program->Cfg("config.json")).find("pa55"), std::string::npos);

  // The next opening shows the stored record; unticking and storing keeps "no proxy".
  Run([&](CProxySettingWnd& d) {
    EXPECT_EQ(Box(d, CProxySettingWnd::kUseProxyId).GetValue(), 1);
    EXPECT_EQ(Box(d, CProxySettingWnd::kFirstProtocolId + 2).GetValue(), 1);
    EXPECT_EQ(TextOf(Edit(d, CProxySettingWnd::kAddressId)), L"172.16.1.2");
    EXPECT_EQ(TextOf(Edit(d, CProxySettingWnd::kPortId)), L"3128");
    EXPECT_EQ(TextOf(Edit(d, CProxySettingWnd::kUserId)), L"bob");
    EXPECT_EQ(Edit(d, CProxySettingWnd::kPasswordId).GetOriginalPsw(), CString(L"pa55"));
    ClickOn(d, CProxySettingWnd::kUseProxyId);
    ClickOn(d, CProxySettingWnd::kOkId);
  });
  EXPECT_FALSE(Stored().bproxy);
  EXPECT_EQ(Stored().ip, "172.16.1.2");
}

// Every label, box caption and edit text whole, with the shipped skin's
// fonts in the boxes the layout gives them.
TEST_F(ProxySettingTest, Picture) {
  StoreRecord(true, 0);
  zt::gdi::TextSpy spy;
  Run([&](CProxySettingWnd& d) {
    zt::headless::RunUntilIdle();
    EXPECT_TRUE(zt_test::AllTextWhole(d.m_hWnd, spy));
    EXPECT_TRUE(zt_test::MatchesPicture(d.m_hWnd, "proxy_settings", {8, 400}));
    d.EndDialog(IDCANCEL);
  });
}

}  // namespace
