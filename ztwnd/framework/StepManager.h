// CStepManager: the history of navigation steps (STEP_CONF) of the main
// window, at most 50, with a current step. Whatever changes the page takes
// the current step, changes what it needs and hands it back with GoStep;
// after every change of the current step each registered window receives
// WM_STEP_MANAGER (posted) and reads the current step to arrange itself.
// The one manager is AfxGetStepManager(). UI thread only; nothing is locked.
#pragma once

#include <set>
#include <vector>

#include "platform/base/Windows.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/StepConf.h"

// Posted to every registered window after a step change; wParam and lParam 0.
constexpr UINT WM_STEP_MANAGER = 8023;

class ZTWND_API CStepManager {
 public:
  // One default step, current.
  CStepManager();
  CStepManager(const CStepManager&) = default;
  CStepManager& operator=(const CStepManager&) = default;
  virtual ~CStepManager() = default;

  // A handle already registered is not added twice.
  void AddHwnd(HWND hwnd);
  // Drops the steps after the current one, drops the oldest when the
  // history is full, appends the step, makes it current and posts.
  void GoStep(const STEP_CONF& step);
  // Replaces the newest step (also after GoBack) and makes it the current
  // one; posts when `post` is not 0.
  void SetStep(const STEP_CONF& step, int post);
  STEP_CONF GetCurrentStep() const;
  // Move the current index, not past either end, and post even when it
  // stayed where it was.
  void GoBack();
  void GoForward();
  // The current index: non-zero when there is an older step.
  int CanGoBack() const;
  // 1 when there is a newer step, else 0.
  int CanGoForward() const;
  int GetStepCount() const;
  // WM_STEP_MANAGER to every registered window, in ascending handle order.
  void PostMsg() const;

 protected:
  // At least 1; a full history loses its oldest steps at the next GoStep.
  void SetMaxStep(int maxStep);
  static STEP_CONF GetDefault();

 private:
  std::set<HWND> m_setHwnds;
  std::vector<STEP_CONF> m_vecSteps;  // oldest first, never empty
  int m_nCurIndex = 0;
  int m_nMaxStep = 50;
};

// The process's one step manager, made at the first call.
ZTWND_API CStepManager& AfxGetStepManager();
