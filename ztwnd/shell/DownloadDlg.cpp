/*
 * Downloads an update package on a worker thread while a small window shows the progress, then
 * starts the updater and ends the client. ShowDownloadDlg makes or raises the single dialog and
 * calls StartDownload, whose short timer leads to OnTimer, where the worker starts. The worker
 * leaves the dialog's texts and state alone: it posts messages, and OnProgress and OnFinished
 * change the members and repaint on the UI thread. In the other direction the worker watches one
 * shared flag, m_cancel, which OnDestroy sets.
 */
#include "ztwnd/shell/DownloadDlg.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "platform/base/Process.h"
#include "platform/win/Resource.h"
#include "ztbase/log/Log.h"
#include "ztbase/style/ZtStyle.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/shell/UpdatePackage.h"

namespace {

constexpr UINT_PTR kStartTimer = 0;
constexpr UINT kStartDelay = 100;
constexpr const wchar_t* kProductName = L"默玄台";

DLGTEMPLATEEX DownloadTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFONT;
  t.cx = 280;
  t.cy = 271;
  return t;
}

const zt::wnd::DialogResource kDownloadTemplate(IDD_DOWNLOAD, DownloadTemplate());

std::wstring DownloadingVersionLine(const std::string& version) {
  return L"正在下载新版本" + zt::Utf8ToWide(version) + L",请耐心等待.";
}

// Draws one line of text with its top at y; returns the line's bottom.
int DrawLine(CDC& dc, const LOGFONTW& font, int x, int y, const CString& text, int* width = nullptr) {
  CFont face;
  face.CreateFontIndirect(&font);
  CFont* old = dc.SelectObject(&face);
  TEXTMETRICW metrics{};
  dc.GetTextMetrics(&metrics);
  // Empty text draws nothing, yet the line still takes its height, so the lines below keep their
  // places when the detail is empty.
  if (!text.IsEmpty()) dc.TextOut(x, y, text);
  if (width != nullptr) *width = dc.GetTextExtent(text).cx;
  // The old font goes back in before face is destroyed, because a font must not be deleted while
  // selected into a device context.
  dc.SelectObject(old);
  return y + metrics.tmHeight;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDownloadDlg, CDialog)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_ZTBUTTON_UP, &CDownloadDlg::OnZTButtonUp)
  ON_MESSAGE(kMsgProgress, &CDownloadDlg::OnProgress)
  ON_MESSAGE(kMsgFinished, &CDownloadDlg::OnFinished)
END_MESSAGE_MAP()

CDownloadDlg& CDownloadDlg::Instance() {
  // Never destroyed: a worker may still be downloading when the process ends.
  static CDownloadDlg* const dialog = new CDownloadDlg;
  return *dialog;
}

CDownloadDlg::CDownloadDlg() : CDialog(IDD_DOWNLOAD, nullptr) {}

CDownloadDlg::~CDownloadDlg() {
  // Destroying a std::thread that is still joinable ends the process, so the worker is waited for.
  if (m_worker.joinable()) m_worker.join();
}

// ---- Creation and layout ---------------------------------------------------------------------

int CDownloadDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  // Keeps the full-window painting in OnPaint from drawing over the buttons.
  ModifyStyle(0, WS_CLIPCHILDREN);
  const CString folder = GetExeDirectory() + L"img0/updater/";
  m_pLogo = std::make_shared<CZTPicture>();
  m_pLogo->Load(folder + L"update_logo.png", CRect());
  m_pBackground = std::make_shared<CZTPicture>();
  m_pBackground->Load(folder + L"update_bg.png", CRect());
  m_pCloseNormal = CSkinImage(std::string("img0/updater/close_nor.png"));
  m_pCloseHover = CSkinImage(std::string("img0/updater/close_hover.png"));
  m_pClosePressed = CSkinImage(std::string("img0/updater/close_hover.png"));
  m_pCloseDisabled = CSkinImage(std::string("img0/updater/close_nor.png"));
  m_pBackImage = CSkinImage(std::string("img0/updater/update_bg.png"));

  LOGFONTW font{};
  font.lfHeight = -12;
  font.lfWeight = FW_NORMAL;
  wcscpy(font.lfFaceName, L"Microsoft Yahei");
  m_updateFont.CreateFontIndirect(&font);

  // This copy decides the package kind in OnTimer; StartDownload reads the record again for its
  // version line.
  LoadUpdateInfo(GetUpdateInfoPath(), m_info);

  m_pCloseBtn = std::make_unique<CZTButton>();
  m_pCloseBtn->CreateEx(WS_CHILD | WS_VISIBLE, this, kCloseId);
  m_pCloseBtn->SetBackColor(RGB(7, 34, 76));
  m_pCloseBtn->SetImageList(m_pCloseNormal, m_pCloseHover, m_pClosePressed, m_pCloseDisabled);

  m_pUpdateBtn = std::make_unique<CZTButton>();
  // Made without WS_VISIBLE: OnFinished shows it once a package is ready.
  m_pUpdateBtn->CreateEx(WS_CHILD, this, kUpdateId);
  m_pUpdateBtn->SetPureButton(1, RGB(255, 184, 20), RGB(255, 201, 76), RGB(214, 155, 17), RGB(204, 204, 204));
  m_pUpdateBtn->SetBackColor(m_clrUpdateBack);
  m_pUpdateBtn->SetFont(&m_updateFont);
  m_pUpdateBtn->SetButtonText(L"立即更新");

  m_texts.title.Format(L"%s-更新", kProductName);
  m_texts.version = DownloadingVersionLine(m_info.Version).c_str();
  return 0;
}

void CDownloadDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  CRect client;
  GetClientRect(&client);
  m_rcClose = CRect(client.right - 26, client.top + 12, client.right - 16, client.top + 22);
  m_rcUpdate = CRect(client.right - 114, client.bottom - 50, client.right - 30, client.bottom - 20);
  m_rcLogo = CRect(client.left + 20, client.top + 20, client.left + 50, client.top + 50);
  // The buttons are null before OnCreate has made them and after OnDestroy, and a size message may
  // come at either time.
  if (m_pCloseBtn) m_pCloseBtn->MoveWindow(&m_rcClose);
  if (m_pUpdateBtn) m_pUpdateBtn->MoveWindow(&m_rcUpdate);
  CRect window;
  GetWindowRect(&window);
  // The region leaves out its right and bottom edges, hence the extra pixel. The system owns the
  // region after this call, so it is not deleted here.
  SetWindowRgn(::CreateRoundRectRgn(0, 0, window.Width() + 1, window.Height() + 1, 3, 3), TRUE);
}

void CDownloadDlg::OnDestroy() {
  KillTimer(kStartTimer);
  m_bTimerPending = false;
  m_bAwaitingResult = false;  // the worker's result can no longer arrive
  // The worker is not joined here, so closing does not wait for the network. It sees the flag and
  // ends by itself; the next OnTimer joins it.
  m_cancel = true;
  m_pCloseBtn.reset();
  m_pUpdateBtn.reset();
  for (CSkinImage* image : {&m_pCloseNormal, &m_pCloseHover, &m_pClosePressed, &m_pCloseDisabled, &m_pBackImage}) {
    image->Reset();
  }
  m_updateFont.DeleteObject();
  CDialog::OnDestroy();
}

// ---- Painting ----------------------------------------------------------------------------------

void CDownloadDlg::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  if (m_pBackground) m_pBackground->Render(&dc, client, false);
  if (m_pLogo) m_pLogo->Render(&dc, m_rcLogo, false);

  ZtStyle& style = ZtStyle::getInstance();
  const LOGFONTW statusFont = style.GetFont("TITLE_STK_NAME");
  const LOGFONTW normalFont = style.GetFont("NORMAL_TITLE_FONT");
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(style.GetColor("PLUG_TEXT").ToCOLORREF());
  const int left = client.left + 20;
  const int titleBottom = DrawLine(dc, normalFont, client.left + 60, client.top + 24, m_texts.title);
  const int statusBottom = DrawLine(dc, statusFont, left, titleBottom + 84, m_texts.status);
  const int detailBottom = DrawLine(dc, normalFont, left, statusBottom + 30, m_texts.detail);
  DrawLine(dc, normalFont, left, detailBottom + 15, m_texts.version);
  int actionWidth = 0;
  const int actionTop = detailBottom + 166;
  const int actionBottom = DrawLine(dc, normalFont, left, actionTop, m_texts.action, &actionWidth);
  // A finished download shows neither share nor bar; the update button takes up part of that
  // space.
  if (m_bDone) return;

  // Without a length from the server there is no share to show.
  const bool known = m_nProgress != kNoPercent;
  const int percent = std::clamp(m_nProgress, 0, 100);
  if (known) {
    int width = 0;
    const int bottom = DrawLine(dc, normalFont, left + actionWidth, actionTop, m_texts.percent, &width);
    m_rcPercent = CRect(left + actionWidth, actionTop, left + actionWidth + width, std::max(bottom, actionBottom));
  }
  const CRect bar(client.left + 20, client.bottom - 52, client.right - 20, client.bottom - 38);
  // Multiplied before dividing, as the integer quotient percent / 100 would be 0 below 100. A bar
  // 400 wide at 37 percent is filled for 148 pixels.
  const int filled = known ? bar.Width() * percent / 100 : 0;
  dc.FillSolidRect(CRect(bar.left, bar.top, bar.left + filled, bar.bottom), RGB(51, 153, 255));
  dc.FillSolidRect(CRect(bar.left + filled, bar.top, bar.right, bar.bottom), RGB(255, 255, 255));
}

