// The new-version notice and the download window on the headless backend,
// against the simulator's update server (signed descriptions, packages
// with their digests), with a stand-in updater that records how it was
// started.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/BoxScript.h"
#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Picture.h"
#include "platform/win/Resource.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/Resource.h"
#include "ztwnd/framework/http/tests/HttpTesting.h"
#include "ztwnd/shell/CheckNewVersion.h"
#include "ztwnd/shell/DownloadDlg.h"

namespace {

namespace fs = std::filesystem;
using zt::win::Delivery;

constexpr UINT WM_STEP = WM_APP + 63;
const std::string kPartialPath = "/update/packages/ztclient-1.3.2.0-partial.pkg";
const std::string kCompletePath = "/update/packages/ztclient-1.3.2.0-complete.pkg";

// What the download window and its button received, with the thread that handled it.
class Deliveries final : public zt::win::MessageObserver {
 public:
  struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    Delivery how;
    std::thread::id thread;
  };
  Deliveries() { zt::win::AddMessageObserver(this); }
  ~Deliveries() override { zt::win::RemoveMessageObserver(this); }

  void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM, Delivery how) override {
    if (message != CDownloadDlg::kMsgProgress && message != CDownloadDlg::kMsgFinished && message != WM_SHOWWINDOW) {
      return;
    }
    std::lock_guard lock(mutex_);
    seen_.push_back({hwnd, message, wParam, how, std::this_thread::get_id()});
  }
  std::vector<Seen> Of(UINT message) const {
    std::lock_guard lock(mutex_);
    std::vector<Seen> out;
    for (const Seen& s : seen_) {
      if (s.message == message) out.push_back(s);
    }
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
};

class UpdateWindowsTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    std::string error;
    sim_ = zt_http_test::StartWebSimulator(error);
    ASSERT_TRUE(sim_) << error;
    ZtGlobal::GetInstance()->Set("UpdateUrl", sim_->WebRoot() + "/update/", false);
    // The updater and the libraries it needs, beside the program.
    record_ = zt_test::TempDir() + "updater-record.txt";
    const std::string updater = program->Path() + "ztupdater";
    ASSERT_TRUE(
        zt_test::WriteFile(updater, "#!/bin/sh\n{ echo \"$#\"; echo \"$1\"; echo \"show=$ZT_SHOW_COMMAND\"; } > \"" +
                                        record_ + ".part\" && mv \"" + record_ + ".part\" \"" + record_ + "\"\n"));
    ::chmod(updater.c_str(), 0755);
    for (const char* library : {"libztbase.so", "libztcontrols.so"}) {
      ASSERT_TRUE(zt_test::WriteFile(program->Path() + library, std::string("library ") + library));
    }
  }
  void TearDown() override {
    CDownloadDlg::Instance().DestroyWindow();
    ZtGlobal::GetInstance()->Set("UpdateUrl", std::string(), false);
    sim_.reset();
    ControlTest::TearDown();
  }

  void Offer(bool noPartial = false, bool chunked = false, bool corrupt = false) {
    ztsim::http::UpdateOptions options;
    options.version = "1.3.2.0";
    options.noPartial = noPartial;
    options.chunked = chunked;
    options.corrupt = corrupt;
    ASSERT_TRUE(sim_->SetUpdate(options));
    UpdateInfo info;
    ASSERT_TRUE(QueryNewVersion(info));
  }
  void AnswerRaw(const std::string& path, const std::string& reply) {
    ztsim::http::WebScript script;
    script.path = path;
    script.body = reply;
    script.raw = true;
    sim_->ScriptWebAnswer(script);
  }
  int RequestsFor(const std::string& path) const {
    int count = 0;
    for (const auto& request : sim_->WebRequests()) count += request.target == path;
    return count;
  }

  static CDownloadDlg& Dialog() { return CDownloadDlg::Instance(); }
  static bool Finished() { return Dialog().GetSafeHwnd() != nullptr && !Dialog().IsDownloading(); }
  static bool UpdateShown() {
    CWnd* button = Dialog().GetDlgItem(CDownloadDlg::kUpdateId);
    return button != nullptr && button->IsWindowVisible();
  }
  // Dispatches one message at a time until `stop` holds for one just handled.
  static bool DispatchUntil(const std::function<bool(const MSG&)>& stop) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < limit) {
      MSG msg;
      if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
      if (stop(msg)) return true;
    }
    return false;
  }
  // Runs a modal loop on the host (as the client's main window runs one);
  // `step` runs inside it. The loop's result: -1 when WM_QUIT ended it.
  int RunMainLoop(const std::function<void()>& step) {
    host.onMessage = [&](UINT message, WPARAM, LPARAM) {
      if (message == WM_STEP) step();
    };
    host.PostMessage(WM_STEP);
    host.m_nFlags |= WF_CONTINUEMODAL;
    const int result = host.RunModalLoop(MLF_NOIDLEMSG);
    host.m_nFlags &= ~WF_CONTINUEMODAL;
    host.onMessage = nullptr;
    MSG quit;
    ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // passed on by the loop
    return result;
  }
  void PressUpdate() { Dialog().SendMessage(WM_ZTBUTTON_UP, 0, CDownloadDlg::kUpdateId); }

  std::unique_ptr<ztsim::Simulator> sim_;
  std::string record_;
};

