// CZTClientApp: the client program's application object. InitInstance
// brings the process-wide services up in a fixed order: one copy per user
// (a second copy asks the first to bring its window forward and ends),
// stale indicator services of this program folder killed, dispatcher,
// crash filter, configuration, log, sockets, GDI+, browser runtime, the
// server addresses from the load balancer, the quote login, the client
// store, the indicator service, and then the main window, whose modal loop
// is the client's message loop. ExitInstance takes down what was started,
// on every path, in a fixed order that is not the reverse of the start:
// GDI+ first, then the indicator service, the client store, the load
// balancer and data centre, the dispatcher, the log, sockets and last the
// activation target. The browser runtime is left running.
//
// Threading: UI thread only, except OnBalanceReply, which the balance-load
// link's receive thread calls, and the activation request of another copy,
// which arrives on the single-instance lock's thread and is posted to the
// UI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "client/app/DataServiceSupervisor.h"
#include "platform/base/Event.h"
#include "platform/mfc/WinApp.h"

class CBalanceLoad;

namespace zt_client {

inline constexpr wchar_t kInstanceMutexName[] = L"zthj_mxt";
// The main window's class and title, by which a second copy's request finds it.
inline constexpr wchar_t kMainWindowClass[] = L"#32770";
inline constexpr wchar_t kProductTitle[] = L"默玄台";
inline constexpr char kDataServiceName[] = "ztdataservice";
inline constexpr unsigned kBalancePauseMs = 1000;
inline constexpr int kBalancePauses = 3;

// Brings this process's main window forward: restored when minimised, else
// its last active pop-up in front. Nothing when there is no such window.
void ActivateMainWindow();

}  // namespace zt_client

class CZTClientApp : public CWinApp {
 public:
  CZTClientApp();
  // Shuts the protobuf library down, after everything else.
  ~CZTClientApp() override;

  // The start-up. FALSE after the main window has run and on every early
  // stop; TRUE after a cancelled login, whose message loop quits at once.
  BOOL InitInstance() override;
  int ExitInstance() override;

  // The balance-load link's answer: 0 once the server addresses are stored.
  void OnBalanceReply(int status);
  // Kills every indicator service of this user started from this program
  // folder; others are left alone.
  void KillDataService();
  // The client's configuration files and the global store, each load on a
  // fresh object; the results are not looked at.
  void LoadClientConfig();

  // Tests: told the name of each service call of the start-up and shutdown
  // just before it is made, and the longest pause of the balance wait.
  void SetStepObserver(std::function<void(const char*)> observer) { m_stepObserver = std::move(observer); }
  void SetBalancePause(unsigned ms) { m_balancePauseMs = ms; }

 protected:
  // The quote-account login window, run modally; IDOK or IDCANCEL.
  virtual INT_PTR RunLoginWindow();
  // The main window: made the application's main window, run modally and
  // destroyed.
  virtual void RunMainWindow();
  // Asks the load balancer for the quote, trade and configuration servers,
  // answered through OnBalanceReply.
  virtual void RequestServerAddresses();

  void Step(const char* name) const;

 private:
  // The indicator service of the program folder, watched and restarted
  // while the main window runs; the data centre's unanswered indicator
  // requests have it recycled, and its end fails the requests it held.
  bool StartDataService();
  void StopDataService();
  // Everything still started, in the order of the shutdown.
  void TearDown();

  ULONG_PTR m_gdiplusToken = 0;
  std::unique_ptr<CDataServiceSupervisor> m_pDataService;
  std::atomic<std::int32_t> m_balanceStatus{-1};
  CEvent m_balanceAnswered{FALSE, TRUE};  // set with a status of 0: the wait ends at once
  CBalanceLoad* m_pBalanceLoad = nullptr;
  int m_mainWindowRan = 0;

  HANDLE m_instanceMutex = nullptr;
  std::unique_ptr<CWnd> m_activationTarget;  // takes another copy's request on the UI thread
  bool m_serversRequested = false;           // the balance load and the data centre exist from here on
  bool m_dispatcherStarted = false;
  bool m_logStarted = false;
  bool m_winsockStarted = false;
  bool m_gdiplusStarted = false;
  unsigned m_balancePauseMs = zt_client::kBalancePauseMs;
  std::function<void(const char*)> m_stepObserver;
};
