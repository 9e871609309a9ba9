// The PDF printer: its page as device capabilities, documents written page
// by page with their text, a failed or aborted document, and the print
// dialog answered by a script.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/testing/Pdf.h"
#include "platform/base/testing/TestWindows.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/Print.h"

namespace {

class PrinterTest : public zt_test::WindowTest {
 protected:
  void TearDown() override {
    zt::mfc::ClearPrintDialogs();
    zt_test::WindowTest::TearDown();
  }
  std::string Path(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).string();
  }
};

TEST_F(PrinterTest, ScriptedDialogPrintsPagesWithTheirTextToThePdf) {
  const std::string path = Path("-printer.pdf");
  zt::mfc::QueuePrintDialogAnswer({IDOK, path, {800, 1000, 100}});
  CPrintDialog dialog(FALSE);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  CDC dc;
  ASSERT_TRUE(dc.Attach(dialog.GetPrinterDC()));
  // The printer's page, not the screen's.
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 800);
  EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 1000);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 100);

  ASSERT_GT(dc.StartDoc(L"Quotes"), 0);
  for (int page = 1; page <= 2; ++page) {
    ASSERT_GT(dc.StartPage(), 0);
    // A page mapped like a printout: logical 400 x 500 onto the paper.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(400, 500);
    dc.SetViewportExt(800, 1000);
    CRect box(10, 10, 390, 40);
    dc.DrawText(page == 1 ? CString(L"First page") : CString(L"Second page"), &box, DT_SINGLELINE);
    dc.MoveTo(0, 50);
    dc.LineTo(400, 50);
    ASSERT_GT(dc.EndPage(), 0);
  }
  ASSERT_GT(dc.EndDoc(), 0);

  EXPECT_EQ(zt_test::PdfPageCount(path), 2);
  // The text is in the file as text, one page after the other.
  EXPECT_EQ(zt_test::PdfText(path), "First page\n\n\fSecond page\n\n\f");
  const auto texts = zt::gdi::PrintedTexts(path);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], std::vector<std::wstring>{L"First page"});
  EXPECT_EQ(texts[1], std::vector<std::wstring>{L"Second page"});
  HDC printer = dc.GetSafeHdc();
  EXPECT_TRUE(dc.DeleteDC());
  EXPECT_FALSE(zt::gdi::IsPrinterDC(printer));
  EXPECT_EQ(zt::gdi::PrintedTexts(path).size(), 2u);
  std::filesystem::remove(path);
}

TEST_F(PrinterTest, OutOfOrderCallsFailAndAnAbortedDocumentLeavesNoFile) {
  const std::string path = Path("-aborted.pdf");
  HDC printer = zt::gdi::CreatePdfPrinterDC(path);
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(StartPage(printer), SP_ERROR);  // no document yet
  DOCINFO info;
  ASSERT_GT(StartDoc(printer, &info), 0);
  EXPECT_EQ(StartDoc(printer, &info), SP_ERROR);
  EXPECT_EQ(EndPage(printer), SP_ERROR);  // no page started
  ASSERT_GT(StartPage(printer), 0);
  ASSERT_GT(EndPage(printer), 0);
  EXPECT_GT(AbortDoc(printer), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(EndDoc(printer), SP_ERROR);
  // A screen context has no document.
  HDC screen = CreateCompatibleDC(nullptr);
  EXPECT_EQ(StartDoc(screen, &info), SP_ERROR);
  DeleteDC(screen);
  // An unwritable place fails at the start.
  HDC nowhere = zt::gdi::CreatePdfPrinterDC("/nonexistent-dir/out.pdf");
  EXPECT_EQ(StartDoc(nowhere, &info), SP_ERROR);
  DeleteDC(nowhere);
  DeleteDC(printer);
}

TEST_F(PrinterTest, UnansweredDialogIsCancelledAndShowsItsFlags) {
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_NOPAGENUMS);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.GetPrinterDC(), nullptr);
  EXPECT_EQ(zt::mfc::ShownPrintDialogs(), std::vector<DWORD>{PD_ALLPAGES | PD_NOPAGENUMS});
}

}  // namespace