// Runs the notice modally over the host; `step` runs inside its loop once it is shown.
int RunNotice(CWnd& parent, const UpdateInfo& info, const std::function<void(CCheckNewVersion&)>& step,
              zt_controls_test::CHostWnd& host) {
  CCheckNewVersion notice(IDD_CHECK_NEW_VERSION, &parent);
  notice.SetNewVersion(zt::Utf8ToWide(info.Version).c_str());
  notice.SetNewVersionDes(zt::Utf8ToWide(info.desc).c_str());
  host.onMessage = [&](UINT message, WPARAM, LPARAM) {
    if (message != WM_STEP) return;
    if (notice.m_hWnd == nullptr || !notice.IsWindowVisible()) {
      host.PostMessage(WM_STEP);  // the modal run shows it after its first messages
      return;
    }
    step(notice);
  };
  host.PostMessage(WM_STEP);
  const int result = static_cast<int>(notice.DoModal());
  host.onMessage = nullptr;
  return result;
}

TEST_F(UpdateWindowsTest, TheNoticeShowsTheOfferCentredAndEndsByItsButtons) {
  UpdateInfo info;
  info.Version = "1.3.2.0";
  info.desc = "修复行情列表的刷新问题，新增价格预警。";
  const int upgraded = RunNotice(
      host, info,
      [&](CCheckNewVersion& notice) {
        CRect window;
        notice.GetWindowRect(&window);
        EXPECT_EQ(window.Size(), CSize(CCheckNewVersion::kWidth, CCheckNewVersion::kHeight));
        EXPECT_EQ(window.left, (::GetSystemMetrics(SM_CXSCREEN) - CCheckNewVersion::kWidth) / 2);
        EXPECT_EQ(window.top,
                  (::GetSystemMetrics(SM_CYSCREEN) - notice.GetTitleHeight() - CCheckNewVersion::kHeight) / 2);
        EXPECT_EQ(notice.GetStyle() & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX), 0u);
        CString shown;
        notice.GetDlgItem(CCheckNewVersion::kEditId)->GetWindowText(shown);
        EXPECT_EQ(shown, CString(L"修复行情列表的刷新问题，新增价格预警。"));
        notice.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(zt_test::MatchesPicture(notice.m_hWnd, "new_version"));
        notice.SendMessage(WM_ZTBUTTON_UP, 0, CCheckNewVersion::kUpgradeId);
      },
      host);
  EXPECT_EQ(upgraded, IDOK);
  const int cancelled = RunNotice(
      host, info, [](CCheckNewVersion& notice) { notice.SendMessage(WM_ZTBUTTON_UP, 0, CCheckNewVersion::kCancelId); },
      host);
  EXPECT_EQ(cancelled, IDCANCEL);
}

