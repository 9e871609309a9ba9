// Saving and loading the delimited text file (UTF-8, CR LF; LF read too):
// a round trip, separators inside texts, long lines, bad files, and the
// message box of a failure; and the print margins.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "ZTControls/tests/BoxScript.h"
#include "ZTControls/tests/GridTest.h"
#include "ztbase/text/Encoding.h"

using namespace zt::headless;
using namespace zt_controls_test;

namespace {

// Checks the grid's text files byte for byte on saving, and on loading from files the test writes
// itself, broken ones included. Read and Write bypass the grid, so each direction is tested
// against plain bytes and not only against the other. Where a failure is expected, a BoxScript is
// given the answer to the message box before the call that raises it.
class GridSaveLoad : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    UseFakeText();
  }
  std::string Path(const char* name) const { return program->Path() + name; }
  static void Write(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the line ends as given, where Windows text mode would turn LF into CR LF.
    // The temporary stream closes at the end of the statement, so the file is complete before Load
    // opens it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static std::wstring Wide(const std::string& path) { return zt::Utf8ToWide(path); }
};

TEST_F(GridSaveLoad, ATabRoundTripGivesTheFirstRowAsRowZeroAndNothingFixed) {
  auto grid = MakeGrid(3, 3, 1, 1);
  Label(*grid);
  grid->SetItemText(1, 1, L"黄金");
  const std::string path = Path("grid.txt");
  ASSERT_TRUE(grid->Save(Wide(path).c_str(), L'\t'));
  EXPECT_EQ(Read(path), zt::WideToUtf8(L"0,0\t0,1\t0,2\r\n1,0\t黄金\t1,2\r\n2,0\t2,1\t2,2\r\n"));

  auto loaded = MakeGrid(1, 1, 0, 0);
  ASSERT_TRUE(loaded->Load(Wide(path).c_str(), L'\t'));
  EXPECT_EQ(loaded->GetRowCount(), 3);
  EXPECT_EQ(loaded->GetColumnCount(), 3);
  EXPECT_EQ(loaded->GetFixedRowCount(), 0);
  EXPECT_EQ(loaded->GetFixedColumnCount(), 0);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) EXPECT_EQ(loaded->GetItemText(row, col), grid->GetItemText(row, col));
  }
}

TEST_F(GridSaveLoad, LinesAreSplitAtEverySeparatorWholeAndOfAnyLength) {
  const std::string path = Path("list.csv");
  const std::string longText(5000, 'x');
  // The first line sets three columns, so "surplus", the fourth text of its line, gets no cell.
  // The byte E9 before a comma is not valid UTF-8 and is expected as U+FFFD, with the comma still
  // separating.
  Write(path, "h1,h2,h3\nr,\xE9,y,surplus\n\n" + longText + ",b\r\nlast");
  auto grid = MakeGrid(0, 0, 0, 0);
  ASSERT_TRUE(grid->Load(Wide(path).c_str(), L','));
  EXPECT_EQ(grid->GetColumnCount(), 3);
  ASSERT_EQ(grid->GetRowCount(), 4);  // the empty line gives no row
  EXPECT_EQ(grid->GetItemText(1, 1), L"\xFFFD");
  EXPECT_EQ(grid->GetItemText(1, 2), L"y");
  EXPECT_EQ(grid->GetItemText(2, 0), Wide(longText).c_str());
  EXPECT_EQ(grid->GetItemText(2, 1), L"b");
  EXPECT_EQ(grid->GetItemText(3, 0), L"last");
  EXPECT_TRUE(grid->GetModified(1, 2));

  // The length 7 is needed because a string made from the literal alone would end at its first
  // zero byte and repeat the empty case.
  for (const std::string& bytes : {std::string(), std::string("\0\x01\x02\xFF\n\0\0", 7)}) {
    Write(path, bytes);
    EXPECT_TRUE(grid->Load(Wide(path).c_str(), L','));
  }
}

TEST_F(GridSaveLoad, AMissingFileLeavesTheGridAndSaysSoOnce) {
  auto grid = MakeGrid(2, 2, 1, 0);
  Label(*grid);
  BoxScript script;
  int boxes = 0;
  // Queued ahead of the call, since Load returns only after its box has been answered.
  script.Then([&](CMsgBoxDlgEx& box) {
    ++boxes;
    BoxScript::PressOn(box, CMsgBoxDlgEx::kOkId);
  });
  EXPECT_FALSE(grid->Load(Wide(Path("missing.txt")).c_str(), L'\t'));
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(grid->GetRowCount(), 2);
  EXPECT_EQ(grid->GetItemText(1, 1), L"1,1");

  script.Then([&](CMsgBoxDlgEx& box) {
    ++boxes;
    BoxScript::PressOn(box, CMsgBoxDlgEx::kOkId);
  });
  EXPECT_FALSE(grid->Save(Wide(Path("no/such/folder.txt")).c_str(), L'\t'));
  EXPECT_EQ(boxes, 2);
}

TEST_F(GridSaveLoad, ANegativeMarginLeavesThatMarginAsItWas) {
  auto grid = MakeGrid(1, 1, 0, 0);
  // Only the third value, the left margin, is not negative: left becomes 6 and the other six keep
  // the values of a new grid.
  grid->SetPrintMarginInfo(-1, -1, 6, -1, -1, -1, -1);
  int header, footer, left, right, top, bottom, gap;
  grid->GetPrintMarginInfo(header, footer, left, right, top, bottom, gap);
  EXPECT_EQ(std::vector<int>({header, footer, left, right, top, bottom, gap}), std::vector<int>({2, 2, 6, 4, 1, 1, 1}));
}

}  // namespace
