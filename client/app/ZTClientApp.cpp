#include "client/app/ZTClientApp.h"

#include <google/protobuf/stubs/common.h>
#include <stdlib.h>

#include <cwchar>
#include <string>

#include "client/ZTCLIENTDlg.h"
#include "client/crash/CrashDumpFilter.h"
#include "platform/base/CommCtrl.h"
#include "platform/base/NamedMutex.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/WideText.h"
#include "platform/base/Winsock.h"
#include "platform/gdi/GdiPlus.h"
#include "protocol/loadbalance.pb.h"
#include "ztbase/config/ClientConfigFiles.h"
#include "ztbase/crypto/AesBase.h"
#include "ztbase/log/Log.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztdatacenter/balance/BalanceLoad.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/Resource.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/shell/TradeLoginDlg.h"
#include "ztwnd/shell/UserLoginWnd.h"

namespace zt_client {

void ActivateMainWindow() {
  HWND main = ::FindWindow(kMainWindowClass, kProductTitle);
  if (main == nullptr) return;
  if (::IsIconic(main)) {
    ::ShowWindow(main, SW_RESTORE);
    ::SetForegroundWindow(main);
  } else {
    ::SetForegroundWindow(::GetLastActivePopup(main));
  }
}

}  // namespace zt_client

namespace {

constexpr UINT WM_ACTIVATE_RUNNING_COPY = WM_APP + 0x66;

// A hidden window of the UI thread on which another copy's request to
// activate lands; the request itself arrives on the lock's own thread.
class CActivationTarget : public CWnd {
 public:
  BOOL CreateHidden() { return CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr); }

 protected:
  afx_msg LRESULT OnActivateRunningCopy(WPARAM, LPARAM) {
    zt_client::ActivateMainWindow();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CActivationTarget, CWnd)
  ON_MESSAGE(WM_ACTIVATE_RUNNING_COPY, &CActivationTarget::OnActivateRunningCopy)
END_MESSAGE_MAP()

}  // namespace

CZTClientApp::CZTClientApp() : CWinApp(L"ztclient") {}

CZTClientApp::~CZTClientApp() { google::protobuf::ShutdownProtobufLibrary(); }

void CZTClientApp::Step(const char* name) const {
  if (m_stepObserver) m_stepObserver(name);
}

BOOL CZTClientApp::InitInstance() {
  Step("CreateMutex");
  m_instanceMutex = ::CreateMutexW(nullptr, FALSE, zt_client::kInstanceMutexName);
  if (m_instanceMutex != nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS) {
    Step("ActivateRunningCopy");
    zt::ActivateMutexHolder(zt_client::kInstanceMutexName);
    return FALSE;
  }
  auto target = std::make_unique<CActivationTarget>();
  if (target->CreateHidden()) {
    const HWND hwnd = target->GetSafeHwnd();
    zt::SetMutexActivationHandler(m_instanceMutex, [hwnd] { ::PostMessage(hwnd, WM_ACTIVATE_RUNNING_COPY, 0, 0); });
    m_activationTarget = std::move(target);
  }

  Step("KillDataService");
  KillDataService();

  Step("CMsgDipatch::Init");
  CMsgDipatch::GetInstance()->Init();
  m_dispatcherStarted = true;

  Step("SetUnhandledExceptionFilter");
  PrepareCrashDumpFilter();
  ::SetUnhandledExceptionFilter(CrashDumpFilter);
  Step("LockExceptionFilter");
  LockExceptionFilter();

  Step("InitCommonControlsEx");
  INITCOMMONCONTROLSEX controls;
  controls.dwSize = 8;
  controls.dwICC = 0xFF;
  ::InitCommonControlsEx(&controls);
  Step("LoadClientConfig");
  LoadClientConfig();
  RefreshCrashLogSwitch();

  Step("CLog::Init");
  zt_log::CLog::GetInstance().Init();
  m_logStarted = true;
  // The first start gives the installation a key of its own for the stored
  // account fields, and protects what was stored under the built-in one with it.
  if (AesBase::MakeInstallationKey()) ZtCfg().ReprotectStoredFields();

  // The class library's own set-up (containers, shell and visual managers,
  // the registry key) has nothing to do here.
  CWinApp::InitInstance();

  Step("WSAStartup");
  WSADATA wsa;
  if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return FALSE;
  m_winsockStarted = true;

  Step("GdiplusStartup");
  Gdiplus::GdiplusStartupInput gdiplus;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplus, nullptr);
  m_gdiplusStarted = true;

  Step("CZtCefBrowser::GlobInit");
  CZtCefBrowser::GlobInit();

  Step("ReqBalanceServerAddr");
  m_balanceStatus = -1;
  m_balanceAnswered.ResetEvent();
  m_serversRequested = true;
  RequestServerAddresses();
  // Each pause ends as soon as the addresses are stored: the answer takes
  // milliseconds, and the login window should not wait out a whole second.
  for (int i = 0; i < zt_client::kBalancePauses; ++i) {
    if (m_balanceStatus.load() == 0) break;
    Step("Sleep");
    m_balanceAnswered.Wait(m_balancePauseMs);
  }

  Step("CUserLoginWnd::DoModal");
  if (RunLoginWindow() == IDCANCEL) return TRUE;  // no main window: the loop quits at once

  if (CDataStorage::GetInstance()->IsLogin(false)) {
    Step("CDataStorage::Init");
    CDataStorage::GetInstance()->Init();
  }

  Step("CreateProcess");
  StartDataService();

  // The outside formula library's calculation centre is not part of this
  // system: nothing to make.

  // A trade that needs a login asks through this dialog.
  CTradeLoginDlg::InstallLoginOpener();

  Step("CZTCLIENTDlg::DoModal");
  RunMainWindow();
  m_pMainWnd = nullptr;
  m_mainWindowRan = 1;
  return FALSE;
}

