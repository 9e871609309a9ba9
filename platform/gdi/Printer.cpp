// The PDF printer: a page of pixels per context, written page by page into a
// cairo PDF surface with the page's text laid over as text.
#include "platform/gdi/Printer.h"

#include <cairo-pdf.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/internal/Printer.h"
#include "platform/gdi/internal/Text.h"

using namespace zt::gdi;

namespace {

// One line of text as the page drew it, in page pixels.
struct TextRun {
  std::wstring text;
  LOGFONTW font{};
  COLORREF color = 0;
  double x = 0;
  double top = 0;
  double scaleX = 1;
  double scaleY = 1;
  bool clipped = false;
  RECT clip{0, 0, 0, 0};
};

// State of one printer context. StartDoc opens pdf, StartPage whitens the page surface, drawing
// then goes to that surface while text is collected in runs, and EndPage writes both out and adds
// the page's strings to pages. EndDoc publishes pages under docPath. A non-null pdf means a
// document is open, and inPage is set only between StartPage and EndPage.
struct Printer {
  std::string path;
  PrinterPaper paper;
  std::shared_ptr<Dc> dc;
  cairo_surface_t* pdf = nullptr;
  std::string docPath;
  bool inPage = false;
  std::vector<TextRun> runs;
  std::vector<std::vector<std::wstring>> pages;
};

std::unordered_map<HDC, std::unique_ptr<Printer>>& Printers() {
  static auto* printers = new std::unordered_map<HDC, std::unique_ptr<Printer>>;
  return *printers;
}
using PageTexts = std::vector<std::vector<std::wstring>>;
// Texts of finished documents by file path. They are kept apart from the printers, so they can
// still be read after the context is gone.
std::unordered_map<std::string, PageTexts>& Documents() {
  static auto* documents = new std::unordered_map<std::string, PageTexts>;
  return *documents;
}
// Lets every other context's text skip the look-up.
std::atomic<int> printerCount{0};

Printer* Find(HDC hdc) {
  auto it = Printers().find(hdc);
  return it == Printers().end() ? nullptr : it->second.get();
}

// Does nothing without an open document. The pdf pointer is a plain one, so this is the place that
// releases it.
void CloseDocument(Printer& p) {
  if (p.pdf == nullptr) return;
  cairo_surface_finish(p.pdf);
  cairo_surface_destroy(p.pdf);
  p.pdf = nullptr;
  p.inPage = false;
}

}  // namespace

HDC zt::gdi::CreatePdfPrinterDC(const std::string& pdfPath, const PrinterPaper& paper) {
  if (paper.width <= 0 || paper.height <= 0 || paper.dpi <= 0) return nullptr;
  std::shared_ptr<PixelSurface> page = PixelSurface::Create(paper.width, paper.height, 0xFFFFFFFFu);
  if (!page) return nullptr;
  auto dc = std::make_shared<Dc>(OBJ_DC, page, POINT{0, 0}, Region(RECT{0, 0, paper.width, paper.height}));
  const HDC hdc = AddDc(dc);
  auto printer = std::make_unique<Printer>();
  printer->path = pdfPath;
  printer->paper = paper;
  printer->dc = std::move(dc);
  Printers()[hdc] = std::move(printer);
  ++printerCount;
  return hdc;
}

bool zt::gdi::IsPrinterDC(HDC hdc) { return Find(hdc) != nullptr; }

std::vector<std::vector<std::wstring>> zt::gdi::PrintedTexts(const std::string& pdfPath) {
  auto it = Documents().find(pdfPath);
  return it != Documents().end() ? it->second : PageTexts{};
}

bool zt::gdi::PrinterDeviceCaps(HDC hdc, int index, int* value) {
  if (printerCount.load() == 0) return false;
  Printer* p = Find(hdc);
  if (p == nullptr) return false;
  const PrinterPaper& paper = p->paper;
  switch (index) {
    case HORZRES:
    case PHYSICALWIDTH: *value = paper.width; break;
    case VERTRES:
    case PHYSICALHEIGHT: *value = paper.height; break;
    case LOGPIXELSX:
    case LOGPIXELSY: *value = paper.dpi; break;
    // Millimetres in whole numbers, 254 / 10 standing for 25.4 mm to the inch: 4960 pixels at 600
    // dpi give 1259840 / 6000 = 209.
    case HORZSIZE: *value = paper.width * 254 / (paper.dpi * 10); break;
    case VERTSIZE: *value = paper.height * 254 / (paper.dpi * 10); break;
    case BITSPIXEL: *value = 32; break;
    case PLANES: *value = 1; break;
    case NUMCOLORS: *value = -1; break;
    // An index not listed is still answered, with 0; false is kept for contexts that are not
    // printers and leaves value alone.
    default: *value = 0; break;
  }
  return true;
}

