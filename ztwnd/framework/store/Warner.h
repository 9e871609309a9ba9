// CWarner: the process-wide price-warning facade. Chart windows, quote
// panels and the main window open the warning windows through it (the list,
// the condition page, the tip of a fired warning) and ask it for a
// contract's warning state; the writes go to the client store, which talks
// to the configuration server. The windows it opens are the shell's, so
// the functions that open them live there (shell/WarnerWindows.cpp).
//
// Threading: UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/store/WarningInfo.h"

class CWarningWnd;
class CWarnRemindWnd;

// What GetData returns: always empty.
struct WarningData {
  std::vector<ztwnd_data::TWarningInfo> warnings;
  std::vector<std::string> texts;
  std::vector<ztwnd_data::TWarningResultInfo> results;
};

class ZTWND_API CWarner {
 public:
  // What GetCurInstStateforWarn answers.
  enum EmWarnState : int { EmWarnGuest = 0, EmWarnNone = 1, EmWarnOn = 2, EmWarnOff = 3 };
  // Opens the modal warning-condition dialog for a contract id.
  using SettingWndOpener = std::function<void(const std::string& contract)>;

  static CWarner* AfxGetWarnManager();

  void Init() {}
  void UnInit() {}

  // The modal list ("我的预警" first, else "预警结果"); a list already
  // open is only shown. Guests are offered the login instead.
  void ShowWarningListWnd(bool listFirst);
  // The modal condition page for the contract: its stored warning, else a
  // new one. Ignored while one is open.
  void ShowWarningSettingWnd(const std::string& contract);
  // A tip of the store's last pushed warning at the work area's bottom
  // right; it closes itself. None for a guest.
  void ShowWarningTipWnd();

  void Add(const ztwnd_data::TWarningInfo& info);
  void Modify(const ztwnd_data::TWarningInfo& info);
  // Switches the contract's warning to the opposite of `enabled`.
  void Disable(const std::string& contract, const bool& enabled);
  void Delete(const std::string& contract);
  void DeleteAll();
  void ClearWaringHistory();
  // The tip closed: it is forgotten.
  void SetCloseTipWnd() { m_pTipWnd = nullptr; }
  bool IsLogin(bool prompt);

  // 0 for a guest, 1 when no warning is stored for the contract, 2 when one
  // is stored and switched on, 3 when it is switched off.
  int GetCurInstStateforWarn(const std::string& contract);
  WarningData GetData() const { return {}; }

  // Replaces what ShowWarningSettingWnd runs (tests); null restores the
  // condition window.
  void SetSettingWndOpener(SettingWndOpener opener);

  // The windows open now (null when none).
  CWarningWnd* GetListWnd() const { return m_pListWnd; }
  CWarningWnd* GetSettingWnd() const { return m_pSettingWnd; }
  CWarnRemindWnd* GetTipWnd() const { return m_pTipWnd; }

 private:
  CWarner() = default;
  void RunSettingWnd(const std::string& contract);

  CWarningWnd* m_pListWnd = nullptr;
  CWarningWnd* m_pSettingWnd = nullptr;
  CWarnRemindWnd* m_pTipWnd = nullptr;
  SettingWndOpener m_opener;
};
