// A full repaint of a quote grid filling a 1920x1080 window through the
// grid's double buffer: 51 rows by 40 columns (2,040 visible cells, a fixed
// row and column) of quote-like text with alternating rows, a selected and
// a hovered row, in the skin's font. state.range(0) percent of the cells get
// a new text before each frame, as a burst of quote pushes does. A frame at
// 60 Hz has 16 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ZTControls/grid/GridCtrl.h"
#include "platform/headless/Headless.h"

namespace {

constexpr int kRows = 51;
constexpr int kCols = 40;

// The headless backend and the shipped skin, before any window is made.
const bool kEnvironment = [] {
  setenv("ZT_BACKEND", "headless", 0);
  setenv("ZT_PROGRAM_DIR", ZT_BIN_DIR "/", 0);
  return true;
}();

class CBenchGrid : public CGridCtrl {
 public:
  CBenchGrid() : CGridCtrl(kRows, kCols, 1, 1) {}
  void SetHover(const CCellRange& range) { m_HoverRange = range; }
};

CString QuoteText(int row, int col, int frame) {
  CString text;
  if (col == 0) {
    text.Format(L"au%04d", 2700 + row);
  } else if (col == 1) {
    text = row % 2 == 0 ? L"黄金延期" : L"白银2706";
  } else if (col % 5 == 4) {
    text.Format(L"%d", 100000 + (row * 131 + col * 17 + frame) % 90000);
  } else {
    text.Format(L"%.2f", 500.0 + ((row * 37 + col * 11 + frame) % 10000) / 100.0);
  }
  return text;
}

void BM_GridFullRepaint(benchmark::State& state) {
  (void)kEnvironment;
  CWnd host;
  host.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1920, 1080), nullptr, 0);
  auto grid = std::make_unique<CBenchGrid>();
  grid->Create(CRect(0, 0, 1920, 1080), &host, 1, WS_CHILD | WS_VISIBLE);
  grid->SetGridLines(1);
  grid->SetTextBkColor1(RGB(24, 28, 36));
  grid->SetTextBkColor2(RGB(31, 36, 46));
  grid->SetTextColor(RGB(0xB4, 0xBC, 0xC8));
  grid->SetFixedBkColor(RGB(40, 46, 58));
  grid->SetSelectColor(RGB(46, 70, 112));
  grid->SetHoverColor(RGB(38, 48, 66));
  grid->SetFrameFocusCell(FALSE);
  for (int row = 0; row < kRows; ++row) grid->SetRowHeight(row, 21);
  for (int col = 0; col < kCols; ++col) grid->SetColumnWidth(col, 47);
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      grid->SetItemText(row, col, QuoteText(row, col, 0));
      if (col >= 2) grid->SetItemFormat(row, col, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
  }
  for (int col = 0; col < kCols; ++col) grid->SetItemState(5, col, CST_SELECTED);
  grid->EnableHover(TRUE);
  grid->SetHover(CCellRange(9, 0, 9, kCols - 1));
  zt::headless::RunUntilIdle();

  const int changing = static_cast<int>(state.range(0));
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    if (changing > 0) {
      for (int row = 1; row < kRows; ++row) {
        for (int col = 2; col < kCols; ++col) {
          if ((row * kCols + col) % 100 < changing) grid->SetItemText(row, col, QuoteText(row, col, frame));
        }
      }
    }
    grid->Invalidate(FALSE);
    grid->UpdateWindow();
  }
  state.counters["cells"] = kRows * kCols;
  grid.reset();
  host.DestroyWindow();
}
BENCHMARK(BM_GridFullRepaint)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