// Returns true for a printer context even outside a page, where the text is then dropped. Font,
// colour and scale are copied into the run, so later changes to the context do not alter text
// already taken. The printer is found by comparing Dc addresses, as no handle is passed in.
bool zt::gdi::PrinterTakesText(Dc& dc, std::wstring_view text, double x, double top, const RECT* clip) {
  if (printerCount.load() == 0) return false;
  for (auto& [hdc, p] : Printers()) {
    if (p->dc.get() != &dc) continue;
    TextRun run{std::wstring(text), dc.Font()->font, dc.st.textColor & 0xFFFFFF, x, top, dc.ScaleX(), dc.ScaleY()};
    if (clip != nullptr) {
      run.clipped = true;
      run.clip = *clip;
    }
    if (p->inPage) p->runs.push_back(std::move(run));
    return true;
  }
  return false;
}

void zt::gdi::ForgetPrinter(HDC hdc) {
  auto it = Printers().find(hdc);
  if (it == Printers().end()) return;
  // Must come before the erase, which would lose the pdf pointer without releasing it. The texts
  // of a document still open here are not published.
  CloseDocument(*it->second);
  Printers().erase(it);
  --printerCount;
}

int StartDoc(HDC hdc, const DOCINFOW* info) {
  Printer* p = Find(hdc);
  if (p == nullptr || p->pdf != nullptr) return SP_ERROR;
  p->docPath = info != nullptr && info->lpszOutput != nullptr ? ToUtf8(info->lpszOutput) : p->path;
  // PDF sizes are in points, 72 to the inch: 4960 pixels at 600 dpi become 595.2.
  const double points = 72.0 / p->paper.dpi;
  cairo_surface_t* pdf =
      cairo_pdf_surface_create(p->docPath.c_str(), p->paper.width * points, p->paper.height * points);
  // Cairo reports failure through the status of the surface it returns, not by null. p->pdf is set
  // only after this check, so a failed start leaves no document open.
  if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pdf);
    return SP_ERROR;
  }
  if (info != nullptr && info->lpszDocName != nullptr) {
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, ToUtf8(info->lpszDocName).c_str());
  }
  p->pdf = pdf;
  p->pages.clear();
  Documents().erase(p->docPath);
  return 1;
}

int StartPage(HDC hdc) {
  Printer* p = Find(hdc);
  if (p == nullptr || p->pdf == nullptr || p->inPage) return SP_ERROR;
  p->dc->Target()->MarkAllWritten();
  // A fresh cairo context has no clip, so the whole page turns white whatever clip the device
  // context has.
  cairo_t* cr = cairo_create(p->dc->Target()->Cairo());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  p->runs.clear();
  p->inPage = true;
  return 1;
}

int EndPage(HDC hdc) {
  Printer* p = Find(hdc);
  if (p == nullptr || p->pdf == nullptr || !p->inPage) return SP_ERROR;
  p->inPage = false;
  cairo_surface_t* page = p->dc->Target()->Cairo();
  cairo_surface_flush(page);
  cairo_t* cr = cairo_create(p->pdf);
  // From here on coordinates are page pixels: x = 600 at 600 dpi lands 72 points from the left
  // edge. The page image goes down first and the text over it.
  cairo_scale(cr, 72.0 / p->paper.dpi, 72.0 / p->paper.dpi);
  cairo_set_source_surface(cr, page, 0, 0);
  cairo_paint(cr);
  std::vector<std::wstring> texts;
  for (const TextRun& run : p->runs) {
    cairo_save(cr);
    // Each run is drawn in its own saved state. Its clip is in page pixels, so it has to be set
    // before the translate and scale that place the text.
    if (run.clipped) {
      cairo_rectangle(cr, run.clip.left, run.clip.top, run.clip.right - run.clip.left, run.clip.bottom - run.clip.top);
      cairo_clip(cr);
    }
    cairo_translate(cr, run.x, run.top);
    cairo_scale(cr, run.scaleX, run.scaleY);
    cairo_set_source_rgb(cr, GetRValue(run.color) / 255.0, GetGValue(run.color) / 255.0, GetBValue(run.color) / 255.0);
    ShowTextLine(cr, run.font, run.text, 0, 0);
    cairo_restore(cr);
    texts.push_back(run.text);
  }
  cairo_show_page(cr);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && cairo_surface_status(p->pdf) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  p->runs.clear();
  // A failed page adds no texts and leaves the document open, so the caller can still end or abort
  // it.
  if (!ok) return SP_ERROR;
  p->pages.push_back(std::move(texts));
  return 1;
}

int EndDoc(HDC hdc) {
  Printer* p = Find(hdc);
  if (p == nullptr || p->pdf == nullptr) return SP_ERROR;
  // Finishing writes out the rest of the file, so the status is read after it and before
  // CloseDocument releases the surface. A page still open is not written.
  cairo_surface_finish(p->pdf);
  const bool ok = cairo_surface_status(p->pdf) == CAIRO_STATUS_SUCCESS;
  CloseDocument(*p);
  if (!ok) return SP_ERROR;
  Documents()[p->docPath] = std::move(p->pages);
  return 1;
}

int AbortDoc(HDC hdc) {
  Printer* p = Find(hdc);
  if (p == nullptr || p->pdf == nullptr) return SP_ERROR;
  // The document is closed first, so the file is finished before it is deleted.
  CloseDocument(*p);
  std::remove(p->docPath.c_str());
  Documents().erase(p->docPath);
  return 1;
}