// ---- The download ------------------------------------------------------------------------------

void CDownloadDlg::StartDownload() {
  // ShowDownloadDlg calls this each time it is used, so a running download must not be started
  // again.
  if (IsDownloading()) return;
  SetTimer(kStartTimer, kStartDelay, nullptr);
  m_bTimerPending = true;
  m_nProgress = 0;
  m_bDone = false;
  // An earlier finished download may have left the button visible.
  if (m_pUpdateBtn) m_pUpdateBtn->ShowWindow(SW_HIDE);
  UpdateInfo info;
  LoadUpdateInfo(GetUpdateInfoPath(), info);
  m_texts.status = L"正在下载";
  m_texts.detail.Empty();
  m_texts.version = DownloadingVersionLine(info.Version).c_str();
  m_texts.action = L"正在下载...";
  m_texts.percent.Format(L"%d%%", m_nProgress);
  Invalidate(FALSE);
}

void CDownloadDlg::OnTimer(UINT_PTR id) {
  if (id != kStartTimer) {
    CDialog::OnTimer(id);
    return;
  }
  // A window timer repeats until it is killed, and one start is wanted.
  KillTimer(kStartTimer);
  m_bTimerPending = false;
  // The record's initial blank counts as a type: the incremental package is tried first.
  m_nKind = m_info.Partial.type.empty() ? Complete : Partial;
  m_nProgress = 0;
  m_bDone = false;
  Invalidate(FALSE);
  // A worker of a window destroyed meanwhile may still be finishing.
  if (m_worker.joinable()) m_worker.join();
  m_bAwaitingResult = true;
  // Cleared after the join above, because the old worker watches the same flag: cleared sooner, it
  // would withdraw that worker's cancellation and the join could last for a whole download.
  m_cancel = false;
  // The window handle and the kind are passed by value, so the worker does not read members the UI
  // thread may change; the flag is atomic.
  m_worker = std::thread(&CDownloadDlg::Download, m_hWnd, m_nKind, &m_cancel);
}

// A failed partial download switches kind to the complete package and asks for another round. As a
// failed complete one does not retry, there are at most two rounds. The final answer rests on the
// package check and not on success: a failed complete download still counts as finished if either
// package verifies.
int CDownloadDlg::DownloadResult(bool success, int& kind) {
  if (!success && kind == Partial) {
    kind = Complete;
    return kRetry;
  }
  // A package that passes its check may be there already from an earlier download.
  return !VerifyPackage(Partial).empty() || !VerifyPackage(Complete).empty() ? kFinished : kFailed;
}

void CDownloadDlg::Download(HWND dialog, int kind, const std::atomic<bool>* cancel) {
  for (;;) {
    // Empty at the start of each round, so the first share is posted whatever it is, also after a
    // retry.
    std::optional<int> posted;
    const auto progress = [&](std::uint64_t written, std::optional<std::uint64_t> announced) {
      // A missing or zero length gives kNoPercent, which also avoids dividing by zero. Otherwise
      // the share is rounded down: 1500 of 4000 bytes gives 37. More bytes than announced still
      // give 100.
      const int percent = announced && *announced > 0
                              ? static_cast<int>(std::min<std::uint64_t>(written * 100 / *announced, 100))
                              : kNoPercent;
      // One message per change, not per piece written.
      if (posted == percent) return;
      posted = percent;
      ::PostMessage(dialog, kMsgProgress, static_cast<WPARAM>(percent), 0);
    };
    const bool success = DownloadPackage(kind, progress, cancel);
    // Checked before the result is judged, so a cancelled download neither retries with the
    // complete package nor reports a failure.
    if (cancel->load()) return;
    const int answer = DownloadResult(success, kind);
    if (answer == kRetry) {
      ::PostMessage(dialog, kMsgProgress, 0, 0);
      // The message above puts the bar back to 0 before the complete package starts.
      continue;
    }
    ::PostMessage(dialog, kMsgFinished, answer == kFinished ? 1 : 0, 0);
    return;
  }
}

