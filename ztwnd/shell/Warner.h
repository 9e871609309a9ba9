// CWarner: the process-wide price-warning facade the quote and chart
// windows call: the warning state of a contract from the client store, and
// the opener of the warning-condition dialog, which the price-warning
// windows install when they are built.
//
// Threading: UI thread only.
#pragma once

#include <functional>
#include <string>

#include "ztwnd/ZtWndExport.h"

class ZTWND_API CWarner {
 public:
  // What GetCurInstStateforWarn answers.
  enum EmWarnState : int { EmWarnGuest = 0, EmWarnNone = 1, EmWarnOn = 2, EmWarnOff = 3 };
  // Opens the modal warning-condition dialog for a contract id.
  using SettingWndOpener = std::function<void(const std::string& contract)>;

  static CWarner* AfxGetWarnManager();

  // 0 for a guest, 1 when no warning is stored for the contract, 2 when one
  // is stored and switched on, 3 when it is switched off.
  int GetCurInstStateforWarn(const std::string& contract);
  // Does nothing until an opener is installed.
  void ShowWarningSettingWnd(const std::string& contract);
  void SetSettingWndOpener(SettingWndOpener opener);

 private:
  CWarner() = default;

  SettingWndOpener m_opener;
};
