#include "ztwnd/framework/StepManager.h"

#include "platform/win/Message.h"

CStepManager::CStepManager() : m_vecSteps{GetDefault()} {}

void CStepManager::AddHwnd(HWND hwnd) { m_setHwnds.insert(hwnd); }

void CStepManager::GoStep(const STEP_CONF& step) {
  m_vecSteps.resize(static_cast<size_t>(m_nCurIndex) + 1);
  if (GetStepCount() >= m_nMaxStep) {
    const int drop = GetStepCount() - m_nMaxStep + 1;
    m_vecSteps.erase(m_vecSteps.begin(), m_vecSteps.begin() + drop);
    m_nCurIndex -= drop;
  }
  m_vecSteps.push_back(step);
  ++m_nCurIndex;
  PostMsg();
}

// The current step rather than the newest: after GoBack the windows re-read
// the current one, so that is the one to change.
void CStepManager::SetStep(const STEP_CONF& step, int post) {
  // The newest step is replaced, also after Back; it becomes the current
  // one, so that the windows told of it show what was set.
  m_vecSteps.back() = step;
  m_nCurIndex = GetStepCount() - 1;
  if (post != 0) PostMsg();
}

STEP_CONF CStepManager::GetCurrentStep() const { return m_vecSteps[static_cast<size_t>(m_nCurIndex)]; }

void CStepManager::GoBack() {
  if (m_nCurIndex > 0) --m_nCurIndex;
  PostMsg();
}

void CStepManager::GoForward() {
  if (m_nCurIndex < GetStepCount() - 1) ++m_nCurIndex;
  PostMsg();
}

int CStepManager::CanGoBack() const { return m_nCurIndex; }

int CStepManager::CanGoForward() const { return m_nCurIndex < GetStepCount() - 1 ? 1 : 0; }

int CStepManager::GetStepCount() const { return static_cast<int>(m_vecSteps.size()); }

void CStepManager::SetMaxStep(int maxStep) { m_nMaxStep = maxStep > 0 ? maxStep : 1; }

STEP_CONF CStepManager::GetDefault() { return STEP_CONF(); }

void CStepManager::PostMsg() const {
  for (HWND hwnd : m_setHwnds) ::PostMessage(hwnd, WM_STEP_MANAGER, 0, 0);
}

CStepManager& AfxGetStepManager() {
  static CStepManager manager;
  return manager;
}