int CZTClientApp::ExitInstance() {
  TearDown();
  return CWinApp::ExitInstance();
}

void CZTClientApp::TearDown() {
  if (m_gdiplusStarted) {
    Step("GdiplusShutdown");
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    m_gdiplusStarted = false;
  }
  if (m_mainWindowRan != 0) {
    StopDataService();
    Step("CDataStorage::Exit");
    CDataStorage::GetInstance()->Exit();
    m_mainWindowRan = 0;
  }
  if (m_serversRequested) {
    Step("DestroyBalanceLoad");
    CBalanceLoad::DestroyBalanceLoad();
    m_pBalanceLoad = nullptr;
    m_serversRequested = false;
    Step("DestroyDataCenter");
    CDataCenter::DestroyDataCenter();
  }
  if (m_dispatcherStarted) {
    Step("CMsgDipatch::UnInit");
    CMsgDipatch::GetInstance()->UnInit();
    m_dispatcherStarted = false;
  }
  if (m_logStarted) {
    Step("CLog::UnInit");
    zt_log::CLog::GetInstance().UnInit();
    m_logStarted = false;
  }
  if (m_winsockStarted) {
    Step("WSACleanup");
    ::WSACleanup();
    m_winsockStarted = false;
  }
  if (m_activationTarget) {
    m_activationTarget->DestroyWindow();
    m_activationTarget.reset();
  }
}

void CZTClientApp::OnBalanceReply(int status) {
  m_balanceStatus.store(status);
  if (status == 0) m_balanceAnswered.SetEvent();
}

INT_PTR CZTClientApp::RunLoginWindow() {
  CUserLoginWnd login(IDD_SURPLUS_LOSS_WND, nullptr);
  return login.DoModal();
}

void CZTClientApp::RunMainWindow() {
  auto main = std::make_unique<CZTCLIENTDlg>();
  m_pMainWnd = main.get();
  main->DoModal();
}

void CZTClientApp::RequestServerAddresses() {
  m_pBalanceLoad = CBalanceLoad::getInstance();
  ztproto::LbReq request;
  request.add_type(0);
  request.add_type(1);
  request.add_type(2);
  m_pBalanceLoad->ReqBalanceServerAddr(request, [this](int status) { OnBalanceReply(status); });
}

void CZTClientApp::KillDataService() {
  // Another install's service, of another folder, is not ours to end.
  zt::EndProcessesOf(zt::GetProgramFolder(), zt_client::kDataServiceName);
}

void CZTClientApp::LoadClientConfig() { zt::LoadClientConfigFiles(); }

bool CZTClientApp::StartDataService() {
  CDataServiceSupervisor::TOptions options;
  options.folder = zt::GetProgramFolder();
  options.program = options.folder + zt_client::kDataServiceName;
  options.center = CDataCenter::m_pInstance.load();
  m_pDataService = std::make_unique<CDataServiceSupervisor>(std::move(options));
  return m_pDataService->Start();
}

void CZTClientApp::StopDataService() {
  if (!m_pDataService) return;
  Step("TerminateProcess");
  Step("CloseHandle");
  m_pDataService->Stop();
}
