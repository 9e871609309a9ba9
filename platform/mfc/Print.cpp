/*
 * Answers print dialogs from a queue instead of showing them, and forwards the print-job methods
 * of CDC to GDI. DoModal records its flags, takes the oldest queued answer and, on IDOK, creates a
 * PDF printer context, so answers must be queued before it is called. Queue and record are shared
 * by the whole process under one mutex.
 */
#include "platform/mfc/Print.h"

#include <deque>
#include <mutex>

namespace {

struct DialogScript {
  std::mutex mutex;
  std::deque<zt::mfc::PrintDialogAnswer> answers;
  std::vector<DWORD> shown;
};

DialogScript& Script() {
  static auto* script = new DialogScript;
  return *script;
}

}  // namespace

void zt::mfc::QueuePrintDialogAnswer(const PrintDialogAnswer& answer) {
  std::lock_guard lock(Script().mutex);
  Script().answers.push_back(answer);
}

std::vector<DWORD> zt::mfc::ShownPrintDialogs() {
  std::lock_guard lock(Script().mutex);
  return Script().shown;
}

void zt::mfc::ClearPrintDialogs() {
  std::lock_guard lock(Script().mutex);
  Script().answers.clear();
  Script().shown.clear();
}

CPrintDialog::CPrintDialog(BOOL, DWORD dwFlags, CWnd* pParentWnd) {
  m_pd.Flags = dwFlags;
  m_pd.hwndOwner = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr;
}

INT_PTR CPrintDialog::DoModal() {
  // Starts out as IDCANCEL, which is what an empty queue leaves in place.
  zt::mfc::PrintDialogAnswer answer;
  {
    std::lock_guard lock(Script().mutex);
    Script().shown.push_back(m_pd.Flags);
    if (!Script().answers.empty()) {
      answer = Script().answers.front();
      Script().answers.pop_front();
    }
  }
  if (answer.result != IDOK) return IDCANCEL;
  m_pd.hDC = zt::gdi::CreatePdfPrinterDC(answer.pdfPath, answer.paper);
  // A context that could not be created counts as a cancel, so IDOK guarantees that GetPrinterDC
  // is not null.
  return m_pd.hDC != nullptr ? IDOK : IDCANCEL;
}

// ---- CDC printing --------------------------------------------------------------

int CDC::StartDoc(LPDOCINFO info) { return ::StartDoc(m_hDC, info); }

int CDC::StartDoc(LPCTSTR docName) {
  DOCINFO info;
  info.lpszDocName = docName;
  return ::StartDoc(m_hDC, &info);
}

int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }
