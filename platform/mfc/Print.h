// Printing in the MFC shape: the print dialog, which picks the PDF printer
// of Printer.h (in tests it is answered by a queued script, as menus are;
// with none queued it is cancelled), and the print information a print job
// passes to its steps. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/PlatformExport.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/Rect.h"
#include "platform/mfc/Wnd.h"

// The application's title string among the string resources.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;

constexpr DWORD PD_ALLPAGES = 0x0;
constexpr DWORD PD_NOSELECTION = 0x4;
constexpr DWORD PD_NOPAGENUMS = 0x8;
constexpr DWORD PD_RETURNDC = 0x100;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x40000;
constexpr DWORD PD_USEDEVMODECOPIES = PD_USEDEVMODECOPIESANDCOLLATE;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x100000;

struct PRINTDLGW {
  HWND hwndOwner = nullptr;
  HDC hDC = nullptr;
  DWORD Flags = 0;
};

// DoModal gives IDOK or IDCANCEL; after IDOK GetPrinterDC is the chosen
// printer's context, which the caller deletes.
class ZTPLATFORM_API CPrintDialog {
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  CPrintDialog(const CPrintDialog&) = delete;
  CPrintDialog& operator=(const CPrintDialog&) = delete;

  INT_PTR DoModal();
  HDC GetPrinterDC() const { return m_pd.hDC; }

  PRINTDLGW m_pd;
};

// The pages of a job: its range, the page being printed and its drawing rectangle.
class ZTPLATFORM_API CPrintInfo {
 public:
  void SetMinPage(UINT page) { m_nMinPage = page; }
  void SetMaxPage(UINT page) { m_nMaxPage = page; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  UINT GetFromPage() const { return m_nMinPage; }
  UINT GetToPage() const { return m_nMaxPage; }

  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  CRect m_rectDraw;
  LPVOID m_lpUserData = nullptr;

 private:
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
};

namespace zt::mfc {

// How the next print dialog is answered: IDOK prints to `pdfPath`.
struct PrintDialogAnswer {
  INT_PTR result = IDCANCEL;
  std::string pdfPath;
  zt::gdi::PrinterPaper paper;
};
ZTPLATFORM_API void QueuePrintDialogAnswer(const PrintDialogAnswer& answer);
// The flags of every print dialog shown since the last clear.
ZTPLATFORM_API std::vector<DWORD> ShownPrintDialogs();
ZTPLATFORM_API void ClearPrintDialogs();

}  // namespace zt::mfc
