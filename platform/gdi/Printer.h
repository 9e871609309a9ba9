// A printer whose documents go to a PDF file: its device context draws on a
// page of pixels at the printer's resolution; each ended page goes into the
// PDF as that picture with its text laid over as real text, so the file
// reads back like a printout. StartDoc .. EndDoc write the file; AbortDoc
// leaves none. UI thread only, like every device context.
#pragma once

#include <string>
#include <vector>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

struct DOCINFOW {
  int cbSize = sizeof(DOCINFOW);
  LPCWSTR lpszDocName = nullptr;
  LPCWSTR lpszOutput = nullptr;  // a PDF path overriding the printer's
  LPCWSTR lpszDatatype = nullptr;
  DWORD fwType = 0;
};
using DOCINFO = DOCINFOW;
using LPDOCINFO = DOCINFOW*;

constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;

// Return a positive value on success and SP_ERROR (-1) on failure.
constexpr int SP_ERROR = -1;
ZTPLATFORM_API int StartDoc(HDC hdc, const DOCINFOW* info);
ZTPLATFORM_API int StartPage(HDC hdc);
ZTPLATFORM_API int EndPage(HDC hdc);
ZTPLATFORM_API int EndDoc(HDC hdc);
ZTPLATFORM_API int AbortDoc(HDC hdc);

namespace zt::gdi {

// The paper in printer pixels: A4 at 150 dots per inch by default.
struct PrinterPaper {
  int width = 1240;
  int height = 1754;
  int dpi = 150;
};

// A printer context writing to `pdfPath`; freed by DeleteDC.
ZTPLATFORM_API HDC CreatePdfPrinterDC(const std::string& pdfPath, const PrinterPaper& paper = {});
ZTPLATFORM_API bool IsPrinterDC(HDC hdc);
// The texts drawn on each page of the last document finished at `pdfPath`,
// in order (kept after the context is gone); empty when there is none.
ZTPLATFORM_API std::vector<std::vector<std::wstring>> PrintedTexts(const std::string& pdfPath);

}  // namespace zt::gdi