// The whole road: the check, the notice, the download on its worker with
// its progress on the UI thread, "立即更新", the updater's start and the end
// of the main loop.
TEST_F(UpdateWindowsTest, AnAcceptedOfferIsDownloadedAndInstalledByTheUpdater) {
  ztsim::http::UpdateOptions options;
  options.version = "1.3.2.0";
  ASSERT_TRUE(sim_->SetUpdate(options));
  UpdateInfo info;
  ASSERT_TRUE(QueryNewVersion(info));
  const int answer = RunNotice(
      host, info, [](CCheckNewVersion& notice) { notice.SendMessage(WM_ZTBUTTON_UP, 0, CCheckNewVersion::kUpgradeId); },
      host);
  ASSERT_EQ(answer, IDOK);

  Deliveries deliveries;
  ShowDownloadDlg();
  ASSERT_TRUE(Dialog().IsWindowVisible());
  EXPECT_EQ(Dialog().GetTexts().title, CString(L"默玄台-更新"));
  EXPECT_EQ(Dialog().GetTexts().version, CString(L"正在下载新版本1.3.2.0,请耐心等待."));
  ASSERT_TRUE(zt::headless::RunUntil(Finished));
  EXPECT_TRUE(UpdateShown());
  EXPECT_TRUE(Dialog().IsDone());
  EXPECT_EQ(Dialog().GetProgress(), 100);
  EXPECT_EQ(Dialog().GetTexts().status, CString(L"下载完成"));
  EXPECT_EQ(Dialog().GetTexts().action, CString(L"是否立即更新？"));
  EXPECT_EQ(RequestsFor(kPartialPath), 1);
  EXPECT_EQ(RequestsFor(kCompletePath), 0);

  // The worker only posts: every progress and the result reach the window
  // through its queue, and the button is shown on this thread.
  const std::thread::id ui = std::this_thread::get_id();
  const auto progress = deliveries.Of(CDownloadDlg::kMsgProgress);
  ASSERT_FALSE(progress.empty());
  for (const auto& seen : progress) {
    EXPECT_EQ(seen.how, Delivery::kPosted);
    EXPECT_EQ(seen.thread, ui);
  }
  EXPECT_EQ(static_cast<int>(progress.back().wParam), 100);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_NE(progress[i].wParam, progress[i - 1].wParam);
  ASSERT_EQ(deliveries.Of(CDownloadDlg::kMsgFinished).size(), 1u);
  for (const auto& seen : deliveries.Of(WM_SHOWWINDOW)) EXPECT_EQ(seen.thread, ui);

  Dialog().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_TRUE(zt_test::MatchesPicture(Dialog().m_hWnd, "download_done"));

  const std::string updateDir = zt::WideToUtf8(GetUpdateDir());
  EXPECT_EQ(RunMainLoop([&] { PressUpdate(); }), -1);
  ASSERT_TRUE(zt_test::WaitUntil([&] { return fs::exists(record_); }));
  wchar_t client[4096] = {};
  ::GetModuleFileNameW(nullptr, client, 4096);
  EXPECT_EQ(zt_test::ReadFile(record_), "1\n" + zt::WideToUtf8(client) + "\nshow=6\n");
  for (const char* copy : {"ztupdater", "libztbase.so", "libztcontrols.so", "img0/Pop_up_box_logo.png",
                           "img0/updater/update_bg.png", "cfg/config.json", "cfg/skin/style/style.json"}) {
    EXPECT_TRUE(fs::is_regular_file(updateDir + copy)) << copy;
  }

  // A second press keeps the first copies.
  ASSERT_TRUE(zt_test::WriteFile(updateDir + "libztbase.so", "first copy"));
  fs::remove(record_);
  EXPECT_EQ(RunMainLoop([&] { PressUpdate(); }), -1);
  ASSERT_TRUE(zt_test::WaitUntil([&] { return fs::exists(record_); }));
  EXPECT_EQ(zt_test::ReadFile(updateDir + "libztbase.so"), "first copy");

  // The next check empties the copies; their folders and the packages stay.
  ASSERT_TRUE(QueryNewVersion(info));
  for (const char* gone : {"ztupdater", "libztbase.so", "img0/updater/update_bg.png", "cfg/config.json"}) {
    EXPECT_FALSE(fs::exists(updateDir + gone)) << gone;
  }
  EXPECT_TRUE(fs::is_directory(updateDir + "cfg/skin/style"));
  EXPECT_TRUE(fs::exists(updateDir + "ztclient-1.3.2.0-partial.pkg"));
}

