// CAccelerators: the short keys of the client's main window. Init turns the
// key-combination entries of the short-key file (ShortKeyCmd.h) into an
// accelerator table; the window calls Translate first in its message
// pre-translation and Process first in its command handler, which runs the
// bound command: a command-bus text through CCmdCenter, or a navigation
// step through the step manager (a new step, or in place of the current
// one). One per main window; UI thread only.
//
//   BOOL CMainDlg::PreTranslateMessage(MSG* msg) {
//     if (m_accelerators.Translate(m_hWnd, msg)) return TRUE;
//     return CDialog::PreTranslateMessage(msg);
//   }
//   BOOL CMainDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
//     if (m_accelerators.Process(wParam, lParam)) return TRUE;
//     return CDialog::OnCommand(wParam, lParam);
//   }
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Windows.h"
#include "ztwnd/ZtWndExport.h"

class ZTWND_API CAccelerators {
 public:
  // Fills the key-name table; no file is read yet.
  CAccelerators();
  ~CAccelerators();
  CAccelerators(const CAccelerators&) = delete;
  CAccelerators& operator=(const CAccelerators&) = delete;

  // Reads the short-key file and makes the accelerator table (a table made
  // before is replaced). 1 when at least one key combination was accepted,
  // else 0 (a missing or malformed file included).
  int Init();
  // 1 when the message was a bound key for `hwnd`: the command message
  // (high word of wParam 1, lParam 0) has then been sent to `hwnd`.
  int Translate(HWND hwnd, MSG* msg);
  // Runs the command of an accelerator's command message and returns 1
  // (also for an id that is not bound); 0 for other command messages.
  int Process(WPARAM wParam, LPARAM lParam);
  // Destroys the accelerator table: the system's result, 0 when there is none.
  int UnInit();

 private:
  struct Command {
    std::string strCmd;
    bool bIsCmd;
    bool bCanGoBack;
  };

  // Builds the command table and the accelerator entries: one id per
  // accepted entry, counted from 0.
  bool CreateAccelTable();
  void RunStep(const Command& command);

  std::unordered_map<std::string, WORD> m_mapKeyNames;
  std::unordered_map<int, Command> m_mapCmds;
  std::vector<ACCEL> m_vecAccels;
  HACCEL m_hAccel = nullptr;
};