LRESULT CDownloadDlg::OnProgress(WPARAM wParam, LPARAM) {
  // Undoes the worker's cast to WPARAM, so kNoPercent arrives unchanged and OnPaint can leave the
  // share out.
  m_nProgress = static_cast<int>(wParam);
  m_bDone = false;
  m_texts.percent.Format(L"%d%%", std::clamp(m_nProgress, 0, 100));
  InvalidateRect(nullptr, FALSE);
  return 0;
}

LRESULT CDownloadDlg::OnFinished(WPARAM wParam, LPARAM) {
  m_bAwaitingResult = false;
  if (m_worker.joinable()) m_worker.join();  // it ends right after posting this
  if (wParam == 0) {
    CZTMessageBox(m_hWnd, L"更新包下载失败！", L"提示", MB_OK);
    // Takes the same way out as the close button.
    SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  }
  // A known share ends at 100 even if the last one posted was lower; kNoPercent is kept as it is.
  if (m_nProgress != kNoPercent) m_nProgress = std::max(m_nProgress, 100);
  m_bDone = true;
  m_texts.status = L"下载完成";
  m_texts.detail = L"更新包下载完成,需要更新下载包";
  m_texts.version.Empty();
  m_texts.action = L"是否立即更新？";
  if (m_pUpdateBtn) m_pUpdateBtn->ShowWindow(SW_SHOW);
  Invalidate(FALSE);
  return 0;
}

// ---- Input -------------------------------------------------------------------------------------

LRESULT CDownloadDlg::OnZTButtonUp(WPARAM, LPARAM lParam) {
  if (lParam == kCloseId) SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  if (lParam == kUpdateId) Install();
  return 1;
}

void CDownloadDlg::OnLButtonDown(UINT, CPoint point) {
  ::ReleaseCapture();
  // The window has no caption, so a press anywhere on its surface is passed on as one on a title
  // bar, which lets the user drag it. The mouse capture is released first, since the system's move
  // loop needs it.
  PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CDownloadDlg::Install() {
  const std::wstring updateDir = GetUpdateDir();
  // The updater is started from the update folder, not from the client's own, so its files are
  // copied there first.
  CopyUpdaterFiles(zt::WideToUtf8(std::wstring(GetExeDirectory())), zt::WideToUtf8(updateDir));
  // This path becomes the whole command line, while the program to run is named separately. The
  // buffer is writable because CreateProcessW may modify it.
  wchar_t client[4096] = {};
  ::GetModuleFileNameW(nullptr, client, 4096);
  const std::wstring program = updateDir + zt::Utf8ToWide(kUpdaterProgram);
  STARTUPINFOW start;
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = SW_MINIMIZE;
  PROCESS_INFORMATION process;
  if (!updateDir.empty() && CreateProcessW(program.c_str(), client, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                                           nullptr, nullptr, &start, &process)) {
    // Closing the handles gives up this process's hold on them; the updater runs on.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    zt_log::CLog::GetInstance().OutputA(PRI_WARN, "ztwnd", "the updater could not be started");
  }
  // The client ends either way, so that the updater can replace its files.
  CWnd* main = AfxGetMainWnd();
  ::PostMessage(main != nullptr ? main->GetSafeHwnd() : nullptr, WM_QUIT, 0, 0);
}

void ShowDownloadDlg() {
  // Switches to this module's state until the function returns, so the dialog template is looked
  // up here whoever calls.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CDownloadDlg& dialog = CDownloadDlg::Instance();
  if (dialog.GetSafeHwnd() != nullptr) {
    dialog.ShowWindow(SW_SHOW);
    dialog.BringWindowToTop();
  } else {
    // Without a window there is nothing to receive the timer or the worker's messages, so no
    // download starts.
    if (!dialog.Create(IDD_DOWNLOAD, nullptr)) return;
    // Centred on creation alone; a window the user has dragged keeps its place when shown again.
    dialog.CenterWindow();
  }
  dialog.StartDownload();
}