TEST_F(UpdateWindowsTest, WithoutAnIncrementalPackageTheFullOneIsFetchedOnce) {
  Offer(true);
  ShowDownloadDlg();
  ASSERT_TRUE(zt::headless::RunUntil(Finished));
  EXPECT_TRUE(UpdateShown());
  EXPECT_EQ(RequestsFor(kCompletePath), 1);
  EXPECT_EQ(RequestsFor(kPartialPath), 0);
}

TEST_F(UpdateWindowsTest, AChunkedPackageShowsNoPercentage) {
  Offer(false, true);
  Deliveries deliveries;
  ShowDownloadDlg();
  ASSERT_TRUE(zt::headless::RunUntil(Finished));
  EXPECT_TRUE(UpdateShown());
  const auto progress = deliveries.Of(CDownloadDlg::kMsgProgress);
  ASSERT_EQ(progress.size(), 1u);  // one change: from 0 to "none"
  EXPECT_EQ(static_cast<int>(progress[0].wParam), CDownloadDlg::kNoPercent);
  EXPECT_EQ(Dialog().GetProgress(), CDownloadDlg::kNoPercent);
}

TEST_F(UpdateWindowsTest, ShowingTheWindowDuringADownloadStartsNoOther) {
  Offer();
  ShowDownloadDlg();
  ShowDownloadDlg();  // while the start timer runs
  ASSERT_TRUE(DispatchUntil([](const MSG& msg) { return msg.message == CDownloadDlg::kMsgProgress; }));
  ShowDownloadDlg();  // while the worker runs or its result is on the way
  ASSERT_TRUE(zt::headless::RunUntil(Finished));
  // A start timer of a second download would fire within 100 ms.
  zt::headless::RunUntil([] { return false; }, 300);
  EXPECT_EQ(RequestsFor(kPartialPath), 1);
  EXPECT_TRUE(UpdateShown());
}

// Both packages failing, or one that fails its digest, end in the box on
// the UI thread, and the window closes (it only hides).
TEST_F(UpdateWindowsTest, APackageThatFailsEndsInTheBoxAndTheWindowCloses) {
  struct Case {
    const char* name;
    bool corrupt;
    bool cutShort;
  };
  // The scripted answer stays: the case that uses it comes last.
  for (const Case& c : {Case{"wrong digest", true, false}, Case{"cut short", false, true}}) {
    SCOPED_TRACE(c.name);
    // Cut short: no incremental package, and 450 of the 1000 bytes of the
    // full one announced before the connection closes.
    Offer(c.cutShort, false, c.corrupt);
    if (c.cutShort) {
      AnswerRaw(kCompletePath, zt_http_test::RawReply("200 OK", {"Content-Length: 1000"}, std::string(450, 'p')));
    }
    std::vector<std::wstring> boxes;
    std::thread::id boxThread;
    zt_controls_test::BoxScript script;
    script.Then([&](CMsgBoxDlgEx& box) {
      boxes.push_back(box.m_strCaption.Str() + L": " + box.m_strText.Str());
      boxThread = std::this_thread::get_id();
      zt_controls_test::BoxScript::PressOn(box, CMsgBoxDlgEx::kOkId);
    });
    ShowDownloadDlg();
    if (c.cutShort) {
      ASSERT_TRUE(DispatchUntil([](const MSG& msg) {
        return msg.message == CDownloadDlg::kMsgProgress && static_cast<int>(msg.wParam) == 45;
      }));
      Dialog().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      EXPECT_TRUE(zt_test::MatchesPicture(Dialog().m_hWnd, "download_progress"));
    }
    ASSERT_TRUE(zt::headless::RunUntil(Finished));
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"提示: 更新包下载失败！"}));
    EXPECT_EQ(boxThread, std::this_thread::get_id());
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(Dialog().IsWindowVisible());
    EXPECT_FALSE(UpdateShown());
  }
}

}  // namespace
