// Printing a grid through the PDF printer, read back from the file and the
// printer's record of each page: a tall grid repeats its fixed rows on every
// page, a wide one in WYSIWYG mode goes on over pages that each show the
// fixed columns again, and a cancelled print dialog prints nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ZTControls/tests/GridTest.h"
#include "platform/base/testing/Pdf.h"
#include "platform/base/testing/Picture.h"
#include "platform/mfc/Print.h"

using namespace zt_controls_test;

namespace {

using Pages = std::vector<std::vector<std::wstring>>;

int CountOn(const std::vector<std::wstring>& page, const std::wstring& text) {
  return static_cast<int>(std::count(page.begin(), page.end(), text));
}

int CountIn(const Pages& pages, const std::wstring& text) {
  int n = 0;
  for (const auto& page : pages) n += CountOn(page, text);
  return n;
}

class GridPrint : public GridTest {
 protected:
  void TearDown() override {
    zt::mfc::ClearPrintDialogs();
    GridTest::TearDown();
  }
  std::string Path(const char* name) const { return program->Path() + name; }

  // Headings "C<col>" in the fixed row, "R<row>" in the fixed column.
  static void Headings(CGridCtrl& grid) {
    Label(grid);
    for (int col = 1; col < grid.GetColumnCount(); ++col)
      grid.SetItemText(0, col, (L"C" + std::to_wstring(col)).c_str());
    for (int row = 1; row < grid.GetRowCount(); ++row) grid.SetItemText(row, 0, (L"R" + std::to_wstring(row)).c_str());
  }

  // Prints through a print dialog answered with `paper`; the pages' texts.
  static Pages PrintTo(CGridCtrl& grid, const std::string& path, zt::gdi::PrinterPaper paper = {}) {
    zt::mfc::QueuePrintDialogAnswer({IDOK, path, paper});
    grid.Print();
    return zt::gdi::PrintedTexts(path);
  }
};

TEST_F(GridPrint, ATallGridRepeatsItsFixedRowsOnEveryPage) {
  CGridParent parent;
  auto grid = MakeGridIn(parent, 60, 6, 1, 1);
  parent.SetWindowText(L"Contracts");
  grid->SetGridLines(3);
  Headings(*grid);
  const std::string path = Path("tall.pdf");
  const Pages pages = PrintTo(*grid, path, {800, 1000, 100});

  EXPECT_EQ(zt::mfc::ShownPrintDialogs(), std::vector<DWORD>{PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE |
                                                             PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION});
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(zt_test::PdfPageCount(path), static_cast<int>(pages.size()));
  const std::wstring of = L" of " + std::to_wstring(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(CountOn(pages[i], L"C1"), 1);
    EXPECT_EQ(CountOn(pages[i], L"C2"), 1);
    EXPECT_EQ(CountOn(pages[i], L"Contracts"), 1);  // the header: the parent's text
    EXPECT_EQ(CountOn(pages[i], L"Page " + std::to_wstring(i + 1) + of), 1);
  }
  // Every row once, its heading with it.
  for (int row = 1; row < 60; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(CountIn(pages, L"R" + std::to_wstring(row)), 1);
    EXPECT_EQ(CountIn(pages, std::to_wstring(row) + L",2"), 1);
  }
  // The file's text is there for a reader too.
  EXPECT_NE(zt_test::PdfText(path).find("Page 2" + std::string(of.begin(), of.end())), std::string::npos);
  std::filesystem::copy_file(path, zt_test::SnapshotDir() + "grid-print.pdf",
                             std::filesystem::copy_options::overwrite_existing);
}

TEST_F(GridPrint, AWideGridGoesOnOverPagesWithTheFixedColumnsOnlyInWysiwygMode) {
  auto grid = MakeGrid(4, 30, 1, 1);
  Headings(*grid);
  // Fitted to the paper's width, it is one page.
  EXPECT_EQ(PrintTo(*grid, Path("fitted.pdf")).size(), 1u);

  grid->EnableWysiwygPrinting();
  const std::string path = Path("wide.pdf");
  const Pages pages = PrintTo(*grid, path);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(zt_test::PdfPageCount(path), static_cast<int>(pages.size()));
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    for (const wchar_t* heading : {L"R1", L"R2", L"R3"}) EXPECT_EQ(CountOn(pages[i], heading), 1);
  }
  for (int col = 1; col < 30; ++col) {
    SCOPED_TRACE(col);
    EXPECT_EQ(CountIn(pages, L"C" + std::to_wstring(col)), 1);
    EXPECT_EQ(CountIn(pages, L"3," + std::to_wstring(col)), 1);
  }
}

TEST_F(GridPrint, ACancelledDialogPrintsNothing) {
  auto grid = MakeGrid(3, 3, 1, 1);
  const std::string path = Path("cancelled.pdf");
  zt::mfc::QueuePrintDialogAnswer({IDCANCEL, path, {}});
  grid->Print();
  EXPECT_EQ(zt::mfc::ShownPrintDialogs().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
